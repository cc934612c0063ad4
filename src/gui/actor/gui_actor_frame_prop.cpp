/*
 * Takes a property editor from its description to the chunk it edits. PropInit reads the texts
 * that AddHelpAndLabel later shows, so it has to run before the window is built. Chunk and control
 * may arrive in either order: DepSetChunk shows the chunk if the control exists, and ShowKeptChunk
 * catches up otherwise. Edits travel the other way, from the control through StoreField into the
 * chunk and on to the owner.
 */
#include "gui_actor_frame_prop.h"

#include <wx/sizer.h>
#include <wx/window.h>

#include "gui_actor_frame_help.h"

qvl_CUtilMsgHandler* qvl_CGuiActorPropFrame::Handler() const {
    return m_env ? m_env->EnvGetMsgHandler() : nullptr;
}

void qvl_CGuiActorPropFrame::PropInit(qvl_CGuiInterfEnv* env, qvl_CUtilSnkChunk* description) {
    m_env.Set(env);
    qvl_CUtilSnkExtract extract;
    // Handler() goes through m_env, so the environment has to be set before this or the extract
    // gets a null handler.
    extract.Assign(Handler(), description);
    m_info = extract.GetInfo();
    qvl_GuiActorPropReadHelp(extract, m_env.Get(), m_helpText, m_helpInfo);
    m_label = extract.ExtractStr("label", true, "");
    ReadOwnKeys(extract);
    // Stays last: a key not yet extracted by now would be reported as unknown.
    extract.CheckForUnknown();
}

namespace {
constexpr int kSizerBorder = 2;
}  // namespace

qvl_CGuiUtilHelpButton* qvl_CGuiActorPropFrame::AddHelpAndLabel(wxWindow* parent,
                                                                wxSizer* sizer) const {
    return qvl_GuiActorPropAddHelpAndLabel(parent, sizer, m_env.Get(), m_helpText, m_helpInfo,
                                           m_label, m_info, SizerFlags(), kSizerBorder);
}

void qvl_CGuiActorPropFrame::AddControl(wxSizer* sizer, wxWindow* control) const {
    sizer->Add(control, 0, SizerFlags(), kSizerBorder);
}

void qvl_CGuiActorPropOwnFrame::DepSetOwn(qvl_CGuiInterfOwn* owner) { m_owner.Set(owner); }

void qvl_CGuiActorPropOwnFrame::DepSetChunk(qvl_CUtilSnkChunk* chunk) {
    m_chunk = chunk;
    if (!Control()) return;  // kept for PropCreateWindow
    ShowChunk();
}

void qvl_CGuiActorPropOwnFrame::ShowKeptChunk() {
    if (m_chunk && Control()) ShowChunk();
}

bool qvl_CGuiActorPropOwnFrame::DepJumpToInfo(qvl_CUtilStr info) {
    wxWindow* control = Control();
    if (!control) return false;  // nothing to focus
    const qvl_CUtilPtr<qvl_CUtilSnkField> field = qvl_CUtilSnkAccessTree::AccessFieldVal(
        Handler(), m_info, m_chunk.Get(), FieldPath(), false, false);
    if (!qvl_CUtilSnkWork::FieldHasInfo(field.Get(), info)) return false;
    control->SetFocus();
    return true;
}

void qvl_CGuiActorPropOwnFrame::OwnDepModified(qvl_CGuiInterfDep*) {
    // Stored before the owner is told, so that an owner reading the chunk in response finds the
    // new value.
    StoreField();
    if (m_owner) m_owner->OwnDepModified(this);
}

void qvl_CGuiActorPropOwnFrame::OwnDepUpdated(qvl_CGuiInterfDep*) {
    if (m_owner) m_owner->OwnDepUpdated(this);
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CGuiActorPropOwnFrame::OwnGetDepChunk(qvl_CUtilStr name) {
    if (!m_owner) return {};
    return m_owner->OwnGetDepChunk(name);
}
