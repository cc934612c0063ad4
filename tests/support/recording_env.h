// A recording environment, owner and message handler: tests see every call
// the module makes to the host, and answer what the module asks.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "quorvel/gui_interf.h"

namespace qvl_test {

std::string Std(const qvl_CUtilStr& s);

struct Report {
    std::string id;
    std::string text;      // with placeholders
    std::string rendered;  // placeholders filled
    std::vector<std::string> infos;
    std::string Context() const { return infos.empty() ? std::string() : infos[0]; }
};

class RecordingHandler : public qvl_CUtilMsgHandler {
public:
    void MsgReport(const qvl_CUtilMsg& msg) override;
    // Reports whose id is id.
    int Count(const std::string& id) const;
    // Reports whose rendered text contains part.
    int CountText(const std::string& part) const;
    void Clear() { reports.clear(); }

    std::vector<Report> reports;
};

class RecordingEnv : public qvl_CGuiInterfEnv {
public:
    RecordingEnv();
    ~RecordingEnv() override;

    qvl_CUtilMsgHandler* EnvGetMsgHandler() override;
    qvl_CUtilStr EnvGetText(qvl_CUtilCoStr first, qvl_CUtilCoStr key) override;
    void EnvPrepareHelp(qvl_CUtilStr& helpText, qvl_CUtilStr& helpInfo) override;
    void EnvShowHelp(wxWindow* parent, const qvl_CUtilStr& helpText, const qvl_CUtilStr& helpInfo) override;
    void EnvClipClear() override;
    void EnvClipAppendStr(qvl_CGuiInterfDataStr* obj) override;
    void EnvClipAppend(qvl_CUtilSnkChunk* chunk) override;
    void EnvClipGetStr(qvl_CUtilArray<qvl_CUtilStr>& strs) override;
    void EnvClipGet(qvl_CUtilPtrArrayBase& chunks) override;
    qvl_CUtilStr EnvResFileDefault(const qvl_CUtilStr& resName) override;
    qvl_CUtilStr EnvResFileLookup(const qvl_CUtilStr& convName) override;
    qvl_CUtilStr EnvResNameConv(const qvl_CUtilStr& resName) override;

    // Every operation called, in order: "EnvGetText(dlg_edit_text)",
    // "EnvResNameConv(name)", "EnvClipClear", ...
    std::vector<std::string> calls;
    int CountCalls(const std::string& prefix) const;

    RecordingHandler handler;

    // Help: each EnvPrepareHelp call's arguments; prepareHelp may change them.
    std::vector<std::pair<std::string, std::string>> helpPrepared;
    std::function<void(qvl_CUtilStr&, qvl_CUtilStr&)> prepareHelp;
    std::vector<std::string> helpShown;

    // Display texts; an unknown key answers "<key>".
    std::map<std::string, std::string> texts;

    // The clipboard, in order: each item a chunk (maybe null) or a string.
    struct ClipItem {
        bool isStr = false;
        qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk;
        qvl_CUtilPtr<qvl_CGuiInterfDataStr> str;
    };
    std::vector<ClipItem> clip;
    void ClipPutStrings(const std::vector<std::string>& strs);
    std::vector<std::string> ClipStrings() const;

    // Resource names: conv (default: "conv:" + name), lookup by converted
    // name, default by the unconverted name; absent entries answer "".
    std::function<std::string(const std::string&)> conv;
    std::map<std::string, std::string> lookup;
    std::map<std::string, std::string> defaults;
};

class RecordingOwner : public qvl_CGuiInterfOwn {
public:
    ~RecordingOwner() override;

    void OwnDepModified(qvl_CGuiInterfDep* dep) override;
    void OwnDepUpdated(qvl_CGuiInterfDep* dep) override;
    void OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs, qvl_CGuiInterfDep* dep, bool all) override;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> OwnGetDepChunk(qvl_CUtilStr name) override;

    struct Event {
        std::string kind;  // "modified" or "updated"
        qvl_CGuiInterfDep* dep;
    };
    std::vector<Event> events;
    // "modified,updated,..." for quick comparisons.
    std::string Kinds() const;
    int Count(const std::string& kind) const;
    void Clear() { events.clear(); }

    // Called at each OwnDepModified, e.g. to look at the data right then.
    std::function<void(qvl_CGuiInterfDep*)> onModified;

    std::vector<std::string> refList;
    int refListCalls = 0;
    std::map<std::string, qvl_CUtilPtr<qvl_CUtilSnkChunk>> chunks;
    std::vector<std::string> chunkQueries;
};

}  // namespace qvl_test
