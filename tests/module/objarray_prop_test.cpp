// The "prop_objarray" component as the editor gets it from the module's
// supplier: its description, its controls, the load and the commit of the
// edited field, and its Dep and Own operations.
#include <gtest/gtest.h>

#include <memory>

#include <wx/stattext.h>

#include "alloc_counter.h"
#include "modal_answers.h"
#include "objarray_harness.h"
#include "quorvel/gui_util.h"

using namespace qvl_test;

namespace {

using Strs = std::vector<std::string>;

// Every test gets a fresh harness with its own component, so a test may replace the chunk, drop
// the owner or delete the frame without touching the next one. ObjArrayCommit reuses the same
// members for its table of cases.
class ObjArrayProp : public ::testing::Test {
protected:
    // Cross-casts from the component's main interface to its Own side, the one an inner control
    // reports to. It yields null when there is no component yet, and the callers don't check, so
    // h.prop must be set first.
    qvl_CGuiInterfOwn* PropOwn() const { return dynamic_cast<qvl_CGuiInterfOwn*>(h.prop.Get()); }

    ObjArrayHarness h;
    ModalAnswers modal;
};

// ---- description ----------------------------------------------------------

TEST_F(ObjArrayProp, ReadsTheKeysInOrderAndPreparesTheHelpRightAfterHelp) {
    h.prop = h.lib.Make("prop_objarray", &h.env.handler);
    // Sampled inside the hook, since the final count could not tell when the preparation ran. One
    // report at that moment means the missing "help" had been read and "label" had not.
    size_t reportsAtPrepare = 0;
    h.env.prepareHelp = [&](qvl_CUtilStr&, qvl_CUtilStr&) {
        reportsAtPrepare = h.env.handler.reports.size();
    };
    // Every required key missing: the extractor reports them as they are read.
    h.prop->PropInit(&h.env, ChunkBuilder().Info("empty.qvl").Str("colour", {"red"}).Build().Get());

    // The order matters: report i is compared with key i. With the unknown "colour" at the end, 6
    // + 1 = 7 reports are expected.
    const Strs required = {"help",
                           "label",
                           "field_path",
                           "select_field_path_actor",
                           "select_field_path_res",
                           "select_field_name_collect"};
    ASSERT_EQ(h.env.handler.reports.size(), required.size() + 1);
    for (size_t i = 0; i < required.size(); ++i) {
        // The quotes belong to the search: a bare field_path would also be found inside
        // "select_field_path_actor".
        EXPECT_NE(h.env.handler.reports[i].rendered.find('"' + required[i] + '"'),
                  std::string::npos)
            << "report " << i << ": " << h.env.handler.reports[i].rendered;
        EXPECT_EQ(h.env.handler.reports[i].Context(), "empty.qvl");
    }
    EXPECT_NE(h.env.handler.reports.back().rendered.find("colour"), std::string::npos)
        << "keys beyond the nine are reported last";
    EXPECT_EQ(h.env.CountCalls("EnvPrepareHelp"), 1);
    EXPECT_EQ(reportsAtPrepare, 1u) << "prepared right after \"help\" was read";
}

TEST_F(ObjArrayProp, ACompleteDescriptionIsReadWithoutReports) {
    h.CreateWith({"a"});
    EXPECT_TRUE(h.env.handler.reports.empty());
    ASSERT_EQ(h.env.helpPrepared.size(), 1u);
    EXPECT_EQ(h.env.helpPrepared[0].first, "Objects this one refers to");
    EXPECT_EQ(h.env.helpPrepared[0].second, "test:help");
}

TEST_F(ObjArrayProp, TheHelpButtonShowsWhatThePreparationMadeOfTheHelp) {
    // Set before CreateWith, because the help is prepared while the description is read. Both
    // strings come by reference, and what the hook leaves in them is what the button must show.
    h.env.prepareHelp = [](qvl_CUtilStr& text, qvl_CUtilStr& info) {
        text = "prepared text";
        info = "prepared info";
    };
    h.CreateWith({"a"});
    auto* help = dynamic_cast<qvl_CGuiUtilHelpButton*>(h.frame->Panel()->GetChildren()[0]);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(Std(help->GetHelpText()), "prepared text");
    EXPECT_EQ(Std(help->GetHelpInfo()), "prepared info");
}

// ---- controls -------------------------------------------------------------

TEST_F(ObjArrayProp, BuildsHelpButtonLabelAndListIntoTheSizer) {
    // Must exist before the controls are built, or their allocations would go uncounted and the
    // IsLiveObject checks below would fail.
    AllocCounter hooks;
    h.CreateWith({"a"});
    const wxWindowList& children = h.frame->Panel()->GetChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_NE(dynamic_cast<qvl_CGuiUtilHelpButton*>(children[0]), nullptr);
    auto* label = dynamic_cast<wxStaticText*>(children[1]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel(), "Targets");
    EXPECT_EQ(children[2], h.list);

    const wxSizerItemList& items = h.frame->Sizer()->GetChildren();
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->GetWindow(), children[i]);
        EXPECT_EQ(items[i]->GetProportion(), 0);
        EXPECT_EQ(items[i]->GetFlag(), wxALL);
        EXPECT_EQ(items[i]->GetBorder(), 2);
        EXPECT_TRUE(AllocCounter::IsLiveObject(children[i]))
            << "control " << i << " through the hooks";
    }
    EXPECT_EQ(h.list->GetSize(), wxSize(150, 100)) << "the component does not resize it";
}

