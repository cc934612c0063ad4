#include "gui_test_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <wx/app.h>
#include <wx/debug.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/init.h>

namespace qvl_test {

namespace {

class qvl_CTestApp : public wxApp {
public:
    bool OnInit() override {
        wxInitAllImageHandlers();
        return true;
    }
};

// A toolkit assertion fails the running test where the toolkit would show
// a modal dialog that nobody under Xvfb answers, and the test goes on.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE_AT(file.utf8_string().c_str(), line)
        << "toolkit assertion \"" << cond.utf8_string() << "\" failed in " << func.utf8_string()
        << "(): " << msg.utf8_string();
}

bool OnlyListing(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return true;
    return false;
}

}  // namespace

int RunGuiTests(int argc, char** argv, const GuiTestRun& run) {
    // Asked before InitGoogleTest, which takes its own flags out of argv.
    const bool listing = OnlyListing(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listing) return RUN_ALL_TESTS();

    wxSetAssertHandler(FailOnAssert);
    wxApp::SetInstance(run.makeApp ? run.makeApp() : new qvl_CTestApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        fprintf(stderr, "cannot start the toolkit (is there an X display?)\n");
        return 1;
    }
    int rc = 0;
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        rc = RUN_ALL_TESTS();
    }
    if (run.beforeExit) run.beforeExit();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}

}  // namespace qvl_test
