/// @file
/// quorvel_gui_interf: the editor's interfaces. The editor implements the
/// environment and the owners; property components implement Prop and Dep, and
/// Own where they own a control. Weak references to all of them go through one
/// shared qvl_CUtilEyeBase.
///
/// Every function declared here is called on the editor's GUI thread (the
/// thread that runs the toolkit's event loop), in both directions; nothing
/// here locks, and counts change without atomic operations.
/// docs/integrating.md gives the call order, the lifetimes and the tables of
/// which calls a module makes.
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

/// A counted clipboard object carrying a string.
///
/// Made by a component (with new, through the host's hooks) for each string
/// it copies, and handed to qvl_CGuiInterfEnv::EnvClipAppendStr, which takes
/// its own reference. The string never changes.
class QVL_API qvl_CGuiInterfDataStr : public qvl_CUtilPtrBase {
public:
    /// Carries a shared copy of str.
    explicit qvl_CGuiInterfDataStr(const qvl_CUtilStr& str);
    /// Carries str, taken over; str is left empty.
    explicit qvl_CGuiInterfDataStr(qvl_CUtilStr&& str) noexcept;
    /// Run when the last counted reference is released.
    ~qvl_CGuiInterfDataStr() override;
    /// The string carried.
    const qvl_CUtilStr& GetStr() const noexcept { return m_str; }

private:
    qvl_CUtilStr m_str;
};

/// The editor's environment of a component: reports, texts, help, clipboard
/// and resource files. Held weakly by components.
///
/// Implemented by the host (all twelve functions), usually one object for the
/// whole editor, handed to every component in qvl_CGuiInterfProp::PropInit.
/// Components and the help button hold it weakly (qvl_CUtilEye): it should
/// outlive them; if it goes first, reports go nowhere and the clipboard,
/// dialog and candidate features stop, without harm. None of its functions
/// may call back into the component that called it. Every string answered is
/// a new value; the caller copies what it keeps.
class QVL_API qvl_CGuiInterfEnv : public virtual qvl_CUtilEyeBase {
public:
    /// Run by the host's destruction of its environment; every weak reference
    /// to it then reads as absent.
    ~qvl_CGuiInterfEnv() override;
    /// The handler for every reporting host call.
    ///
    /// Called by components anew before each host call that may report
    /// (description keys, data, resource files, clipboard entries), from
    /// PropInit on. The handler is used during that call only; it must stay
    /// valid while the environment answers it. Null: that call's reports are
    /// dropped.
    virtual qvl_CUtilMsgHandler* EnvGetMsgHandler() = 0;
    /// The display text of key (first: a context, "" in this product).
    ///
    /// Called by "prop_objarray" each time its edit or new-entry dialog opens,
    /// prompt first: "dlg_edit_text", "dlg_edit_title", "dlg_newname_text",
    /// "dlg_newname_title". Empty: an empty prompt or title is shown.
    virtual qvl_CUtilStr EnvGetText(qvl_CUtilCoStr first, qvl_CUtilCoStr key) = 0;
    /// Called once per component after "help" is read; may change both.
    ///
    /// Called by every component in PropInit, with the description's help
    /// text and its info (FILE:LINE:COLUMN of the key); both are in and out.
    /// Leaving both as they are is a valid answer.
    virtual void EnvPrepareHelp(qvl_CUtilStr& helpText, qvl_CUtilStr& helpInfo) = 0;
    /// Shows help text (the help button's press).
    ///
    /// Called by the help button (qvl_CGuiUtilHelpButton, quorvel_gui_util),
    /// not by the module, when the user presses "?". parent is the button's
    /// parent window (for a modal dialog); helpInfo may be empty.
    virtual void EnvShowHelp(wxWindow* parent, const qvl_CUtilStr& helpText,
                             const qvl_CUtilStr& helpInfo) = 0;
    /// Empties the editor's clipboard.
    ///
    /// Called by "prop_dispatch" and "prop_objarray" before copy and cut, and
    /// for their "clear clipboard" command.
    virtual void EnvClipClear() = 0;
    /// Appends it and takes its own reference.
    ///
    /// Called by "prop_objarray" for copy and cut, once per selected entry in
    /// order, after EnvClipClear. obj is never null; the caller releases its
    /// own reference after the call.
    virtual void EnvClipAppendStr(qvl_CGuiInterfDataStr* obj) = 0;
    /// Appends it (null accepted) and takes its own reference.
    ///
    /// Called by "prop_dispatch" for copy and cut, once per selected row in
    /// order, after EnvClipClear: chunk is a dispatch entry ("cmds",
    /// "targets", "newcmd"), or null for a row without a command, which is
    /// kept as an empty item.
    virtual void EnvClipAppend(qvl_CUtilSnkChunk* chunk) = 0;
    /// Fills the empty array with the clipboard's strings.
    ///
    /// Called by "prop_objarray" for paste: append the string items, in
    /// order; chunk items are left out. Nothing appended: nothing is pasted.
    virtual void EnvClipGetStr(qvl_CUtilArray<qvl_CUtilStr>& strs) = 0;
    /// Fills the empty list with the clipboard's chunks (qvl_CUtilSnkChunk or null).
    ///
    /// Called by "prop_dispatch" for paste: append the chunk items, in order
    /// (the list takes its own references; nulls stay null). Anything that is
    /// no dispatch entry gives no row and is reported.
    virtual void EnvClipGet(qvl_CUtilPtrArrayBase& chunks) = 0;
    /// The file name of an unconverted resource name.
    ///
    /// Called by "prop_obj" and "prop_objarray" while they collect candidate
    /// names, only after EnvResFileLookup answered empty. The module opens the
    /// answered path itself (read only, as it stands: absolute, or relative to
    /// the process's working directory). Empty, or a file that cannot be
    /// opened: one report, no candidates.
    virtual qvl_CUtilStr EnvResFileDefault(const qvl_CUtilStr& resName) = 0;
    /// The file name of a converted name; empty when it has none.
    ///
    /// Called right after EnvResNameConv, with its answer. A path the module
    /// opens itself, as for EnvResFileDefault. Empty: EnvResFileDefault is
    /// asked next.
    virtual qvl_CUtilStr EnvResFileLookup(const qvl_CUtilStr& convName) = 0;
    /// The name used for the lookup.
    ///
    /// Called by "prop_obj" and "prop_objarray" each time they collect
    /// candidates (every focus of the combo, every list dialog), with the
    /// non-empty resource name read from the actor's data. May answer resName
    /// unchanged.
    virtual qvl_CUtilStr EnvResNameConv(const qvl_CUtilStr& resName) = 0;
};

