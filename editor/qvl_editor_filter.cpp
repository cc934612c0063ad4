/*
 * Turns the typed text into a folded needle and the ascending indices of the matching objects,
 * then translates between list rows and project indices. With an empty needle rows and indices are
 * the same and no index is stored. Stored indices are positions in the project as last scanned, so
 * Refresh must run after a reload before rows are asked for.
 */
#include "qvl_editor_filter.h"

#include <algorithm>

namespace {

char FoldChar(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool Holds(const std::string& text, const std::string& needle) {
    return std::search(text.begin(), text.end(), needle.begin(), needle.end(),
                       [](char t, char n) { return FoldChar(t) == n; }) != text.end();
}

}  // namespace

std::string qvl_CEditorObjectFilter::Fold(const std::string& text) {
    std::string folded = text;
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldChar);
    return folded;
}

bool qvl_CEditorObjectFilter::Matches(const qvl_CEditorObject& object, const std::string& needle) {
    return Holds(object.name, needle) || Holds(object.className, needle);
}

void qvl_CEditorObjectFilter::Apply(const qvl_CEditorProject& project, const std::string& text) {
    // m_needle is still the previous text here. An empty one would be found in any needle, so
    // without IsActive() the empty m_rows would be narrowed to nothing.
    const std::string needle = Fold(text);
    // The rows of a text that the new one holds are the only candidates.
    const bool narrowing = IsActive() && needle.find(m_needle) != std::string::npos;
    m_needle = needle;
    if (!IsActive()) {
        m_rows.clear();
        m_rows.shrink_to_fit();
        return;
    }
    if (narrowing) {
        const auto gone = std::remove_if(m_rows.begin(), m_rows.end(), [&](std::size_t object) {
            return !Matches(project.ObjectAt(object), m_needle);
        });
        m_rows.erase(gone, m_rows.end());
        return;
    }
    m_rows.clear();
    for (std::size_t object = 0; object < project.ObjectCount(); ++object)
        if (Matches(project.ObjectAt(object), m_needle)) m_rows.push_back(object);
}

void qvl_CEditorObjectFilter::Refresh(const qvl_CEditorProject& project) {
    const std::string needle = m_needle;
    // Forces a full scan: the same text holds itself, so Apply would otherwise narrow outdated
    // indices.
    m_needle.clear();
    Apply(project, needle);
}

std::size_t qvl_CEditorObjectFilter::RowCount(const qvl_CEditorProject& project) const noexcept {
    return IsActive() ? m_rows.size() : project.ObjectCount();
}

std::size_t qvl_CEditorObjectFilter::ObjectAtRow(std::size_t row) const noexcept {
    return IsActive() ? m_rows[row] : row;
}

long qvl_CEditorObjectFilter::RowOfObject(std::size_t object) const noexcept {
    if (!IsActive()) return long(object);
    // The rows are ascending: a binary search finds the object's.
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), object);
    // With rows {2, 5, 9}, object 5 gives 1; object 6 lands on 9 and gives -1.
    return at != m_rows.end() && *at == object ? long(at - m_rows.begin()) : -1;
}
