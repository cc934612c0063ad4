// The host's combo-box dialog, shown for real: prompt, editable choices in
// the given order starting from the value, OK and Cancel, Enter and Escape.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "chunk_util.h"
#include "combo_popup.h"
#include "gui_test.h"
#include "modal_driver.h"
#include "quorvel/gui_util.h"
#include "recording_env.h"

using namespace qvl_test;

namespace {

using Strs = std::vector<std::string>;

// Filled by Look while the dialog is open and compared after the modal call has returned. It holds
// copies of the texts, so the expectations need none of the dialog's windows.
struct Seen {
    std::string title;
    std::string prompt;
    std::string start;
    Strs items;
    bool focusInCombo = false;
    bool hasOk = false;
    bool hasCancel = false;
};

// Finds the combo by its window name. The result is null when no window has that name or it is not
// a wxComboBox; Look checks for this, while the driver callbacks dereference it directly.
wxComboBox* ComboOf(wxDialog& dialog) {
    return dynamic_cast<wxComboBox*>(dialog.FindWindow("qvl_combo_dialog_value"));
}

Seen Look(wxDialog& dialog) {
    Seen seen;
    seen.title = dialog.GetTitle().utf8_string();
    // Walks direct children only. With several static texts the last one would become the prompt,
    // and a button counts only when both its id and its type match.
    for (wxWindow* child : dialog.GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child))
            seen.prompt = text->GetLabel().utf8_string();
        seen.hasOk |= child->GetId() == wxID_OK && dynamic_cast<wxButton*>(child);
        seen.hasCancel |= child->GetId() == wxID_CANCEL && dynamic_cast<wxButton*>(child);
    }
    if (wxComboBox* combo = ComboOf(dialog)) {
        seen.start = combo->GetValue().utf8_string();
        for (unsigned i = 0; i < combo->GetCount(); ++i)
            seen.items.push_back(combo->GetString(i).utf8_string());
        const wxWindow* focus = wxWindow::FindFocus();
        // The focus may sit on a child window of the combo instead of the combo itself, so both
        // count; FindFocus can also return null.
        seen.focusInCombo = focus && (focus == combo || focus->GetParent() == combo);
    }
    return seen;
}

class ComboBoxDialog : public ::testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs; the frame is made by
    // its member initializer, so there is one to delete.
    void SetUp() override { ASSERT_EQ(qvl_CGuiUtilStdDlg::s_comboBoxSeam, nullptr); }
    void TearDown() override { delete frame; }

    // Blocks until the dialog ends, so a test sets up its ModalDriver first. The value goes in as
    // the starting text and holds the result after a confirmation; a cancel leaves it as it was.
    bool Run(qvl_CUtilStr& value, const Strs& choices) {
        const qvl_CUtilArray<qvl_CUtilStr> array = MakeArray(choices);
        return qvl_CGuiUtilStdDlg::DoComboBoxDlg(frame, value, array, qvl_CUtilStr("Pick a name"),
                                                 qvl_CUtilStr("Object:"));
    }

    TestFrame* frame = new TestFrame();
};

TEST_F(ComboBoxDialog, ShowsPromptAndChoicesInOrderFromTheValueAndEnterConfirms) {
    Seen seen;
    ModalDriver driver([&](wxDialog& dialog) {
        // The snapshot comes before SetValue; taken afterwards, the start text would read "typed
        // name" instead of "door".
        seen = Look(dialog);
        ComboOf(dialog)->SetValue("typed name");
        wxUIActionSimulator().Char(WXK_RETURN);
    });
    qvl_CUtilStr value("door");
    // "door" is not among the choices, and "alpha" appears twice out of alphabetical order, so
    // sorting, merging duplicates or adding the value to the list would show.
    EXPECT_TRUE(Run(value, {"zeta", "alpha", "alpha", "mid"}));
    ASSERT_TRUE(driver.Acted());
    EXPECT_FALSE(driver.GaveUp()) << "Enter ended the dialog";
    EXPECT_EQ(Std(value), "typed name");
    EXPECT_EQ(seen.title, "Pick a name");
    EXPECT_EQ(seen.prompt, "Object:");
    EXPECT_EQ(seen.start, "door");
    EXPECT_EQ(seen.items, (Strs{"zeta", "alpha", "alpha", "mid"}));
    EXPECT_TRUE(seen.focusInCombo) << "the user can type at once";
    EXPECT_TRUE(seen.hasOk);
    EXPECT_TRUE(seen.hasCancel);
}

