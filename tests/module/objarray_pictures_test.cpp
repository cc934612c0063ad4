// Pictures of "prop_objarray" for the documentation: the list in a frame,
// and the host's real combo-box dialog that its new-entry command opens.
// Each is saved in a temporary folder and, when QVL_SCREENSHOT_DIR names a
// folder, copied there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <wx/combobox.h>
#include <wx/uiaction.h>

#include "modal_driver.h"
#include "objarray_harness.h"
#include "quorvel/gui_util.h"
#include "temp_tree.h"
#include "window_picture.h"

using namespace qvl_test;

namespace {

namespace fs = std::filesystem;

class ObjArrayPictures : public ::testing::Test {
protected:
    // Shown is not yet drawn: takes pictures until one shows the window.
    static bool Take(wxWindow* window, const fs::path& path) {
        return WaitFor([&] { return SaveWindowPicture(window, path) && PictureHasContent(path); });
    }

    static void Keep(const fs::path& path) {
        if (const char* keep = std::getenv("QVL_SCREENSHOT_DIR"))
            fs::copy_file(path, fs::path(keep) / path.filename(),
                          fs::copy_options::overwrite_existing);
    }

    TempTree folder{"qvl_objarray_pictures"};
    const fs::path dir = folder.Path();
    ObjArrayHarness h;
};

TEST_F(ObjArrayPictures, TheList) {
    h.CreateWith({"door_north", "door_south", "", "lamp_hall", "lever_2"});
    h.frame->SetClientSize(wxSize(360, 110));
    h.Select({1});
    h.frame->Settle();
    const fs::path path = dir / "prop_objarray.png";
    ASSERT_TRUE(Take(h.frame, path));
    Keep(path);
}

TEST_F(ObjArrayPictures, TheNewEntryDialog) {
    ASSERT_EQ(qvl_CGuiUtilStdDlg::s_comboBoxSeam, nullptr) << "the real dialog";
    h.env.texts = {{"dlg_newname_title", "New object"},
                   {"dlg_newname_text", "Name of the object:"}};
    h.CreateWith({"door_north", "door_south", "lamp_hall"});
    h.Select({1});
    const fs::path path = dir / "prop_objarray_dialog.png";
    std::string title;
    std::string start;
    bool taken = false;
    ModalDriver driver([&](wxDialog& dialog) {
        title = dialog.GetTitle().utf8_string();
        if (auto* combo = dynamic_cast<wxComboBox*>(dialog.FindWindow("qvl_combo_dialog_value")))
            start = combo->GetValue().utf8_string();
        taken = Take(&dialog, path);
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    EXPECT_TRUE(h.SendMenu(CtxCmdNewAfter));
    ASSERT_TRUE(driver.Acted());
    EXPECT_FALSE(driver.GaveUp()) << "Escape closed it";
    EXPECT_EQ(title, "New object");
    EXPECT_EQ(start, "door_south") << "starts from the selected entry";
    EXPECT_EQ(h.owner.Kinds(), "") << "cancelled: nothing changed";
    ASSERT_TRUE(taken);
    Keep(path);
}

}  // namespace
