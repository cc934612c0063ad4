#include "gui_actor_objarray_prop.h"

#include "gui_actor_fit.h"

qvl_CGuiActorObjArrayDesc qvl_CGuiActorObjArrayDesc::Read(qvl_CUtilSnkExtract& extract,
                                                          const qvl_CUtilStr& info) {
    // Braced: the keys are read in the order written.
    return {{info, extract.ExtractStr("field_path", true, "")},
            extract.ExtractStr("newstr", false, ""),
            extract.ExtractStr("emptystr", false, ""),
            extract.ExtractBool("req", false, false),
            ReadCandidateKeys(extract),
            extract.ExtractBool("activate_edits", false, false),
            extract.ExtractBool("mark_unknown", false, false),
            extract.ExtractBool("reorder", false, false),
            extract.ExtractInt("fit", false, 0),
            extract.ExtractBool("autocomplete", false, false)};
}

void qvl_CGuiActorPropObjArray::ReadOwnKeys(qvl_CUtilSnkExtract& extract) {
    qvl_CGuiActorPropOwning::ReadOwnKeys(extract);
    m_desc.fit = qvl_GuiActorFit::Bound(Handler(), m_info, m_desc.fit);
}

void qvl_CGuiActorPropObjArray::ShowChunk() {
    m_control->DepSetChunk(m_chunk.Get());
    qvl_CUtilArray<qvl_CUtilStr> strings;
    qvl_CUtilSnkAccess::GetStrArray(
        strings, Handler(),
        qvl_CUtilSnkAccessTree::AccessFieldVal(Handler(), m_info, m_chunk.Get(), m_desc.fieldPath,
                                               m_desc.required, false)
            .Get());
    m_control->LoadList(strings);
}

void qvl_CGuiActorPropObjArray::StoreField() {
    // Without the list there is nothing to write (writing its absence would
    // remove the field), without a chunk nowhere to write it.
    if (!m_control || !m_chunk) return;
    const qvl_CUtilArray<qvl_CUtilStr>& strings = m_control->GetEntries();
    if (!m_desc.required && strings.IsEmpty()) {
        qvl_CUtilSnkAccessTree::DeleteField(Handler(), m_info, m_chunk.Get(), m_desc.fieldPath);
        return;
    }
    // The field's old values are replaced as a whole.
    const qvl_CUtilPtr<qvl_CUtilSnkField> field = qvl_CUtilSnkAccessTree::AccessFieldVal(
        Handler(), m_info, m_chunk.Get(), m_desc.fieldPath, false, true);
    qvl_CUtilSnkAccess::SetStrArray(field.Get(), strings);
}