/// A dependent view of the editor. The defaults do nothing and answer
/// neutrally (true for the bool operations that ask to go on, false else).
///
/// Implemented by components (and by their controls); called by the host.
/// The calls a host makes on a component, in order: DepSetOwn, DepSetChunk
/// (again for every chunk), DepJumpToInfo at will, DepFlush before saving,
/// DepFinish and DepSetOwn(nullptr) before putting the component away. The
/// components of this product keep the defaults of every other operation, so
/// a host needs none of them. Not deleted through this interface.
class QVL_API qvl_CGuiInterfDep : public virtual qvl_CUtilEyeBase {
public:
    /// Whether the view refuses changes now. Default: false.
    virtual bool DepPreventModify();
    /// Redraws the view from its data. Default: nothing.
    virtual void DepRefresh();
    /// Commits an edit still open in the view into the data, so that the data
    /// is whole; answers true when it is.
    ///
    /// Called by the host before it saves or otherwise reads the data. The
    /// dispatch grid closes an open cell editor here, writes the table and
    /// notifies its owner; the other components have nothing pending.
    /// Default: true, nothing done.
    virtual bool DepFlush();
    /// Commits like DepFlush, at the end of the view's use; answers true.
    ///
    /// Called by the host before the shown object changes or the view is put
    /// away, while the owner still stands for the shown object; the host then
    /// calls DepSetOwn(nullptr). Default: true, nothing done.
    virtual bool DepFinish();
    /// Asks the view to go. Default: nothing.
    virtual void DepDestroy();
    /// Asks the view to save everything it holds. Default: true.
    virtual bool DepSaveAll();
    /// Asks the view to update everything from its data. Default: true.
    virtual bool DepUpdateAll();
    /// Tells the view it became the active one. Default: nothing.
    virtual void DepActivate();
    /// The owner to report to, held weakly; null detaches it.
    ///
    /// Called by the host after PropCreateWindow (the dispatch component hands
    /// it to its grid, which exists only then) and before DepSetChunk (the
    /// grid asks the owner for its target names when a chunk is set). The
    /// owner must stay valid while set; a destroyed owner reads as absent.
    /// Default: nothing.
    virtual void DepSetOwn(qvl_CGuiInterfOwn* owner);
    /// The view's path in the editor. Default: nothing.
    virtual void DepSetPath(qvl_CUtilStr path);
    /// The data to show and edit; the view takes its own counted reference.
    ///
    /// Called by the host after DepSetOwn, and again for every chunk to show,
    /// or with the same chunk after the host changed it (the view does not
    /// watch the chunk). Loading never notifies the owner. Edits are written
    /// into this chunk, never into a copy. Null: the field shows empty (or its
    /// default) and edits are written nowhere. Default: nothing.
    virtual void DepSetChunk(qvl_CUtilSnkChunk* chunk);
    /// Forgets that the view changed. Default: nothing.
    virtual void DepResetDirty();
    /// Whether the view changed. Default: false (the components report every
    /// change to their owner instead).
    virtual bool DepIsDirty();
    /// True, and the control focused, when the edited field carries info.
    ///
    /// Called by the host to show the user where a report points; info is a
    /// field's FILE:LINE:COLUMN. An empty info points at nothing. Default: false.
    virtual bool DepJumpToInfo(qvl_CUtilStr info);
    /// Tells the view that the outside thing name changed; true when it
    /// reacted. Default: false.
    virtual bool DepExtChanged(qvl_CUtilStr name);
    /// Appends the names the view refers to. Default: nothing.
    virtual void DepGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs);
    /// The chunk of a name the view refers to, or null. Default: null.
    virtual qvl_CUtilPtr<qvl_CUtilSnkChunk> DepGetRefChunk(qvl_CUtilStr name);
    /// Shows the view's context menu at point. Default: nothing.
    virtual void DepCtxMenu(wxPoint point);
    /// Appends the view's own items to the host's menu. Default: nothing.
    virtual void DepOwnMenuItems(wxMenu* menu);
    /// Runs a menu command of the view. Default: nothing.
    virtual void DepCmd(int cmd);
    /// Adds what the view's self-test found. Default: nothing.
    virtual void DepSelfTest(qvl_CUtilSet<qvl_CUtilStr>& found);

