// quorvel_gui_interf: the editor's interfaces. The editor implements the
// environment and the owners; property components implement Prop and Dep, and
// Own where they own a control. Weak references to all of them go through one
// shared qvl_CUtilEyeBase.
#pragma once
#include <wx/gdicmn.h>
#include <wx/string.h>
#include "quorvel/util_array.h"
#include "quorvel/util_eye.h"
#include "quorvel/util_msg.h"
#include "quorvel/util_ptr.h"
#include "quorvel/util_set.h"
#include "quorvel/util_snk.h"
#include "quorvel/util_str.h"

class wxMenu;
class wxSizer;
class wxWindow;
class qvl_CGuiInterfOwn;
class qvl_CGuiInterfIlk;  // the editor's kinds of object; not used by components

// A counted clipboard object carrying a string.
class QVL_API qvl_CGuiInterfDataStr : public qvl_CUtilPtrBase {
public:
    explicit qvl_CGuiInterfDataStr(const qvl_CUtilStr& str);
    ~qvl_CGuiInterfDataStr() override;
    const qvl_CUtilStr& GetStr() const noexcept { return m_str; }

private:
    qvl_CUtilStr m_str;
};

// The editor's environment of a component: reports, texts, help, clipboard
// and resource files. Held weakly by components.
class QVL_API qvl_CGuiInterfEnv : public virtual qvl_CUtilEyeBase {
public:
    ~qvl_CGuiInterfEnv() override;
    // The handler for every reporting host call.
    virtual qvl_CUtilMsgHandler* EnvGetMsgHandler() = 0;
    // The display text of key (first: a context, "" in this product).
    virtual qvl_CUtilStr EnvGetText(qvl_CUtilCoStr first, qvl_CUtilCoStr key) = 0;
    // Called once per component after "help" is read; may change both.
    virtual void EnvPrepareHelp(qvl_CUtilStr& helpText, qvl_CUtilStr& helpInfo) = 0;
    // Shows help text (the help button's press).
    virtual void EnvShowHelp(wxWindow* parent, const qvl_CUtilStr& helpText,
                             const qvl_CUtilStr& helpInfo) = 0;
    virtual void EnvClipClear() = 0;
    // Appends it and takes its own reference.
    virtual void EnvClipAppendStr(qvl_CGuiInterfDataStr* obj) = 0;
    // Appends it (null accepted) and takes its own reference.
    virtual void EnvClipAppend(qvl_CUtilSnkChunk* chunk) = 0;
    // Fills the empty array with the clipboard's strings.
    virtual void EnvClipGetStr(qvl_CUtilArray<qvl_CUtilStr>& strs) = 0;
    // Fills the empty list with the clipboard's chunks (qvl_CUtilSnkChunk or null).
    virtual void EnvClipGet(qvl_CUtilPtrArrayBase& chunks) = 0;
    // The file name of an unconverted resource name.
    virtual qvl_CUtilStr EnvResFileDefault(const qvl_CUtilStr& resName) = 0;
    // The file name of a converted name; empty when it has none.
    virtual qvl_CUtilStr EnvResFileLookup(const qvl_CUtilStr& convName) = 0;
    // The name used for the lookup.
    virtual qvl_CUtilStr EnvResNameConv(const qvl_CUtilStr& resName) = 0;
};

// A dependent view of the editor. The defaults do nothing and answer
// neutrally (true for the bool operations that ask to go on, false else).
class QVL_API qvl_CGuiInterfDep : public virtual qvl_CUtilEyeBase {
public:
    virtual bool DepPreventModify();
    virtual void DepRefresh();
    virtual bool DepFlush();
    virtual bool DepFinish();
    virtual void DepDestroy();
    virtual bool DepSaveAll();
    virtual bool DepUpdateAll();
    virtual void DepActivate();
    virtual void DepSetOwn(qvl_CGuiInterfOwn* owner);
    virtual void DepSetPath(qvl_CUtilStr path);
    virtual void DepSetChunk(qvl_CUtilSnkChunk* chunk);
    virtual void DepResetDirty();
    virtual bool DepIsDirty();
    virtual bool DepJumpToInfo(qvl_CUtilStr info);
    virtual bool DepExtChanged(qvl_CUtilStr name);
    virtual void DepGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs);
    virtual qvl_CUtilPtr<qvl_CUtilSnkChunk> DepGetRefChunk(qvl_CUtilStr name);
    virtual void DepCtxMenu(wxPoint point);
    virtual void DepOwnMenuItems(wxMenu* menu);
    virtual void DepCmd(int cmd);
    virtual void DepSelfTest(qvl_CUtilSet<qvl_CUtilStr>& found);

protected:
    ~qvl_CGuiInterfDep() override;
};

// The owner a dependent view reports to. The defaults do nothing and answer
// neutrally.
class QVL_API qvl_CGuiInterfOwn : public virtual qvl_CUtilEyeBase {
public:
    virtual void OwnRefresh();
    virtual bool OwnWantModify(qvl_CGuiInterfDep* dep);
    virtual void OwnDepModified(qvl_CGuiInterfDep* dep);
    virtual void OwnDepUpdated(qvl_CGuiInterfDep* dep);
    virtual bool OwnIsDirty();
    virtual void OwnSave();
    virtual void OwnActivate(qvl_CGuiInterfDep* dep);
    virtual void OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs, qvl_CGuiInterfDep* dep,
                               bool all);
    // The named object's chunk, or null.
    virtual qvl_CUtilPtr<qvl_CUtilSnkChunk> OwnGetDepChunk(qvl_CUtilStr name);
    virtual void OwnDepMenuItems(qvl_CGuiInterfDep* dep, wxMenu* menu);
    virtual void OwnDepCmd(qvl_CGuiInterfDep* dep, int cmd);
    virtual qvl_CGuiInterfIlk* OwnGetDepIlk(qvl_CGuiInterfDep* dep);
    virtual qvl_CUtilStr OwnGetDepLabel(qvl_CGuiInterfDep* dep, bool withPath, bool withIlk);

protected:
    ~qvl_CGuiInterfOwn() override;
};

// A property component: counted, a dependent view, weakly referable, with
// type queries answering "qvl_CGuiInterfProp" and "qvl_CGuiInterfDep".
class QVL_API qvl_CGuiInterfProp : public qvl_CUtilPtrBase,
                                   public qvl_CGuiInterfDep,
                                   public virtual qvl_CUtilEyeBase,
                                   public virtual qvl_CUtilRttiBase {
public:
    qvl_CGuiInterfProp();
    ~qvl_CGuiInterfProp() override;
    const char* RttiTypeName() const override;
    void* RttiCast(const char* typeName) override;

    // Keeps env weakly and reads the description.
    virtual void PropInit(qvl_CGuiInterfEnv* env, qvl_CUtilSnkChunk* description) = 0;
    // Builds the controls as children of parent into sizer; parent must
    // already have a sizer of its own.
    virtual void PropCreateWindow(wxWindow* parent, wxSizer* sizer) = 0;
};

// UTF-8 both ways; empty gives empty (a host string without a body).
QVL_API wxString qvl_GuiInterfWxStrOfEngStr(const qvl_CUtilStr& str);
QVL_API qvl_CUtilStr qvl_GuiInterfEngStrOfWxStr(const wxString& str);
