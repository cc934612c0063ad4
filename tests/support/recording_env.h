// A recording environment, owner and message handler: tests see every call
// the module makes to the host, and answer what the module asks.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host_doubles.h"
#include "quorvel/gui_interf.h"

namespace qvl_test {

using qvl_doubles::Report;
using qvl_doubles::Std;
// Keeps every report: its id, text, rendered text and infos.
using RecordingHandler = qvl_doubles::Handler;

// The shared host environment, with every call the module makes written down
// and the display texts and resource-name conversion the tests' to choose.
class RecordingEnv : public qvl_doubles::Env {
public:
    RecordingEnv();
    ~RecordingEnv() override;

    qvl_CUtilMsgHandler* EnvGetMsgHandler() override;
    qvl_CUtilStr EnvGetText(qvl_CUtilCoStr first, qvl_CUtilCoStr key) override;
    void EnvPrepareHelp(qvl_CUtilStr& helpText, qvl_CUtilStr& helpInfo) override;
    void EnvShowHelp(wxWindow* parent, const qvl_CUtilStr& helpText,
                     const qvl_CUtilStr& helpInfo) override;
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

    // Help: each EnvPrepareHelp call's arguments; prepareHelp may change them.
    std::vector<std::pair<std::string, std::string>> helpPrepared;
    std::function<void(qvl_CUtilStr&, qvl_CUtilStr&)> prepareHelp;
    std::vector<std::string> helpShown;

    // Display texts; an unknown key answers "<key>".
    std::map<std::string, std::string> texts;

    // Resource names: conv (default: "conv:" + name), lookup by converted
    // name, default by the unconverted name (the shared lookup and defaults
    // maps); absent entries answer "".
    std::function<std::string(const std::string&)> conv;
};

// The shared owner, with every notification and question written down.
class RecordingOwner : public qvl_doubles::Owner {
public:
    ~RecordingOwner() override;

    void OwnDepModified(qvl_CGuiInterfDep* dep) override;
    void OwnDepUpdated(qvl_CGuiInterfDep* dep) override;
    void OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs, qvl_CGuiInterfDep* dep,
                       bool all) override;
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

    // The answers come from the shared refList and chunks.
    int refListCalls = 0;
    std::vector<std::string> chunkQueries;
};

}  // namespace qvl_test
