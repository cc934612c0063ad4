/*
 * Edits a field holding a list of strings by moving its values between a chunk and a list control.
 * DepSetChunk reads the field into the list; when the list reports a change, OwnDepModified writes
 * the entries back and passes the report up to the editor's owner. The list is filled only in
 * DepSetChunk, so that call has to follow PropCreateWindow, which in turn needs the texts and
 * paths PropInit extracted.
 */
#include "gui_actor_prop_objarray.h"

#include <wx/sizer.h>

#include "gui_actor_objarray_list.h"
#include "gui_actor_prop_help.h"

namespace {

// Every control of this editor goes into the editor's sizer alike.
constexpr int kSizerFlag = wxALL;
constexpr int kSizerBorder = 2;

}  // namespace

qvl_CGuiActorPropObjArray::qvl_CGuiActorPropObjArray() = default;

qvl_CGuiActorPropObjArray::~qvl_CGuiActorPropObjArray() = default;

qvl_CUtilMsgHandler* qvl_CGuiActorPropObjArray::MsgHandler() const {
    return m_env ? m_env->EnvGetMsgHandler() : nullptr;
}

void qvl_CGuiActorPropObjArray::PropInit(qvl_CGuiInterfEnv* env, qvl_CUtilSnkChunk* description) {
    m_env.Set(env);
    qvl_CUtilSnkExtract extract;
    extract.Assign(MsgHandler(), description);
    m_info = extract.GetInfo();

    qvl_GuiActorPropReadHelp(extract, m_env.Get(), m_helpText, m_helpInfo);

    m_label = extract.ExtractStr("label", true, "");
    m_fieldPath = extract.ExtractStr("field_path", true, "");
    m_newStr = extract.ExtractStr("newstr", false, "");
    m_emptyStr = extract.ExtractStr("emptystr", false, "");
    m_required = extract.ExtractBool("req", false, false);
    m_actorFieldPath = extract.ExtractStr("select_field_path_actor", true, "");
    m_resFieldPath = extract.ExtractStr("select_field_path_res", true, "");
    m_collectFieldName = extract.ExtractStr("select_field_name_collect", true, "");
    extract.CheckForUnknown();
}

void qvl_CGuiActorPropObjArray::PropCreateWindow(wxWindow* parent, wxSizer* sizer) {
    if (!parent || !sizer) return;  // nowhere to build the controls

    qvl_GuiActorPropAddHelpAndLabel(parent, sizer, m_env.Get(), m_helpText, m_helpInfo, m_label,
                                    m_info, kSizerFlag, kSizerBorder);

    auto* list = new qvl_CGuiActorObjArrayList(parent, m_info, m_env.Get(), m_newStr, m_emptyStr,
                                               m_actorFieldPath, m_resFieldPath,
                                               m_collectFieldName);
    m_list.Set(list);
    // Edits reach WriteField only through the list's reports to its owner, so without this link
    // they would stay in the control.
    list->DepSetOwn(this);
    sizer->Add(list, 0, kSizerFlag, kSizerBorder);
}

void qvl_CGuiActorPropObjArray::DepSetOwn(qvl_CGuiInterfOwn* owner) { m_owner.Set(owner); }

void qvl_CGuiActorPropObjArray::DepSetChunk(qvl_CUtilSnkChunk* chunk) {
    // Kept because later writes and jumps are not given a chunk of their own.
    m_chunk = chunk;
    if (!m_list) return;
    m_list->DepSetChunk(chunk);
    const qvl_CUtilPtr<qvl_CUtilSnkField> field = qvl_CUtilSnkAccessTree::AccessFieldVal(
        MsgHandler(), m_info, chunk, m_fieldPath, m_required, false);
    qvl_CUtilArray<qvl_CUtilStr> strings;
    qvl_CUtilSnkAccess::GetStrArray(strings, MsgHandler(), field.Get());
    m_list->LoadList(strings);
}

bool qvl_CGuiActorPropObjArray::DepJumpToInfo(qvl_CUtilStr info) {
    if (!m_list) return false;
    // The last argument is false so that merely asking for a jump does not create the field.
    const qvl_CUtilPtr<qvl_CUtilSnkField> field = qvl_CUtilSnkAccessTree::AccessFieldVal(
        MsgHandler(), m_info, m_chunk.Get(), m_fieldPath, false, false);
    if (!field || field->m_info.Compare(info) != 0) return false;
    m_list->SetFocus();
    return true;
}

void qvl_CGuiActorPropObjArray::OwnDepModified(qvl_CGuiInterfDep*) {
    // Written before the owner is told, so that an owner reading the chunk in response finds the
    // new values.
    WriteField();
    if (m_owner) m_owner->OwnDepModified(this);
}

void qvl_CGuiActorPropObjArray::WriteField() {
    // Without the list there is nothing to write (writing its absence would
    // remove the field), without a chunk nowhere to write it.
    if (!m_list || !m_chunk) return;
    const qvl_CUtilArray<qvl_CUtilStr> strings = m_list->GetEntries();
    // An optional field with no entries is removed instead of being stored empty. For example,
    // after entries A and B are both deleted, an optional field disappears from the chunk, while a
    // required one stays and is set to an empty list.
    if (!m_required && strings.IsEmpty()) {
        qvl_CUtilSnkAccessTree::DeleteField(MsgHandler(), m_info, m_chunk.Get(), m_fieldPath);
        return;
    }
    // The field's old values are replaced as a whole.
    const qvl_CUtilPtr<qvl_CUtilSnkField> field = qvl_CUtilSnkAccessTree::AccessFieldVal(
        MsgHandler(), m_info, m_chunk.Get(), m_fieldPath, false, true);
    qvl_CUtilSnkAccess::SetStrArray(field.Get(), strings);
}

void qvl_CGuiActorPropObjArray::OwnDepUpdated(qvl_CGuiInterfDep*) {
    if (m_owner) m_owner->OwnDepUpdated(this);
}

// This component passes the list's request for a named chunk up unchanged, and answers with an
// empty pointer when it has no owner.
qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CGuiActorPropObjArray::OwnGetDepChunk(qvl_CUtilStr name) {
    if (!m_owner) return {};
    return m_owner->OwnGetDepChunk(name);
}
