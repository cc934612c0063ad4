// The editor of the dispatch grid's target column: the toolkit's editable
// choice of names, which on its own lets the key that opened it fall away
// (typing "main_gate" into a cell gave "ain_gate"). This one takes that key
// as a text editor does. It also fits its row and opens on the cell's value.
#pragma once
#include <wx/arrstr.h>
#include <wx/grid.h>

#include "gui_actor_alloc.h"

class qvl_CGuiActorDispatchChoiceEditor : public wxGridCellChoiceEditor {
public:
    // Free text stays allowed: a target need not be one of the names offered.
    explicit qvl_CGuiActorDispatchChoiceEditor(const wxArrayString& choices)
        : wxGridCellChoiceEditor(choices, true) {}

    // Delete and Backspace open the editor too, as they do a text editor's.
    bool IsAcceptedKey(wxKeyEvent& event) override;
    // The key that opened the editor: a character replaces the cell's text,
    // with the insertion point after it, so that the keys typed next follow
    // it; Backspace and Delete take the last and the first character.
    void StartingKey(wxKeyEvent& event) override;
    // The cell's rectangle exactly: the toolkit's own makes the combo box as
    // tall as it would like, which covers half of the next row.
    void SetSize(const wxRect& rect) override;
    // The cell's value as the text and, when it is one of the names, as the
    // chosen item too, so that the list opens on it instead of on the first
    // name. Runs when the editor opens (before a typed key replaces the
    // text) and when Escape restores the value.
    void Reset() override;
    wxGridCellEditor* Clone() const override;

    // Released by reference count, through the hooks like every object of
    // the module.
    static void* operator new(std::size_t size) { return qvl_GuiActorNewObj(size); }
    static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }
};
