// The window tests' main turns a toolkit assertion into a failure of the
// test that made it, instead of a modal dialog that hangs the run.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/listctrl.h>

#include "gui_test.h"

namespace {

TEST(ToolkitAssert, AnAssertionFailsTheTestAndTheTestGoesOn) {
    EXPECT_NONFATAL_FAILURE(wxFAIL_MSG("probe of the assert handler"),
                            "probe of the assert handler");
}

TEST(ToolkitAssert, AnAssertionInsideTheToolkitIsReportedWithItsCondition) {
    qvl_test::TestFrame* frame = new qvl_test::TestFrame();
    wxListCtrl* list = new wxListCtrl(frame->Panel(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxLC_REPORT | wxLC_VIRTUAL);
    static wxListCtrl* s_list;
    s_list = list;
    // Item 5 of an empty virtual list: the toolkit asserts.
    EXPECT_NONFATAL_FAILURE(s_list->SetItemState(5, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED),
                            "toolkit assertion");
    delete frame;
}

}  // namespace
