#include "gui_actor_prop_obj.h"

#include <wx/sizer.h>

#include "gui_actor_obj_combo.h"
#include "gui_actor_prop_help.h"

namespace {
// Each of the three controls sits in the editor's sizer the same way.
constexpr int kSizerFlags = wxALL | wxALIGN_CENTER_VERTICAL;
constexpr int kSizerBorder = 2;
}  // namespace

qvl_CGuiActorPropObj::qvl_CGuiActorPropObj() = default;
qvl_CGuiActorPropObj::~qvl_CGuiActorPropObj() = default;

qvl_CUtilMsgHandler* qvl_CGuiActorPropObj::Handler() const {
    // An environment gone early leaves the reports nowhere to go, which the
    // host calls accept; it must not take the editor down.
    return m_env ? m_env->EnvGetMsgHandler() : nullptr;
}

void qvl_CGuiActorPropObj::PropInit(qvl_CGuiInterfEnv* env, qvl_CUtilSnkChunk* description) {
    m_env.Set(env);
    qvl_CUtilSnkExtract extract;
    extract.Assign(Handler(), description);
    m_info = extract.GetInfo();
    qvl_GuiActorPropReadHelp(extract, m_env.Get(), m_helpText, m_helpInfo);
    m_label = extract.ExtractStr("label", true, "");
    m_fieldPath = extract.ExtractStr("field_path", true, "");
    m_required = extract.ExtractBool("req", false, false);
    m_default = extract.ExtractStr("default", false, "");
    m_actorFieldPath = extract.ExtractStr("select_field_path_actor", true, "");
    m_resFieldPath = extract.ExtractStr("select_field_path_res", true, "");
    m_collectFieldName = extract.ExtractStr("select_field_name_collect", true, "");
    extract.CheckForUnknown();
}

void qvl_CGuiActorPropObj::PropCreateWindow(wxWindow* parent, wxSizer* sizer) {
    if (!parent || !sizer) return;  // nowhere to build the controls

    qvl_GuiActorPropAddHelpAndLabel(parent, sizer, m_env.Get(), m_helpText, m_helpInfo, m_label,
                                    m_info, kSizerFlags, kSizerBorder);

    auto* combo = new qvl_CGuiActorObjCombo(parent, m_env.Get(), m_info, m_actorFieldPath,
                                            m_resFieldPath, m_collectFieldName);
    m_combo.Set(combo);
    wxSize size = combo->GetSize();
    size.SetWidth(size.GetWidth() * 2);
    combo->SetSize(size);
    // The sizer sizes its items from their minimum size, not from the size
    // they were given, so the doubled width is also the minimum.
    combo->SetMinSize(size);
    combo->DepSetOwn(this);
    sizer->Add(combo, 0, kSizerFlags, kSizerBorder);

    // A chunk set before the controls existed is shown now.
    if (m_chunk) {
        combo->DepSetChunk(m_chunk.Get());
        LoadField();
    }
}

void qvl_CGuiActorPropObj::DepSetOwn(qvl_CGuiInterfOwn* owner) { m_owner.Set(owner); }

void qvl_CGuiActorPropObj::DepSetChunk(qvl_CUtilSnkChunk* chunk) {
    m_chunk = chunk;
    if (!m_combo) return;  // kept for PropCreateWindow
    m_combo->DepSetChunk(chunk);
    LoadField();
}

void qvl_CGuiActorPropObj::LoadField() {
    const qvl_CUtilPtr<qvl_CUtilSnkField> field = qvl_CUtilSnkAccessTree::AccessFieldVal(
        Handler(), m_info, m_chunk.Get(), m_fieldPath, m_required, false);
    const qvl_CUtilStr value = qvl_CUtilSnkAccess::GetStr(Handler(), field.Get(), m_default);
    m_combo->SetCurValue(value);
}

bool qvl_CGuiActorPropObj::DepJumpToInfo(qvl_CUtilStr info) {
    if (!m_combo) return false;  // nothing to focus
    const qvl_CUtilPtr<qvl_CUtilSnkField> field = qvl_CUtilSnkAccessTree::AccessFieldVal(
        Handler(), m_info, m_chunk.Get(), m_fieldPath, false, false);
    // An empty info points at nothing, not at a field made by an edit.
    if (!qvl_CUtilSnkWork::FieldHasInfo(field.Get(), info)) return false;
    m_combo->SetFocus();
    return true;
}

void qvl_CGuiActorPropObj::OwnDepModified(qvl_CGuiInterfDep*) {
    StoreField();
    if (m_owner) m_owner->OwnDepModified(this);
}

void qvl_CGuiActorPropObj::StoreField() {
    // With no combo there is no value, with no chunk nowhere to write it; a
    // creating access would otherwise make a field that belongs to nothing.
    if (!m_combo || !m_chunk) return;
    const qvl_CUtilStr value = m_combo->GetCurValue();
    if (!m_required && value.Compare(m_default) == 0) {
        qvl_CUtilSnkAccessTree::DeleteField(Handler(), m_info, m_chunk.Get(), m_fieldPath);
        return;
    }
    const qvl_CUtilPtr<qvl_CUtilSnkField> field = qvl_CUtilSnkAccessTree::AccessFieldVal(
        Handler(), m_info, m_chunk.Get(), m_fieldPath, false, true);
    qvl_CUtilSnkAccess::SetStr(field.Get(), value);
}

void qvl_CGuiActorPropObj::OwnDepUpdated(qvl_CGuiInterfDep*) {
    if (m_owner) m_owner->OwnDepUpdated(this);
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CGuiActorPropObj::OwnGetDepChunk(qvl_CUtilStr name) {
    if (!m_owner) return {};
    return m_owner->OwnGetDepChunk(name);
}
