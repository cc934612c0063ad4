#include "gui_actor_obj_prop.h"

qvl_CGuiActorObjDesc qvl_CGuiActorObjDesc::Read(qvl_CUtilSnkExtract& extract,
                                                const qvl_CUtilStr& info) {
    // Braced: the keys are read in the order written.
    return {{info, extract.ExtractStr("field_path", true, "")},
            extract.ExtractBool("req", false, false),
            extract.ExtractStr("default", false, ""),
            ReadCandidateKeys(extract),
            extract.ExtractBool("mark_unknown", false, false),
            extract.ExtractBool("autocomplete", false, false)};
}

int qvl_CGuiActorPropObj::SizerFlags() const { return wxALL | wxALIGN_CENTER_VERTICAL; }

void qvl_CGuiActorPropObj::SizeControl(qvl_CGuiActorObjCombo& combo) {
    wxSize size = combo.GetSize();
    size.SetWidth(size.GetWidth() * 2);
    combo.SetSize(size);
    // The sizer sizes its items from their minimum size, not from the size
    // they were given, so the doubled width is also the minimum.
    combo.SetMinSize(size);
}

void qvl_CGuiActorPropObj::ShowChunk() {
    m_control->DepSetChunk(m_chunk.Get());
    const qvl_CUtilPtr<qvl_CUtilSnkField> field = qvl_CUtilSnkAccessTree::AccessFieldVal(
        Handler(), m_info, m_chunk.Get(), m_desc.fieldPath, m_desc.required, false);
    m_control->SetCurValue(qvl_CUtilSnkAccess::GetStr(Handler(), field.Get(), m_desc.defaultValue));
    m_control->CheckShownValue();
}

void qvl_CGuiActorPropObj::StoreField() {
    // With no combo there is no value, with no chunk nowhere to write it; a
    // creating access would otherwise make a field that belongs to nothing.
    if (!m_control || !m_chunk) return;
    const qvl_CUtilStr value = m_control->GetCurValue();
    if (!m_desc.required && value.Compare(m_desc.defaultValue) == 0) {
        qvl_CUtilSnkAccessTree::DeleteField(Handler(), m_info, m_chunk.Get(), m_desc.fieldPath);
        return;
    }
    qvl_CUtilSnkAccess::SetStr(qvl_CUtilSnkAccessTree::AccessFieldVal(
                                   Handler(), m_info, m_chunk.Get(), m_desc.fieldPath, false, true)
                                   .Get(),
                               value);
}