protected:
    /// Not deleted through this interface: the object is a counted
    /// component or a window.
    ~qvl_CGuiInterfDep() override;
};

/// The owner a dependent view reports to. The defaults do nothing and answer
/// neutrally.
///
/// Implemented by the host (overriding what it needs) and, inside a
/// component, by the component for its own control. Set on a component with
/// qvl_CGuiInterfDep::DepSetOwn and held weakly. The module calls four
/// operations: OwnDepModified, OwnDepUpdated, OwnGetRefList and
/// OwnGetDepChunk; the others are never called by it. Its functions must not
/// call back into the component that called them, nor release it.
class QVL_API qvl_CGuiInterfOwn : public virtual qvl_CUtilEyeBase {
public:
    /// Asks the owner to redraw. Never called by the module. Default: nothing.
    virtual void OwnRefresh();
    /// Whether dep may change the data. Never called by the module. Default: true.
    virtual bool OwnWantModify(qvl_CGuiInterfDep* dep);
    /// dep changed the data: the whole field is already rewritten.
    ///
    /// Called by every component after each completed change. In "prop_obj"
    /// a change is one keystroke (or one pick, one paste): a host's undo must
    /// merge a run of them. dep is the component for "prop_obj" and
    /// "prop_objarray", and the component's grid (another Dep, not the
    /// component pointer the host holds) for "prop_dispatch"; never null.
    /// Default: nothing.
    virtual void OwnDepModified(qvl_CGuiInterfDep* dep);
    /// Follows each OwnDepModified (unless the owner was detached or destroyed
    /// in between), with the same dep: refresh what depends on the data.
    /// Default: nothing.
    virtual void OwnDepUpdated(qvl_CGuiInterfDep* dep);
    /// Whether the owner's data changed. Never called by the module. Default: false.
    virtual bool OwnIsDirty();
    /// Asks the owner to save. Never called by the module. Default: nothing.
    virtual void OwnSave();
    /// dep became the active view. Never called by the module. Default: nothing.
    virtual void OwnActivate(qvl_CGuiInterfDep* dep);
    /// Appends the reference names a view may offer.
    ///
    /// Called by "prop_dispatch" on each DepSetChunk and for each new row, to
    /// fill its choice list of targets. refs: an empty array to append to;
    /// dep: null (the grid asks for itself, not for a view); all: false (the
    /// names fit as targets, not every name the host knows). The grid sorts
    /// the names. Nothing appended: the targets are only typed.
    /// Default: nothing.
    virtual void OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs, qvl_CGuiInterfDep* dep,
                               bool all);
    /// The named object's chunk, or null.
    ///
    /// Called by "prop_obj" and "prop_objarray" each time they collect
    /// candidates, with the actor's name read from the shown data (may be
    /// empty, may name nothing: answer null). The answer is counted; the module
    /// holds it only while it collects. Default: null.
    virtual qvl_CUtilPtr<qvl_CUtilSnkChunk> OwnGetDepChunk(qvl_CUtilStr name);
    /// Appends the owner's items for dep to menu. Never called by the module.
    /// Default: nothing.
    virtual void OwnDepMenuItems(qvl_CGuiInterfDep* dep, wxMenu* menu);
    /// Runs the owner's menu command for dep. Never called by the module.
    /// Default: nothing.
    virtual void OwnDepCmd(qvl_CGuiInterfDep* dep, int cmd);
    /// The kind of object dep shows, or null. Never called by the module.
    /// Default: null.
    virtual qvl_CGuiInterfIlk* OwnGetDepIlk(qvl_CGuiInterfDep* dep);
    /// A label for dep, with its path and kind when asked. Never called by the
    /// module. Default: empty.
    virtual qvl_CUtilStr OwnGetDepLabel(qvl_CGuiInterfDep* dep, bool withPath, bool withIlk);

