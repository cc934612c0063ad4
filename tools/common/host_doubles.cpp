/*
 * Records what is reported, placed on the clipboard or signalled to an owner, and answers lookups
 * from maps held in the objects, so results can be checked afterwards. Handler turns each message
 * into a Report of plain strings, which the counting methods and Summary then scan. Env keeps one
 * ordered clip list holding both strings and chunks, and its getters filter that list by kind. Std
 * and Host carry text between the two string types throughout.
 */
#include "host_doubles.h"

namespace qvl_doubles {

// Passing the length keeps embedded zeros: a three-byte body "a\0b" arrives as three bytes, not
// one. Host does the same in the other direction.
std::string Std(const qvl_CUtilStr& s) { return std::string(s.GetText(), std::size_t(s.GetLen())); }
qvl_CUtilStr Host(const std::string& s) { return qvl_CUtilStr(s.data(), s.size()); }

// ---- handler ---------------------------------------------------------------

void Handler::MsgReport(const qvl_CUtilMsg& msg) {
    Report r;
    r.id = Std(msg.m_id);
    r.text = Std(msg.m_text);
    r.rendered = Std(qvl_UtilMsgRender(msg));
    for (int32_t i = 0; i < msg.m_infos.GetCount(); ++i)
        r.infos.push_back(Std(msg.m_infos.RefAt(i)));
    reports.push_back(r);
}

int Handler::Count(const std::string& id) const {
    int n = 0;
    for (const Report& r : reports) n += r.id == id;
    return n;
}

int Handler::CountPrefix(const std::string& prefix) const {
    int n = 0;
    // An id shorter than the prefix compares unequal rather than throwing, since the start
    // position is 0. An empty prefix counts every report.
    for (const Report& r : reports) n += r.id.compare(0, prefix.size(), prefix) == 0;
    return n;
}

int Handler::CountNaming(const std::string& id, const std::string& key) const {
    // The quotes make the match exact at both ends: key "ab" is not found in a text that names
    // "abc".
    const std::string quoted = "\"" + key + "\"";
    int n = 0;
    for (const Report& r : reports) n += r.id == id && r.rendered.find(quoted) != std::string::npos;
    return n;
}

int Handler::CountText(const std::string& part) const {
    int n = 0;
    for (const Report& r : reports) n += r.rendered.find(part) != std::string::npos;
    return n;
}

std::string Handler::Summary() const {
    std::string out;
    for (const Report& r : reports) {
        if (!out.empty()) out += " | ";
        // Reports about huge values would flood the log.
        out += r.id + ": " + r.rendered.substr(0, 120);
    }
    return out.empty() ? "(no reports)" : out;
}

// ---- environment -----------------------------------------------------------

Env::~Env() = default;

// The result depends on the key alone: key "ok" gives "text:ok".
qvl_CUtilStr Env::EnvGetText(qvl_CUtilCoStr, qvl_CUtilCoStr key) {
    return qvl_CUtilStr((std::string("text:") + key.GetText()).c_str());
}

void Env::EnvPrepareHelp(qvl_CUtilStr&, qvl_CUtilStr&) {}

void Env::EnvShowHelp(wxWindow*, const qvl_CUtilStr&, const qvl_CUtilStr&) { ++helpCalls; }

void Env::EnvClipClear() { clip.clear(); }

void Env::EnvClipAppendStr(qvl_CGuiInterfDataStr* obj) {
    ClipItem item;
    item.isStr = true;
    item.str = obj;
    clip.push_back(item);
}

void Env::EnvClipAppend(qvl_CUtilSnkChunk* chunk) {
    ClipItem item;
    item.chunk = chunk;
    clip.push_back(item);
}

// Adds to strs without clearing it, in clip order, passing over chunks and null string objects.
void Env::EnvClipGetStr(qvl_CUtilArray<qvl_CUtilStr>& strs) {
    for (const ClipItem& item : clip)
        if (item.isStr && item.str) strs.InsertBack(item.str->GetStr());
}

void Env::EnvClipGet(qvl_CUtilPtrArrayBase& chunks) {
    for (const ClipItem& item : clip)
        if (!item.isStr) chunks.InsertBack(item.chunk.Get());
}

void Env::ClipPutStr(const std::string& s) {
    ClipItem item;
    item.isStr = true;
    item.str = new qvl_CGuiInterfDataStr(Host(s));
    clip.push_back(item);
}

void Env::ClipPutChunk(qvl_CUtilSnkChunk* chunk) { EnvClipAppend(chunk); }

// Replaces the whole clip, chunks included, whereas ClipPutStr adds to what is there.
void Env::ClipPutStrings(const std::vector<std::string>& strs) {
    clip.clear();
    for (const std::string& s : strs) ClipPutStr(s);
}

std::vector<std::string> Env::ClipStrings() const {
    std::vector<std::string> out;
    for (const ClipItem& item : clip)
        if (item.isStr && item.str) out.push_back(Std(item.str->GetStr()));
    return out;
}

// A name without an entry in the map yields an empty string, as in EnvResFileLookup.
qvl_CUtilStr Env::EnvResFileDefault(const qvl_CUtilStr& resName) {
    const auto it = defaults.find(Std(resName));
    return it == defaults.end() ? qvl_CUtilStr() : Host(it->second);
}

qvl_CUtilStr Env::EnvResFileLookup(const qvl_CUtilStr& convName) {
    const auto it = lookup.find(Std(convName));
    return it == lookup.end() ? qvl_CUtilStr() : Host(it->second);
}

qvl_CUtilStr Env::EnvResNameConv(const qvl_CUtilStr& resName) {
    return Host("conv:" + Std(resName));
}

// ---- owner -----------------------------------------------------------------

Owner::~Owner() = default;

void Owner::OwnDepModified(qvl_CGuiInterfDep*) {
    ++modified;
    // The counters alone lose the sequence; one modification followed by one update appends "MU".
    order += 'M';
}

void Owner::OwnDepUpdated(qvl_CGuiInterfDep*) {
    ++updated;
    order += 'U';
}

void Owner::OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs, qvl_CGuiInterfDep*, bool) {
    for (const std::string& s : refList) refs.InsertBack(Host(s));
}

// An unknown name gives an empty pointer.
qvl_CUtilPtr<qvl_CUtilSnkChunk> Owner::OwnGetDepChunk(qvl_CUtilStr name) {
    const auto it = chunks.find(Std(name));
    return it == chunks.end() ? qvl_CUtilPtr<qvl_CUtilSnkChunk>() : it->second;
}

}  // namespace qvl_doubles
