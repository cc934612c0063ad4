#include "qvl_editor_owner.h"

qvl_CEditorOwner::qvl_CEditorOwner(qvl_CEditorProject& project) : m_project(project) {}
qvl_CEditorOwner::~qvl_CEditorOwner() = default;

namespace {

qvl_CUtilStr DataText(const qvl_CEditorObject& object) {
    return qvl_CUtilSnkText::Write(object.chunk.Get());
}

}  // namespace

void qvl_CEditorOwner::RememberShownData() {
    m_knowsBefore = m_shown >= 0;
    m_before = m_knowsBefore ? DataText(m_project.ObjectAt(std::size_t(m_shown))) : qvl_CUtilStr();
}

void qvl_CEditorOwner::OwnDepModified(qvl_CGuiInterfDep*) {
    if (m_shown < 0) return;
    const qvl_CEditorObject& object = m_project.ObjectAt(std::size_t(m_shown));
    // A command that rewrote the field as it was (a delete with nothing
    // selected, an edit confirmed unchanged) is no change. Once the file is
    // marked it stays so until saved: a change undone by hand keeps the
    // mark, and the data need not be compared again.
    const bool marked = m_project.FileAt(object.file).changed;
    if (!marked && m_knowsBefore && DataText(object).Compare(m_before) == 0) return;
    m_project.MarkChanged(std::size_t(m_shown));
    if (m_onModified) m_onModified();
}

bool qvl_CEditorOwner::OwnIsDirty() { return m_project.IsChanged(); }

void qvl_CEditorOwner::OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs, qvl_CGuiInterfDep*, bool) {
    for (std::size_t i = 0; i < m_project.ObjectCount(); ++i) {
        const std::string& name = m_project.ObjectAt(i).name;
        refs.InsertBack(qvl_CUtilStr(name.data(), name.size()));
    }
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> qvl_CEditorOwner::OwnGetDepChunk(qvl_CUtilStr name) {
    const int index = m_project.FindObject(std::string(name.GetText(), std::size_t(name.GetLen())));
    if (index < 0) return {};
    return m_project.ObjectAt(std::size_t(index)).chunk;
}
