#include "recording_env.h"

namespace qvl_test {

std::string Std(const qvl_CUtilStr& s) { return std::string(s.GetText(), std::size_t(s.GetLen())); }

void RecordingHandler::MsgReport(const qvl_CUtilMsg& msg) {
    Report r;
    r.id = Std(msg.m_id);
    r.text = Std(msg.m_text);
    r.rendered = Std(qvl_UtilMsgRender(msg));
    for (int32_t i = 0; i < msg.m_infos.GetCount(); ++i) r.infos.push_back(Std(msg.m_infos.RefAt(i)));
    reports.push_back(r);
}

int RecordingHandler::Count(const std::string& id) const {
    int n = 0;
    for (const Report& r : reports) n += r.id == id;
    return n;
}

int RecordingHandler::CountText(const std::string& part) const {
    int n = 0;
    for (const Report& r : reports) n += r.rendered.find(part) != std::string::npos;
    return n;
}

RecordingEnv::RecordingEnv() {
    conv = [](const std::string& name) { return "conv:" + name; };
}

RecordingEnv::~RecordingEnv() = default;

int RecordingEnv::CountCalls(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
}

qvl_CUtilMsgHandler* RecordingEnv::EnvGetMsgHandler() {
    calls.push_back("EnvGetMsgHandler");
    return &handler;
}

qvl_CUtilStr RecordingEnv::EnvGetText(qvl_CUtilCoStr first, qvl_CUtilCoStr key) {
    calls.push_back(std::string("EnvGetText(") + first.GetText() + "," + key.GetText() + ")");
    auto it = texts.find(key.GetText());
    if (it != texts.end()) return qvl_CUtilStr(it->second.c_str());
    return qvl_CUtilStr((std::string("<") + key.GetText() + ">").c_str());
}

void RecordingEnv::EnvPrepareHelp(qvl_CUtilStr& helpText, qvl_CUtilStr& helpInfo) {
    calls.push_back("EnvPrepareHelp");
    helpPrepared.emplace_back(Std(helpText), Std(helpInfo));
    if (prepareHelp) prepareHelp(helpText, helpInfo);
}

void RecordingEnv::EnvShowHelp(wxWindow*, const qvl_CUtilStr& helpText, const qvl_CUtilStr&) {
    calls.push_back("EnvShowHelp");
    helpShown.push_back(Std(helpText));
}

void RecordingEnv::EnvClipClear() {
    calls.push_back("EnvClipClear");
    clip.clear();
}

void RecordingEnv::EnvClipAppendStr(qvl_CGuiInterfDataStr* obj) {
    calls.push_back("EnvClipAppendStr");
    ClipItem item;
    item.isStr = true;
    item.str = obj;
    clip.push_back(item);
}

void RecordingEnv::EnvClipAppend(qvl_CUtilSnkChunk* chunk) {
    calls.push_back("EnvClipAppend");
    ClipItem item;
    item.chunk = chunk;
    clip.push_back(item);
}

void RecordingEnv::EnvClipGetStr(qvl_CUtilArray<qvl_CUtilStr>& strs) {
    calls.push_back("EnvClipGetStr");
    for (const ClipItem& item : clip)
        if (item.isStr && item.str) strs.InsertBack(item.str->GetStr());
}

void RecordingEnv::EnvClipGet(qvl_CUtilPtrArrayBase& chunks) {
    calls.push_back("EnvClipGet");
    for (const ClipItem& item : clip)
        if (!item.isStr) chunks.InsertBack(item.chunk.Get());
}

void RecordingEnv::ClipPutStrings(const std::vector<std::string>& strs) {
    clip.clear();
    for (const std::string& s : strs) {
        ClipItem item;
        item.isStr = true;
        item.str = new qvl_CGuiInterfDataStr(qvl_CUtilStr(s.data(), s.size()));
        clip.push_back(item);
    }
}

std::vector<std::string> RecordingEnv::ClipStrings() const {
    std::vector<std::string> out;
    for (const ClipItem& item : clip)
        if (item.isStr && item.str) out.push_back(Std(item.str->GetStr()));
    return out;
}

qvl_CUtilStr RecordingEnv::EnvResFileDefault(const qvl_CUtilStr& resName) {
    calls.push_back("EnvResFileDefault(" + Std(resName) + ")");
    auto it = defaults.find(Std(resName));
    return it == defaults.end() ? qvl_CUtilStr() : qvl_CUtilStr(it->second.c_str());
}

qvl_CUtilStr RecordingEnv::EnvResFileLookup(const qvl_CUtilStr& convName) {
    calls.push_back("EnvResFileLookup(" + Std(convName) + ")");
    auto it = lookup.find(Std(convName));
    return it == lookup.end() ? qvl_CUtilStr() : qvl_CUtilStr(it->second.c_str());
}

qvl_CUtilStr RecordingEnv::EnvResNameConv(const qvl_CUtilStr& resName) {
    calls.push_back("EnvResNameConv(" + Std(resName) + ")");
    return qvl_CUtilStr(conv(Std(resName)).c_str());
}

RecordingOwner::~RecordingOwner() = default;

void RecordingOwner::OwnDepModified(qvl_CGuiInterfDep* dep) {
    events.push_back({"modified", dep});
    if (onModified) onModified(dep);
}

void RecordingOwner::OwnDepUpdated(qvl_CGuiInterfDep* dep) { events.push_back({"updated", dep}); }

void RecordingOwner::OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs, qvl_CGuiInterfDep*, bool) {
    ++refListCalls;
    for (const std::string& r : refList) refs.InsertBack(qvl_CUtilStr(r.c_str()));
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> RecordingOwner::OwnGetDepChunk(qvl_CUtilStr name) {
    chunkQueries.push_back(Std(name));
    auto it = chunks.find(Std(name));
    return it == chunks.end() ? qvl_CUtilPtr<qvl_CUtilSnkChunk>() : it->second;
}

std::string RecordingOwner::Kinds() const {
    std::string out;
    for (const Event& e : events) out += (out.empty() ? "" : ",") + e.kind;
    return out;
}

int RecordingOwner::Count(const std::string& kind) const {
    int n = 0;
    for (const Event& e : events) n += e.kind == kind;
    return n;
}

}  // namespace qvl_test
