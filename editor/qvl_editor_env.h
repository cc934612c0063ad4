// The editor's environment of the property components: where their reports
// go, their display texts and help, the editor-wide clipboard, and the
// resource files of the open project.
#pragma once
#include <string>
#include <vector>

#include "quorvel/gui_interf.h"

// Receives every report made through the environment's handler.
class qvl_CEditorMsgSink {
public:
    virtual ~qvl_CEditorMsgSink();
    virtual void MsgShow(const qvl_CUtilMsg& msg) = 0;
};

class qvl_CEditorEnv : public qvl_CGuiInterfEnv {
public:
    qvl_CEditorEnv();
    ~qvl_CEditorEnv() override;

    // The project folder whose resources/ the resource names are looked up
    // in, and the resource files' extension ("" for none).
    void SetProject(const std::string& dir, const std::string& ext);
    // Where reports go; without a sink they are written to standard error.
    void SetSink(qvl_CEditorMsgSink* sink) noexcept { m_sink = sink; }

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

    // The text shown for a help key that has no text.
    static constexpr const char* kNoHelp = "No help is written for this property.";

private:
    class Handler : public qvl_CUtilMsgHandler {
    public:
        explicit Handler(qvl_CEditorEnv& env) : m_env(env) {}
        void MsgReport(const qvl_CUtilMsg& msg) override;

    private:
        qvl_CEditorEnv& m_env;
    };

    // The file for a resource name, or "" when the name is refused (then
    // reported) or, unless mustExist is false, when there is no such file.
    std::string ResolveResource(const std::string& name, bool mustExist);
    void Refuse(const std::string& name, const char* why);

    struct ClipItem {
        qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk;    // a chunk item (may be null)
        qvl_CUtilPtr<qvl_CGuiInterfDataStr> str;  // a string item
        bool isStr = false;
    };

    Handler m_handler;
    qvl_CEditorMsgSink* m_sink = nullptr;
    std::string m_dir;
    std::string m_ext;
    std::vector<ClipItem> m_clip;
};
