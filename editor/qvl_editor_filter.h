// The object list's filter: the objects whose name or class holds the typed
// text, as one pass over the project's objects (or over the rows of a
// narrower filter before it), so that a keystroke costs the same for any
// project the list can hold.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "qvl_editor_project.h"

class qvl_CEditorObjectFilter {
public:
    // Whether text narrows the list at all; an empty text shows every object.
    bool IsActive() const noexcept { return !m_needle.empty(); }
    // The text the rows were chosen by, its letters A to Z folded to lower case.
    const std::string& GetNeedle() const noexcept { return m_needle; }

    // Chooses the rows for text (UTF-8) among project's objects. A text that
    // holds the one before it can only drop rows, so only the rows chosen
    // before are looked at; any other text looks at every object.
    void Apply(const qvl_CEditorProject& project, const std::string& text);
    // Chooses the rows for the same text again (the project was read anew).
    void Refresh(const qvl_CEditorProject& project);

    // How many objects are shown, and which one a row shows.
    std::size_t RowCount(const qvl_CEditorProject& project) const noexcept;
    std::size_t ObjectAtRow(std::size_t row) const noexcept;
    // The row that shows the object, or -1 when it is filtered out.
    long RowOfObject(std::size_t object) const noexcept;

    // Whether the object's name or class holds needle (already folded):
    // letters A to Z match in either case, every other character (each byte
    // of one that is not ASCII) only as it is.
    static bool Matches(const qvl_CEditorObject& object, const std::string& needle);
    // text with its letters A to Z in lower case.
    static std::string Fold(const std::string& text);

private:
    std::string m_needle;
    // The shown objects' indices, ascending, while the filter is active.
    std::vector<std::size_t> m_rows;
};
