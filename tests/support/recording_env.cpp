/*
 * Overrides the shared host doubles so that a call is written down first and then passed to the
 * base class for its answer. EnvGetText, EnvPrepareHelp and EnvResNameConv are the exceptions:
 * they answer from texts, prepareHelp and conv, which a test can set. The environment notes its
 * calls as strings, while the owner keeps events, a counter and the queried names.
 */
#include "recording_env.h"

namespace qvl_test {

RecordingEnv::RecordingEnv() {
    conv = [](const std::string& name) { return "conv:" + name; };
}

RecordingEnv::~RecordingEnv() = default;

int RecordingEnv::CountCalls(const std::string& prefix) const {
    int n = 0;
    // Matches by prefix because entries may carry arguments: "EnvGetText(" counts the calls for
    // every key. "EnvClipGet" also counts EnvClipGetStr, and "EnvClipAppend" also
    // EnvClipAppendStr.
    for (const std::string& c : calls) n += c.compare(0, prefix.size(), prefix) == 0;
    return n;
}

qvl_CUtilMsgHandler* RecordingEnv::EnvGetMsgHandler() {
    calls.push_back("EnvGetMsgHandler");
    return Env::EnvGetMsgHandler();
}

qvl_CUtilStr RecordingEnv::EnvGetText(qvl_CUtilCoStr first, qvl_CUtilCoStr key) {
    calls.push_back(std::string("EnvGetText(") + first.GetText() + "," + key.GetText() + ")");
    // The lookup goes by key alone; first is only written down.
    auto it = texts.find(key.GetText());
    if (it != texts.end()) return qvl_CUtilStr(it->second.c_str());
    return qvl_CUtilStr((std::string("<") + key.GetText() + ">").c_str());
}

void RecordingEnv::EnvPrepareHelp(qvl_CUtilStr& helpText, qvl_CUtilStr& helpInfo) {
    calls.push_back("EnvPrepareHelp");
    // Copied before prepareHelp may change the arguments, so this holds what the module passed in.
    helpPrepared.emplace_back(Std(helpText), Std(helpInfo));
    if (prepareHelp) prepareHelp(helpText, helpInfo);
}

void RecordingEnv::EnvShowHelp(wxWindow* parent, const qvl_CUtilStr& helpText,
                               const qvl_CUtilStr& helpInfo) {
    calls.push_back("EnvShowHelp");
    helpShown.push_back(Std(helpText));
    Env::EnvShowHelp(parent, helpText, helpInfo);
}

void RecordingEnv::EnvClipClear() {
    calls.push_back("EnvClipClear");
    Env::EnvClipClear();
}

void RecordingEnv::EnvClipAppendStr(qvl_CGuiInterfDataStr* obj) {
    calls.push_back("EnvClipAppendStr");
    Env::EnvClipAppendStr(obj);
}

void RecordingEnv::EnvClipAppend(qvl_CUtilSnkChunk* chunk) {
    calls.push_back("EnvClipAppend");
    Env::EnvClipAppend(chunk);
}

void RecordingEnv::EnvClipGetStr(qvl_CUtilArray<qvl_CUtilStr>& strs) {
    calls.push_back("EnvClipGetStr");
    Env::EnvClipGetStr(strs);
}

void RecordingEnv::EnvClipGet(qvl_CUtilPtrArrayBase& chunks) {
    calls.push_back("EnvClipGet");
    Env::EnvClipGet(chunks);
}

qvl_CUtilStr RecordingEnv::EnvResFileDefault(const qvl_CUtilStr& resName) {
    calls.push_back("EnvResFileDefault(" + Std(resName) + ")");
    return Env::EnvResFileDefault(resName);
}

qvl_CUtilStr RecordingEnv::EnvResFileLookup(const qvl_CUtilStr& convName) {
    calls.push_back("EnvResFileLookup(" + Std(convName) + ")");
    return Env::EnvResFileLookup(convName);
}

qvl_CUtilStr RecordingEnv::EnvResNameConv(const qvl_CUtilStr& resName) {
    calls.push_back("EnvResNameConv(" + Std(resName) + ")");
    // conv must hold a function, as it is called without a check; prepareHelp and onModified may
    // stay empty.
    return qvl_CUtilStr(conv(Std(resName)).c_str());
}

RecordingOwner::~RecordingOwner() = default;

void RecordingOwner::OwnDepModified(qvl_CGuiInterfDep* dep) {
    // Only the pointer is kept: fit for comparing with a component, not for use once that is gone.
    events.push_back({"modified", dep});
    Owner::OwnDepModified(dep);
    // Runs last, so the hook already finds this event in events.
    if (onModified) onModified(dep);
}

void RecordingOwner::OwnDepUpdated(qvl_CGuiInterfDep* dep) {
    events.push_back({"updated", dep});
    Owner::OwnDepUpdated(dep);
}

void RecordingOwner::OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs, qvl_CGuiInterfDep* dep,
                                   bool all) {
    ++refListCalls;
    Owner::OwnGetRefList(refs, dep, all);
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> RecordingOwner::OwnGetDepChunk(qvl_CUtilStr name) {
    chunkQueries.push_back(Std(name));
    return Owner::OwnGetDepChunk(name);
}

std::string RecordingOwner::Kinds() const {
    std::string out;
    // Two events give "modified,updated", none gives an empty string.
    for (const Event& e : events) out += (out.empty() ? "" : ",") + e.kind;
    return out;
}

int RecordingOwner::Count(const std::string& kind) const {
    int n = 0;
    // Compares the whole kind, unlike the prefix match of CountCalls.
    for (const Event& e : events) n += e.kind == kind;
    return n;
}

}  // namespace qvl_test
