// Answers the host's modal pieces (the combo-box dialog, the context menu)
// through their seams while it lives, and records every call.
#pragma once
#include <deque>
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
    std::vector<int> ids;  // the menu's items in order, separators left out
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
