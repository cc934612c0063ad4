#include "qvl_editor_history.h"

#include <algorithm>

const qvl_CEditorHistory::Step* qvl_CEditorHistory::NextUndo() const noexcept {
    return CanUndo() ? &m_steps[m_pos - 1 - m_base] : nullptr;
}

const qvl_CEditorHistory::Step* qvl_CEditorHistory::NextRedo() const noexcept {
    return CanRedo() ? &m_steps[m_pos - m_base] : nullptr;
}

bool qvl_CEditorHistory::Merges(const Step& step, std::int64_t nowMs) const {
    if (!m_burstOpen || !step.typing || CanRedo() || !CanUndo()) return false;
    const Step& last = m_steps.back();
    return last.object == step.object && last.field == step.field && nowMs >= last.lastMs &&
           nowMs - last.lastMs <= kBurstMs;
}

bool qvl_CEditorHistory::Record(Step step, std::int64_t nowMs) {
    if (Merges(step, nowMs)) {
        // The burst's step keeps the data from before its first keystroke.
        Step& last = m_steps.back();
        last.after = step.after;
        last.lastMs = nowMs;
        return true;
    }
    DropRedo();
    step.lastMs = nowMs;
    m_burstOpen = step.typing;
    m_steps.push_back(std::move(step));
    ++m_pos;
    if (m_steps.size() > m_limit) DropOldest();
    return false;
}

const qvl_CEditorHistory::Step& qvl_CEditorHistory::Undo() {
    m_burstOpen = false;
    --m_pos;
    return m_steps[m_pos - m_base];
}

const qvl_CEditorHistory::Step& qvl_CEditorHistory::Redo() {
    m_burstOpen = false;
    ++m_pos;
    return m_steps[m_pos - 1 - m_base];
}

void qvl_CEditorHistory::Clear(const std::vector<std::size_t>& changedFiles) {
    m_steps.clear();
    m_base = m_pos = 0;
    m_burstOpen = false;
    m_savedAt.clear();
    for (std::size_t file : changedFiles) m_savedAt[file] = kLost;
}

void qvl_CEditorHistory::MarkSaved(std::size_t file) {
    m_savedAt[file] = std::int64_t(m_pos);
    // Typing on would change the data of a step the save stands after.
    m_burstOpen = false;
}

std::int64_t qvl_CEditorHistory::SavedAt(std::size_t file) const {
    const auto found = m_savedAt.find(file);
    return found == m_savedAt.end() ? 0 : found->second;
}

bool qvl_CEditorHistory::TouchedBetween(std::size_t file, std::size_t from, std::size_t to) const {
    for (std::size_t pos = std::max(from, m_base); pos < to; ++pos)
        if (m_steps[pos - m_base].file == file) return true;
    return false;
}

bool qvl_CEditorHistory::IsUnsaved(std::size_t file) const {
    const std::int64_t saved = SavedAt(file);
    if (saved == kLost) return true;
    const std::size_t at = std::size_t(saved);
    // A step of another file between leaves this one as it was; steps
    // dropped from the front that touched it made it kLost.
    return TouchedBetween(file, std::min(at, m_pos), std::max(at, m_pos));
}

void qvl_CEditorHistory::DropRedo() {
    if (!CanRedo()) return;
    // A file saved at a step about to go: its saved data is where the data
    // stands now when none of the dropped steps before that point touched
    // it, and out of reach otherwise.
    for (auto& [file, saved] : m_savedAt) {
        if (saved == kLost || std::size_t(saved) <= m_pos) continue;
        saved = TouchedBetween(file, m_pos, std::size_t(saved)) ? kLost : std::int64_t(m_pos);
    }
    m_steps.erase(m_steps.begin() + std::ptrdiff_t(m_pos - m_base), m_steps.end());
}

void qvl_CEditorHistory::DropOldest() {
    const Step& oldest = m_steps.front();
    // A file saved at or before the step can no longer be undone back to.
    const std::int64_t saved = SavedAt(oldest.file);
    if (saved != kLost && std::size_t(saved) <= m_base) m_savedAt[oldest.file] = kLost;
    m_steps.pop_front();
    ++m_base;
}