TEST_F(ComboBoxDialog, EscapeCancelsAndLeavesTheValue) {
    ModalDriver driver([&](wxDialog& dialog) {
        // The text is changed first, so finding "door" afterwards proves that Escape drops an
        // edit.
        ComboOf(dialog)->SetValue("not taken");
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    qvl_CUtilStr value("door");
    EXPECT_FALSE(Run(value, {"a"}));
    EXPECT_FALSE(driver.GaveUp()) << "Escape ended the dialog";
    EXPECT_EQ(Std(value), "door");
}

TEST_F(ComboBoxDialog, TheButtonsConfirmAndCancel) {
    for (const int id : {wxID_OK, wxID_CANCEL}) {
        ModalDriver driver([&](wxDialog& dialog) {
            ComboOf(dialog)->SetValue("chosen");
            wxCommandEvent press(wxEVT_BUTTON, id);
            wxWindow* button = dialog.FindWindow(id);
            // A failed assertion leaves only this callback, so the press is not sent and the test
            // itself goes on.
            ASSERT_NE(button, nullptr);
            press.SetEventObject(button);
            button->ProcessWindowEvent(press);
        });
        qvl_CUtilStr value("start");
        // With no choices at all, the typed text can still be confirmed.
        const bool confirmed = Run(value, {});
        EXPECT_FALSE(driver.GaveUp());
        EXPECT_EQ(confirmed, id == wxID_OK);
        EXPECT_EQ(Std(value), id == wxID_OK ? "chosen" : "start");
    }
}

TEST_F(ComboBoxDialog, AChoiceTakenFromTheListIsTheResult) {
    ModalDriver driver([&](wxDialog& dialog) {
        wxComboBox* combo = ComboOf(dialog);
        combo->SetSelection(1);
        wxUIActionSimulator().Char(WXK_RETURN);
    });
    qvl_CUtilStr value;
    EXPECT_TRUE(Run(value, {"first", "second"}));
    EXPECT_EQ(Std(value), "second");
}

// With completion: an Enter the completion does not take confirms the
// typed text, with its popup shown (nothing chosen in it) or not.
TEST_F(ComboBoxDialog, CompletingEnterConfirmsWhatIsTypedUnlessANameIsChosen) {
    struct Row {
        const char* typed;
        bool offered;  // the popup shows names for it
    };
    // Of the names below, none starts with "zz", while "al" begins both "alpha" and "alpine".
    for (const Row row : {Row{"zz", false}, Row{"al", true}}) {
        SCOPED_TRACE(row.typed);
        bool shown = false;
        ModalDriver driver([&](wxDialog& dialog) {
            wxComboBox* combo = ComboOf(dialog);
            // As a window manager activates a new dialog.
            dialog.Raise();
            Pump(100);
            wxUIActionSimulator sim;
            sim.Text(row.typed);
            // The simulated keys arrive through the event loop, so the whole text must be in the
            // combo before the popup is looked for.
            WaitFor([&] { return combo->GetValue() == row.typed; });
            shown = WaitFor([&] { return CompletionPopupShown(combo); }, row.offered ? 1000 : 300);
            sim.Char(WXK_RETURN);
        });
        qvl_CUtilStr value("");
        const qvl_CUtilArray<qvl_CUtilStr> array = MakeArray({"alpha", "alpine", "beta"});
        // The last argument, which Run leaves out, turns completion on.
        EXPECT_TRUE(qvl_CGuiUtilStdDlg::DoComboBoxDlg(frame, value, array, qvl_CUtilStr("T"),
                                                      qvl_CUtilStr("P"), true));
        EXPECT_FALSE(driver.GaveUp()) << "Enter ended the dialog";
        EXPECT_EQ(shown, row.offered);
        // For "al" the result must stay "al" and not become "alpha", although the popup offered
        // it.
        EXPECT_EQ(Std(value), row.typed);
    }
}

}  // namespace
