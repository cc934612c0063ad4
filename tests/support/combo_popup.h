// The drop-down list of a combo box as the screen shows it (GTK draws it as
// a menu of its own, or for a list-style combo as a tree view in a window of
// its own), so that a test can see whether it is open, how many entries it
// shows and where each is, and click one with the mouse.
#pragma once
#include <string>
#include <vector>

#include <wx/gdicmn.h>

class wxComboBox;

namespace qvl_test {

// Whether the combo's list is dropped down now.
bool ComboPopupShown(wxComboBox* combo);
// The entries the dropped-down list shows (mapped and given a size; of a
// tree view, the rows it holds, on the screen or scrolled to), or -1 when
// the list cannot be reached.
int ComboPopupEntries(wxComboBox* combo);
// The texts of a dropped-down tree view's rows, in the order it shows them;
// empty for a menu or a list not dropped down.
std::vector<std::string> ComboPopupTexts(wxComboBox* combo);
// The first row of a dropped-down tree view on the screen now, or -1.
int ComboPopupFirstVisible(wxComboBox* combo);
// The screen position of the middle of entry i of the dropped-down list, or
// wxDefaultPosition when it does not show that entry (of a tree view: not
// whole on the screen now).
wxPoint ComboPopupEntryCentre(wxComboBox* combo, int i);
// The screen position of the middle of the combo's drop-down button.
wxPoint ComboButtonCentre(wxComboBox* combo);

// The text entry's completion (GTK's entry completion, a popup of its own
// beside the entry): whether the entry has one with names to offer, how
// many names it holds, whether its popup is on the screen now, and the
// names the popup shows, in its order (empty when it is not shown).
bool ComboCompletes(wxComboBox* combo);
int CompletionSize(wxComboBox* combo);
bool CompletionPopupShown(wxComboBox* combo);
std::vector<std::string> CompletionPopupTexts(wxComboBox* combo);

// Counts the lists of names handed to a combo's completion from now on
// (wxGTK gives the completion a new list of its own for each).
class CompletionFeedCount {
public:
    explicit CompletionFeedCount(wxComboBox* combo) : m_combo(combo) {}
    ~CompletionFeedCount();
    CompletionFeedCount(const CompletionFeedCount&) = delete;
    CompletionFeedCount& operator=(const CompletionFeedCount&) = delete;

    // Starts watching the completion; false when the combo has none yet.
    bool Watch();
    int Feeds() const { return m_feeds; }
    void Count() { ++m_feeds; }

private:
    void Unwatch();
    wxComboBox* m_combo;
    void* m_completion = nullptr;
    unsigned long m_handler = 0;
    int m_feeds = 0;
};

}  // namespace qvl_test
