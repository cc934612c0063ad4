#include "qvl_editor_owner.h"

#include <chrono>

qvl_CEditorOwner::qvl_CEditorOwner(qvl_CEditorProject& project) : m_project(project) {}
qvl_CEditorOwner::~qvl_CEditorOwner() = default;

namespace {

// Infos are not compared: a copy put back is the same data.
bool SameData(const qvl_CUtilSnkChunk* a, const qvl_CUtilSnkChunk* b) {
    if (a->FieldCount() != b->FieldCount()) return false;
    for (int32_t i = 0; i < a->FieldCount(); ++i)
        if (!qvl_CUtilSnkWork::IsFieldEqual(a->FieldAt(i), b->FieldAt(i))) return false;
    return true;
}

std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

void qvl_CEditorOwner::RememberShownData() {
    m_current = m_shown >= 0 ? m_project.ObjectAt(std::size_t(m_shown)).chunk->Clone()
                             : qvl_CUtilPtr<qvl_CUtilSnkChunk>();
}

void qvl_CEditorOwner::OwnDepModified(qvl_CGuiInterfDep* dep) {
    if (m_shown < 0) return;
    const qvl_CEditorObject& object = m_project.ObjectAt(std::size_t(m_shown));
    // Without the data before, the change cannot be undone: it only marks.
    if (!m_current) return Modified();
    // A command that rewrote the field as it was (a delete with nothing
    // selected, an edit confirmed unchanged) is no change and no step. Once
    // the file is marked it stays so until saved or undone.
    if (SameData(object.chunk.Get(), m_current.Get())) {
        if (m_project.FileAt(object.file).changed) Modified();
        return;
    }
    qvl_CEditorHistory::Step step;
    step.object = std::size_t(m_shown);
    step.file = object.file;
    step.before = m_current;
    step.after = object.chunk->Clone();
    step.field = dep;
    if (m_describe) {
        const ChangeKind kind = m_describe(dep);
        step.what = kind.what;
        step.typing = kind.typing;
        step.control = kind.control;
    }
    m_current = step.after;
    m_history.Record(std::move(step), m_clock ? m_clock() : SteadyMs());
    Modified();
}

void qvl_CEditorOwner::Modified() {
    m_project.MarkChanged(std::size_t(m_shown));
    if (m_onModified) m_onModified();
}

void qvl_CEditorOwner::Restore(const qvl_CEditorHistory::Step& step,
                               const qvl_CUtilSnkChunk* data) {
    // The object's chunk stands in its file's tree: its fields are replaced
    // in place by a copy, so the step's own data stays as it was.
    qvl_CUtilSnkChunk* live = m_project.ObjectAt(step.object).chunk.Get();
    qvl_CUtilPtr<qvl_CUtilSnkChunk> copy = data->Clone();
    live->m_fields.TakeStorage(copy->m_fields);
    m_project.SetFileChanged(step.file, m_history.IsUnsaved(step.file));
}

std::size_t qvl_CEditorOwner::Undo() {
    const qvl_CEditorHistory::Step& step = m_history.Undo();
    Restore(step, step.before.Get());
    return step.object;
}

std::size_t qvl_CEditorOwner::Redo() {
    const qvl_CEditorHistory::Step& step = m_history.Redo();
    Restore(step, step.after.Get());
    return step.object;
}

void qvl_CEditorOwner::ClearHistory() {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < m_project.FileCount(); ++i)
        if (m_project.FileAt(i).changed) changed.push_back(i);
    m_history.Clear(changed);
}

void qvl_CEditorOwner::NoteSaved(const std::vector<std::size_t>& written) {
    for (std::size_t file : written) m_history.MarkSaved(file);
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
