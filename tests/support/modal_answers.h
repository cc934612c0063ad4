// Answers the host's modal pieces (the combo-box dialog, the context menu)
// through their seams while it lives, and records every call.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <wx/gdicmn.h>

class wxWindow;

namespace qvl_test {

struct DialogCall {
    wxWindow* parent = nullptr;
    std::string value;  // the text the dialog starts from
    std::vector<std::string> choices;
    std::string title;
    std::string prompt;
};

struct PopupCall {
    wxWindow* window = nullptr;
    wxPoint point;
    std::vector<int> ids;             // the menu's items in order, separators left out
    std::vector<std::string> labels;  // their texts, key after a tab included
    std::vector<int> disabled;        // the items switched off
    std::vector<int> selected;        // what selection answered while it was open
};

class ModalAnswers {
public:
    ModalAnswers();   // installs both seams
    ~ModalAnswers();  // removes them
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    // Queues the answer of the next dialog. A dialog without a queued answer
    // is cancelled.
    void Confirm(const std::string& text);
    void ConfirmUnchanged();
    void Cancel();
    // The id the next menu answers; without one the menu is dismissed.
    void Choose(int id);

    std::vector<DialogCall> dialogs;
    std::vector<PopupCall> popups;
    // When set, asked at each menu for the control's selected lines.
    std::function<std::vector<int>()> selection;
    // Set while a real right button is held: a shown menu takes its release,
    // so the answer lets the button go while the menu counts as open.
    bool rightHeld = false;

private:
    struct Answer {
        bool confirm;
        bool unchanged;
        std::string text;
    };
    std::deque<Answer> m_answers;
    std::deque<int> m_choices;
    static ModalAnswers* s_current;

    friend struct ModalAnswersSeams;
};

}  // namespace qvl_test
