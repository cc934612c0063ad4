// The README's host example (extracted into readme_snippet.cpp at build
// time), called the way its comment says: with a host's environment and
// owner, on a panel whose sizer has three columns. What it shows must be a
// working "prop_obj" editor on the data, and typing must reach the data.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "gui_test.h"
#include "host_doubles.h"
#include "quorvel/gui_interf.h"
#include "quorvel/util_snk.h"

// The README's function.
qvl_CUtilPtr<qvl_CGuiInterfProp> ShowObjField(const char* modulePath, qvl_CGuiInterfEnv& env,
                                              qvl_CGuiInterfOwn& owner, wxWindow* panel,
                                              qvl_CUtilSnkChunk* dataChunk);

namespace {

using qvl_test::Pump;
using qvl_test::WaitFor;

std::string FieldText(qvl_CUtilSnkChunk* chunk, const char* name) {
    const qvl_CUtilSnkField* field = chunk->FindField(name);
    return field && field->m_strs.GetCount() > 0 ? field->m_strs.RefAt(0).GetText() : "";
}

TEST(ReadmeSnippet, ShowsTheFieldInThreeColumnsAndTypingReachesTheData) {
    auto* frame = new qvl_test::TestFrame();
    wxPanel* panel = frame->Panel();
    // As the example asks: the panel's sizer has three columns.
    panel->SetSizer(new wxFlexGridSizer(3, 2, 4));
    qvl_doubles::Env env;
    qvl_doubles::Owner owner;
    const char kData[] = "opened_by lever_a;";
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data =
        qvl_CUtilSnkText::ReadText(&env.handler, "gate.qvl", kData, std::strlen(kData));

    qvl_CUtilPtr<qvl_CGuiInterfProp> prop =
        ShowObjField(QVL_MODULE_PATH, env, owner, panel, data.Get());
    ASSERT_TRUE(prop) << "no component from " << QVL_MODULE_PATH << ": " << env.handler.Summary();
    EXPECT_EQ(env.handler.reports.size(), 0u) << env.handler.Summary();
    EXPECT_EQ(panel->GetSizer()->GetItemCount(), 3u);
    frame->Settle();

    wxComboBox* combo = frame->Find<wxComboBox>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetValue(), "lever_a");
    combo->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == combo; }, 1000));
    combo->SetInsertionPointEnd();
    wxUIActionSimulator sim;
    sim.Text("b");
    ASSERT_TRUE(WaitFor([&] { return FieldText(data.Get(), "opened_by") == "lever_ab"; }))
        << "in the data: " << FieldText(data.Get(), "opened_by");
    Pump();
    EXPECT_EQ(owner.modified, 1);
    EXPECT_EQ(owner.order, "MU");

    // Put away as the host contract says: finish, detach, release, then the windows.
    prop->DepFinish();
    prop->DepSetOwn(nullptr);
    prop.Reset();
    delete frame;
}

}  // namespace