// ---- load and commit ------------------------------------------------------

TEST_F(ObjArrayProp, LoadingWritesNothingAndTellsNobody) {
    h.CreateWith({"a", "b"});
    const std::string before = Dump(h.data.Get());
    // A second load of the same chunk, now over a filled list: filling the rows again must not be
    // taken for an edit and committed.
    h.prop->DepSetChunk(h.data.Get());
    EXPECT_EQ(Dump(h.data.Get()), before);
    EXPECT_EQ(h.Shown(), (Strs{"a", "b"}));
    EXPECT_EQ(h.owner.Kinds(), "");
}

TEST_F(ObjArrayProp, AMissingFieldLoadsAsAnEmptyListAndIsReportedOnlyWhenRequired) {
    for (bool required : {false, true}) {
        // A harness of its own for each round, so that reports and owner events of the optional
        // case can't leak into the required one.
        ObjArrayHarness local;
        local.Create(ObjArrayHarness::Desc(required), ChunkBuilder().Str("other", {"x"}).Build());
        EXPECT_EQ(local.list->GetItemCount(), 0);
        EXPECT_EQ(Dump(local.data.Get()), "other=[x]");
        EXPECT_EQ(local.env.handler.reports.empty(), !required) << "req " << required;
        if (required) {
            ASSERT_FALSE(local.env.handler.reports.empty());
            // The report points at the description, which demands the field, and not at the data
            // that lacks it.
            EXPECT_EQ(local.env.handler.reports[0].Context(), "desc.qvl:1:1");
        }
        EXPECT_EQ(local.owner.Kinds(), "");
    }
}

// One change under the commit rule: the field afterwards, "(missing)" when
// it was removed.
struct CommitCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    bool required;
    // An empty list is not the same as "(missing)": the field is then there, without strings.
    Strs before;  // {"(missing)"}: no field
    int id;       // on entry 0 selected, the clipboard holding {"p"}
    Strs after;
};

// Lets GoogleTest print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const CommitCase& c) { return os << c.name; }

// The flag matters only when the list ends up empty. Deleting "a" from {"a"} removes an optional
// field altogether but leaves a required one in place with no strings; in the other cases both
// kinds store the rows as they are.
const CommitCase kCommitCases[] = {
    {"optional_last_removed", false, {"a"}, CtxCmdDelete, {"(missing)"}},
    {"optional_added_to_missing", false, {"(missing)"}, CtxCmdPasteAfter, {"p"}},
    {"optional_one_of_two_removed", false, {"a", "b"}, CtxCmdDelete, {"b"}},
    {"optional_pasted", false, {"a"}, CtxCmdPasteAfter, {"a", "p"}},
    {"required_last_removed", true, {"a"}, CtxCmdDelete, {}},
    {"required_added_to_missing", true, {"(missing)"}, CtxCmdPasteAfter, {"p"}},
    {"required_added_to_empty", true, {}, CtxCmdPasteBefore, {"p"}},
    {"required_one_of_two_removed", true, {"a", "b"}, CtxCmdDelete, {"b"}},
};

