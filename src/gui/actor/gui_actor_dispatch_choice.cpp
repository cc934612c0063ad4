#include "gui_actor_dispatch_choice.h"

#include <wx/combobox.h>

bool qvl_CGuiActorDispatchChoiceEditor::IsAcceptedKey(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    if ((key == WXK_DELETE || key == WXK_BACK) && !event.HasModifiers()) return true;
    return wxGridCellChoiceEditor::IsAcceptedKey(event);
}

void qvl_CGuiActorDispatchChoiceEditor::StartingKey(wxKeyEvent& event) {
    wxComboBox* combo = Combo();
    if (!combo) {
        event.Skip();
        return;
    }
    // Delete and Backspace are told by their key codes: they edit the text
    // rather than stand for a character.
    switch (event.GetKeyCode()) {
        case WXK_BACK: {
            const long end = combo->GetLastPosition();
            if (end > 0) combo->Remove(end - 1, end);
            return;
        }
        case WXK_DELETE: combo->Remove(0, 1); return;
        default: break;
    }
    // The character the key stands for, as the keyboard layout made it: a
    // letter outside ASCII arrives here as its own code, not as a key code.
    const int ch = event.GetUnicodeKey();
    if (ch == WXK_NONE || ch < WXK_SPACE) {
        // F2 and other keys without a character open the editor only.
        event.Skip();
        return;
    }
    // Typing over a cell replaces what it held, as in the text columns.
    combo->ChangeValue(wxString(wxUniChar(ch)));
    combo->SetInsertionPointEnd();
}

void qvl_CGuiActorDispatchChoiceEditor::SetSize(const wxRect& rect) {
    wxGridCellEditor::SetSize(rect);
}

void qvl_CGuiActorDispatchChoiceEditor::Reset() {
    wxGridCellChoiceEditor::Reset();
    wxComboBox* combo = Combo();
    if (!combo) return;
    // Matched exactly: a target differing in case names another object.
    const int pos = combo->FindString(m_value, true);
    if (pos == wxNOT_FOUND) return;
    combo->SetSelection(pos);
    combo->SetInsertionPointEnd();
}

wxGridCellEditor* qvl_CGuiActorDispatchChoiceEditor::Clone() const {
    return new qvl_CGuiActorDispatchChoiceEditor(*this);
}