protected:
    /// Not deleted through this interface.
    ~qvl_CGuiInterfOwn() override;
};

/// A property component: counted, a dependent view, weakly referable, with
/// type queries answering "qvl_CGuiInterfProp" and "qvl_CGuiInterfDep".
///
/// Made by qvl_CCompSuppl::SupplCreate, implemented by the module, called by
/// the host on its GUI thread. The host holds it by qvl_CUtilPtr and it is
/// destroyed with the last reference; its controls hold it only weakly, so
/// releasing it before or after its windows go is safe. Call order:
/// PropInit, PropCreateWindow, then the Dep operations.
class QVL_API qvl_CGuiInterfProp : public qvl_CUtilPtrBase,
                                   public qvl_CGuiInterfDep,
                                   public virtual qvl_CUtilEyeBase,
                                   public virtual qvl_CUtilRttiBase {
public:
    /// Run by the module's component.
    qvl_CGuiInterfProp();
    /// Run when the last counted reference is released.
    ~qvl_CGuiInterfProp() override;
    /// "qvl_CGuiInterfProp".
    const char* RttiTypeName() const override;
    /// This object as "qvl_CGuiInterfProp" or as its "qvl_CGuiInterfDep"
    /// part; null for any other name (or null).
    void* RttiCast(const char* typeName) override;

    /// Keeps env weakly and reads the description.
    ///
    /// Called by the host once, first. The whole description is read now:
    /// missing, ill-typed and unknown keys are reported through
    /// env->EnvGetMsgHandler() with the description's info, and defaults are
    /// used; EnvPrepareHelp is called once. The description is not kept (the
    /// host may release it after the call); null reads as an empty one. env
    /// should outlive the component and its windows.
    virtual void PropInit(qvl_CGuiInterfEnv* env, qvl_CUtilSnkChunk* description) = 0;
    /// Builds the controls as children of parent into sizer; parent must
    /// already have a sizer of its own.
    ///
    /// Called by the host once, after PropInit. Adds three items to sizer,
    /// in this order, each with proportion 0 and border 2: a help button, a
    /// label and the control (flags wxALL; "prop_obj" adds
    /// wxALIGN_CENTER_VERTICAL). A three-column wxFlexGridSizer makes one row
    /// of them; a vertical wxBoxSizer makes the toolkit assert, and a
    /// wxGridBagSizer refuses the items. parent owns and destroys the windows.
    /// Null parent or sizer: nothing is built.
    virtual void PropCreateWindow(wxWindow* parent, wxSizer* sizer) = 0;
};

/// UTF-8 both ways; empty gives empty (a host string without a body).
/// Bytes that are no UTF-8 survive the round trip unchanged. Called by
/// components and hosts alike, on the GUI thread.
QVL_API wxString qvl_GuiInterfWxStrOfEngStr(const qvl_CUtilStr& str);
/// The toolkit string as a host string (UTF-8); see qvl_GuiInterfWxStrOfEngStr.
QVL_API qvl_CUtilStr qvl_GuiInterfEngStrOfWxStr(const wxString& str);