// WithParamInterface and not TestWithParam, because ObjArrayProp already derives from
// ::testing::Test and a second Test base would make the class ambiguous.
class ObjArrayCommit : public ObjArrayProp, public ::testing::WithParamInterface<CommitCase> {};

TEST_P(ObjArrayCommit, WritesTheWholeFieldThenTellsTheOwner) {
    const CommitCase& c = GetParam();
    ChunkBuilder data;
    data.Str("before", {"x"});
    if (c.before != Strs{"(missing)"}) data.Strs("targets", c.before);
    data.Str("after", {"y"});
    h.Create(ObjArrayHarness::Desc(c.required), data.Build());
    // Cases that start missing or empty have no row to select, so their paste runs without a
    // selection.
    if (h.list->GetItemCount() > 0) h.Select({0});
    h.env.ClipPutStrings({"p"});
    std::vector<Strs> atModified;
    // Copies the field at each notification. Exactly one entry, equal to the final field, proves
    // both that the owner was told once and that the write came first.
    h.owner.onModified = [&](qvl_CGuiInterfDep*) { atModified.push_back(h.Field()); };

    EXPECT_TRUE(h.SendMenu(c.id));

    EXPECT_EQ(h.Field(), c.after);
    EXPECT_EQ(atModified, std::vector<Strs>{c.after}) << "written once, before the owner hears";
    EXPECT_EQ(h.owner.Kinds(), "modified,updated");
    for (const RecordingOwner::Event& e : h.owner.events) EXPECT_EQ(e.dep, h.PropDep());
    // The neighbours on both sides must survive, also when the field between them is removed or
    // newly created.
    EXPECT_NE(h.data->FindField("before"), nullptr);
    EXPECT_NE(h.data->FindField("after"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, ObjArrayCommit, ::testing::ValuesIn(kCommitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ObjArrayProp, AFieldPathReachesIntoSubChunksAndIsCreatedThere) {
    // Spelled out because the path needs a slash: "links" is a field whose sub-chunk holds
    // "targets". The data starts empty, so the paste has to create both levels.
    h.Create(ChunkBuilder()
                 .Info("desc.qvl:1:1")
                 .Str("help", {""})
                 .Str("label", {"Targets"})
                 .Str("field_path", {"links/targets"})
                 .Str("select_field_path_actor", {"actor"})
                 .Str("select_field_path_res", {"res"})
                 .Str("select_field_name_collect", {"name"}),
             ChunkBuilder().Build());
    h.env.ClipPutStrings({"p", "q"});
    EXPECT_TRUE(h.SendMenu(CtxCmdPasteAfter));
    EXPECT_EQ(Dump(h.data.Get()), "links=[]{targets=[p,q]}");
}

// ---- Dep and Own ----------------------------------------------------------

TEST_F(ObjArrayProp, JumpsToTheFieldItEdits) {
    h.CreateWith({"a"});
    EXPECT_FALSE(h.prop->DepJumpToInfo(qvl_CUtilStr("test:actor")));
    EXPECT_TRUE(h.prop->DepJumpToInfo(qvl_CUtilStr("test:targets")));
    // Focus may arrive only after events are processed, and may land on a child window of the
    // list, so both are accepted while waiting.
    EXPECT_TRUE(WaitFor([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return focus && (focus == h.list || focus->GetParent() == h.list);
    }));

    h.data = ChunkBuilder().Str("other", {"x"}).Build();
    h.prop->DepSetChunk(h.data.Get());
    EXPECT_FALSE(h.prop->DepJumpToInfo(qvl_CUtilStr("test:targets"))) << "the field is missing";
}

TEST_F(ObjArrayProp, PassesChunkQuestionsToItsOwner) {
    h.CreateWith({"a"});
    h.owner.chunks["hero"] = ChunkBuilder().Str("res", {"hero.res"}).Build();
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> found = PropOwn()->OwnGetDepChunk(qvl_CUtilStr("hero"));
    // Compares pointers: the owner's own chunk must come back, not an equal copy.
    EXPECT_EQ(found.Get(), h.owner.chunks["hero"].Get());
    EXPECT_EQ(h.owner.chunkQueries, (Strs{"hero"}));
    h.prop->DepSetOwn(nullptr);
    EXPECT_TRUE(PropOwn()->OwnGetDepChunk(qvl_CUtilStr("hero")).IsNull());
}

TEST_F(ObjArrayProp, CallsBeforeTheWindowsAreHarmless) {
    h.prop = h.lib.Make("prop_objarray", &h.env.handler);
    h.data = ChunkBuilder().Str("targets", {"a"}).Build();
    // The calls run in a deliberately awkward order: a chunk before PropInit, then the
    // description, the owner and the chunk again, with no window ever created.
    h.prop->DepSetChunk(h.data.Get());
    h.prop->PropInit(&h.env, ObjArrayHarness::Desc().Build().Get());
    h.prop->DepSetOwn(&h.owner);
    h.prop->DepSetChunk(h.data.Get());
    EXPECT_FALSE(h.prop->DepJumpToInfo(qvl_CUtilStr("test:targets"))) << "no list to focus";
    // Stands in for a change reported by the list. The owner still hears it, but a list that
    // doesn't exist must not be taken for an empty one, which would lose "a".
    PropOwn()->OwnDepModified(h.PropDep());
    PropOwn()->OwnDepUpdated(h.PropDep());
    EXPECT_EQ(h.Field(), (Strs{"a"})) << "nothing to write, so nothing removed";
    EXPECT_EQ(h.owner.Kinds(), "modified,updated");
}

TEST_F(ObjArrayProp, ACommitBeforeAnyChunkWritesNowhere) {
    // The chunk pointer is null here. The edit still shows in the list and the owner is still
    // told; only the write has no destination.
    h.Create(ObjArrayHarness::Desc(), {});
    h.env.ClipPutStrings({"p"});
    EXPECT_TRUE(h.SendMenu(CtxCmdPasteAfter));
    EXPECT_EQ(h.Shown(), (Strs{"p"}));
    EXPECT_EQ(h.owner.Kinds(), "modified,updated");
}

TEST_F(ObjArrayProp, AnOwnerGoneFirstHearsNothingWhileChangesAreStillWritten) {
    auto owner = std::make_unique<RecordingOwner>();
    h.Create(ObjArrayHarness::Desc(), ChunkBuilder().Str("targets", {"a", "b"}).Build(), false);
    h.prop->DepSetOwn(owner.get());
    // The component was given a plain pointer to this owner and must have let go of it by now, or
    // the delete below would notify a destroyed object.
    owner.reset();
    h.Select({0});
    EXPECT_TRUE(h.SendMenu(CtxCmdDelete));
    EXPECT_EQ(h.Field(), (Strs{"b"}));
}

TEST_F(ObjArrayProp, WindowsDestroyedFirstLeaveAComponentThatDoesNoHarm) {
    h.CreateWith({"a"});
    // Deleting the frame destroys its child windows, the list among them, so the harness's
    // pointers are cleared as well.
    delete h.frame;
    h.frame = nullptr;
    h.list = nullptr;
    h.data = ChunkBuilder().Str("targets", {"x"}).Build();
    h.prop->DepSetChunk(h.data.Get());
    EXPECT_FALSE(h.prop->DepJumpToInfo(qvl_CUtilStr("test:targets")));
    // A commit now would have to read rows from the destroyed list; the new chunk must keep its
    // "x" instead.
    PropOwn()->OwnDepModified(h.PropDep());
    EXPECT_EQ(h.Field(), (Strs{"x"}));
}

}  // namespace
