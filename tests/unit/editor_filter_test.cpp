// The object list's filter without windows: each text typed, widened or
// replaced chooses the same rows as one plain pass over every object would,
// whether it looked at every object or only at the rows chosen before.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qvl_editor_filter.h"
#include "qvl_editor_project.h"
#include "recording_env.h"
#include "temp_tree.h"

namespace {

class EditorFilter : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Write("classes.qvl",
                   "Door { prop_obj { help \"h\"; label Key; field_path key; "
                   "select_field_path_actor a; select_field_path_res r; "
                   "select_field_name_collect n; }; };\n"
                   "lamp { prop_dispatch { help \"h\"; label S; field_path s; }; };\n");
        tree.Write("objects/a.qvl",
                   "object Front_DOOR Door;\n"
                   "object back_door Door;\n"
                   "object lamp_1 lamp;\n"
                   "object \"Tür_Ä\" lamp;\n"
                   "object doorman lamp;\n");
        std::string error;
        ASSERT_TRUE(project.Load(tree.Path(), &handler, error)) << error;
        ASSERT_EQ(project.ObjectCount(), 5u);
    }

    // The rows a plain pass gives: the objects whose name or class holds
    // text, ASCII letters in either case.
    std::vector<std::size_t> Plain(const std::string& text) const {
        std::vector<std::size_t> rows;
        const auto lower = [](std::string s) {
            for (char& c : s)
                if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            return s;
        };
        for (std::size_t i = 0; i < project.ObjectCount(); ++i) {
            const qvl_CEditorObject& o = project.ObjectAt(i);
            if (lower(o.name).find(lower(text)) != std::string::npos ||
                lower(o.className).find(lower(text)) != std::string::npos)
                rows.push_back(i);
        }
        return rows;
    }
    static std::vector<std::size_t> Rows(const qvl_CEditorObjectFilter& filter,
                                         const qvl_CEditorProject& project) {
        std::vector<std::size_t> rows;
        for (std::size_t row = 0; row < filter.RowCount(project); ++row)
            rows.push_back(filter.ObjectAtRow(row));
        return rows;
    }

    qvl_test::TempTree tree{"qvl_filter"};
    qvl_test::RecordingHandler handler;
    qvl_CEditorProject project;
};

TEST_F(EditorFilter, EveryTextChoosesWhatAPlainPassChooses) {
    // Typed on, widened, replaced, emptied: each step after the one before.
    const char* const steps[] = {"d", "do", "DOO", "door",  "door_", "doo", "", "lamp",
                                 "L", "ü",  "Ü",   "tür_ä", "Tür_Ä", "x",   "", "_"};
    qvl_CEditorObjectFilter filter;
    for (const char* text : steps) {
        SCOPED_TRACE(text);
        filter.Apply(project, text);
        EXPECT_EQ(Rows(filter, project), Plain(text));
        EXPECT_EQ(filter.IsActive(), std::string(text) != "");
        // Every object finds its row, and only a shown one has one.
        const std::vector<std::size_t> rows = Rows(filter, project);
        for (std::size_t i = 0; i < project.ObjectCount(); ++i) {
            const long row = filter.RowOfObject(i);
            const auto at = std::find(rows.begin(), rows.end(), i);
            EXPECT_EQ(row, at == rows.end() ? -1 : long(at - rows.begin())) << i;
        }
    }
}

TEST_F(EditorFilter, TheClassMatchesAsTheNameDoesAndOtherLettersOnlyAsTyped) {
    qvl_CEditorObjectFilter filter;
    filter.Apply(project, "DOOR");
    // Front_DOOR, back_door and doorman by name, the first two by class too.
    EXPECT_EQ(filter.RowCount(project), 3u);
    filter.Apply(project, "lam");
    EXPECT_EQ(filter.RowCount(project), 3u) << "lamp_1 by name, Tür_Ä and doorman by class";
    filter.Apply(project, "tür_ä");
    EXPECT_EQ(filter.RowCount(project), 0u) << "Ä is not folded";
    filter.Apply(project, "tÜr");
    EXPECT_EQ(filter.RowCount(project), 0u);
    filter.Apply(project, "TüR");
    EXPECT_EQ(filter.RowCount(project), 1u);
}

}  // namespace
