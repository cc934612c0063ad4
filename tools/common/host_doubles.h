// A host's side for programs that drive the module from outside (the
// validator, the tests): a message handler that keeps every report, an
// environment with a clipboard and resource files, and an owner that counts
// what it is told. Module objects reach them only through the host
// interfaces, as they would reach the editor's.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "quorvel/gui_interf.h"

namespace qvl_doubles {

std::string Std(const qvl_CUtilStr& s);
qvl_CUtilStr Host(const std::string& s);

struct Report {
    std::string id;
    std::string text;      // with placeholders
    std::string rendered;  // placeholders filled
    std::vector<std::string> infos;
    std::string Context() const { return infos.empty() ? std::string() : infos[0]; }
};

class Handler : public qvl_CUtilMsgHandler {
public:
    void MsgReport(const qvl_CUtilMsg& msg) override;
    int Count(const std::string& id) const;
    // Reports whose id begins with prefix.
    int CountPrefix(const std::string& prefix) const;
    // Reports of id whose text names key in quotes.
    int CountNaming(const std::string& id, const std::string& key) const;
    // Reports whose rendered text contains part.
    int CountText(const std::string& part) const;
    std::string Summary() const;  // "id: text | ..." for failure messages
    void Clear() { reports.clear(); }

    std::vector<Report> reports;
};

class Env : public qvl_CGuiInterfEnv {
public:
    ~Env() override;
    qvl_CUtilMsgHandler* EnvGetMsgHandler() override { return &handler; }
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

    // The clipboard, in order: a string object, or a chunk (maybe null).
    struct ClipItem {
        bool isStr = false;
        qvl_CUtilPtr<qvl_CGuiInterfDataStr> str;
        qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk;
    };
    std::vector<ClipItem> clip;
    void ClipPutStr(const std::string& s);
    void ClipPutChunk(qvl_CUtilSnkChunk* chunk);
    // The clipboard becomes these strings.
    void ClipPutStrings(const std::vector<std::string>& strs);
    std::vector<std::string> ClipStrings() const;

    Handler handler;
    int helpCalls = 0;  // EnvShowHelp
    // Resource names: converted by prefixing "conv:", looked up by the
    // converted name, or by the plain name as the default.
    std::map<std::string, std::string> lookup;
    std::map<std::string, std::string> defaults;
};

class Owner : public qvl_CGuiInterfOwn {
public:
    ~Owner() override;
    void OwnDepModified(qvl_CGuiInterfDep* dep) override;
    void OwnDepUpdated(qvl_CGuiInterfDep* dep) override;
    void OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs, qvl_CGuiInterfDep* dep,
                       bool all) override;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> OwnGetDepChunk(qvl_CUtilStr name) override;

    int modified = 0;
    int updated = 0;
    // Each notification's order: 'M' and 'U'; a check looks at the tail.
    std::string order;
    std::vector<std::string> refList;
    std::map<std::string, qvl_CUtilPtr<qvl_CUtilSnkChunk>> chunks;
};

}  // namespace qvl_doubles
