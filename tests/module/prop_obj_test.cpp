// "prop_obj" made by the loaded module's supplier, on real windows: typing
// and focus reach the combo as the toolkit delivers them, candidates come
// from real resource files in a temporary folder.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "alloc_counter.h"
#include "chunk_util.h"
#include "combo_model_watch.h"
#include "combo_popup.h"
#include "gui_test.h"
#include "module_lib.h"
#include "prop_harness.h"
#include "quorvel/gui_util.h"
#include "recording_env.h"
#include "temp_tree.h"
#include "window_picture.h"

namespace {

using namespace qvl_test;

// The description used unless a test says otherwise: the edited field is
// "target"; the actor's name is in "actor", its resource's name in "res",
// candidates are the values of every "name" field of the resource file.
ChunkBuilder Desc(bool required = false, const char* def = "none") {
    ChunkBuilder desc;
    desc.Info("desc.qvl:1:1")
        .Str("help", {"The object this one points at"})
        .Str("label", {"Target"})
        .Str("field_path", {"target"})
        .Str("req", {required ? "true" : "false"})
        .Str("default", {def})
        .Str("select_field_path_actor", {"actor"})
        .Str("select_field_path_res", {"res"})
        .Str("select_field_name_collect", {"name"});
    return desc;
}

// Edited data naming the actor "hero", with the target field when given.
qvl_CUtilPtr<qvl_CUtilSnkChunk> Data(const char* target = nullptr) {
    ChunkBuilder data;
    data.Str("actor", {"hero"});
    if (target) data.Str("target", {target}, "data.qvl:2:1");
    return data.Build();
}

std::string Text(const wxComboBox* combo) { return combo->GetValue().utf8_string(); }

std::vector<std::string> Items(const wxComboBox* combo) {
    std::vector<std::string> out;
    for (unsigned int i = 0; i < combo->GetCount(); ++i)
        out.push_back(combo->GetString(i).utf8_string());
    return out;
}

class PropObjTest : public ::testing::Test, protected PropHarness {
protected:
    PropObjTest() : PropHarness("prop_obj") {}

    void SetUp() override {
        folder = std::make_unique<TempTree>("qvl_prop_obj");
        dir = folder->Path();
        NewFrame();
        // Somewhere else for the focus to be.
        elsewhere = new wxTextCtrl(frame->Panel(), wxID_ANY, "elsewhere");
        frame->Sizer()->Add(elsewhere, 0, wxALL, 2);
    }

    void TearDown() override {
        Close();
        folder.reset();
    }

    // Makes the component through the supplier and runs PropInit and
    // PropCreateWindow; the owner and the chunk are the test's to set.
    void Build(const ChunkBuilder& desc = Desc()) { Build(desc.Build()); }
    void Build(const qvl_CUtilPtr<qvl_CUtilSnkChunk>& desc) {
        ASSERT_TRUE(PropHarness::Build(env, desc));
        combo = FindCombo();
        ASSERT_NE(combo, nullptr);
    }

    // Build, then the owner and the chunk, as the editor does.
    void Open(const qvl_CUtilPtr<qvl_CUtilSnkChunk>& chunk, const ChunkBuilder& desc = Desc()) {
        Open(chunk, desc.Build());
    }
    void Open(const qvl_CUtilPtr<qvl_CUtilSnkChunk>& chunk,
              const qvl_CUtilPtr<qvl_CUtilSnkChunk>& desc) {
        Build(desc);
        Attach(owner.get(), chunk);
        Pump();
    }

    wxComboBox* FindCombo() const { return frame->Find<wxComboBox>(); }

    // The actor "hero" names the resource "hero_res", whose file is
    // resource.qvl in the temporary folder, holding text.
    void Resource(const std::string& text) {
        owner->chunks["hero"] = ChunkBuilder().Str("res", {"hero_res"}).Build();
        env.lookup["conv:hero_res"] = dir + "/resource.qvl";
        std::ofstream(dir + "/resource.qvl", std::ios::binary | std::ios::trunc) << text;
    }

    // A real focus change: away from the combo, then onto it. Where the X
    // server does not deliver it, the focus event goes through the combo's
    // own event processing, as the toolkit would send it.
    void FocusCombo() {
        elsewhere->SetFocus();
        WaitFor([&] { return wxWindow::FindFocus() == elsewhere; }, 1000);
        combo->SetFocus();
        if (WaitFor([&] { return wxWindow::FindFocus() == combo; }, 1000)) {
            Pump();
            return;
        }
        wxFocusEvent event(wxEVT_SET_FOCUS, combo->GetId());
        event.SetEventObject(combo);
        combo->ProcessWindowEvent(event);
        Pump();
    }

    // Types text with real key presses into the focused combo.
    void Type(const char* text) {
        if (wxWindow::FindFocus() != combo) FocusCombo();
        wxUIActionSimulator sim;
        const std::string before = Text(combo);
        sim.Text(text);
        ASSERT_TRUE(WaitFor([&] { return Text(combo) == before + text; }))
            << "typed text did not arrive: " << Text(combo);
        Pump();
    }

    // Sets the text of the native control; the toolkit sends wxEVT_TEXT.
    void SetText(const char* text) { combo->SetValue(wxString::FromUTF8(text)); }

    qvl_CGuiInterfDep* PropDep() const { return prop.Get(); }

    RecordingEnv env;
    std::unique_ptr<RecordingOwner> owner = std::make_unique<RecordingOwner>();
    std::unique_ptr<TempTree> folder;
    std::string dir;
    wxTextCtrl* elsewhere = nullptr;
    wxComboBox* combo = nullptr;
};

// ---- the commit rule ------------------------------------------------------

TEST_F(PropObjTest, CommitRuleRemovesOrWritesTheField) {
    struct Row {
        bool required;
        const char* def;
        const char* start;  // the field's value before, or null without it
        const char* text;   // what the combo's text becomes
        const char* after;  // Dump of the edited chunk afterwards
    };
    const Row rows[] = {
        // Not required: the default removes the field, anything else sets it.
        {false, "", "old", "", "actor=[hero]"},
        {false, "", nullptr, "abc", "actor=[hero]; target=[abc]"},
        {false, "none", "old", "none", "actor=[hero]"},
        {false, "none", "old", "other", "actor=[hero]; target=[other]"},
        {false, "none", "old", "", "actor=[hero]; target=[]"},
        {false, "none", nullptr, "none", "actor=[hero]"},
        // Required: the field is never removed; the default is a value.
        {true, "none", "old", "none", "actor=[hero]; target=[none]"},
        {true, "", "old", "", "actor=[hero]; target=[]"},
        {true, "none", nullptr, "x", "actor=[hero]; target=[x]"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string("req=") + (row.required ? "true" : "false") + " default=\"" +
                     row.def + "\" start=" + (row.start ? row.start : "(missing)") + " text=\"" +
                     row.text + "\"");
        TearDown();
        SetUp();
        owner = std::make_unique<RecordingOwner>();
        Open(Data(row.start), Desc(row.required, row.def));
        // Start from a text other than the one to set, so that it changes.
        SetText("something else");
        owner->Clear();

        SetText(row.text);
        EXPECT_EQ(Dump(data.Get()), row.after);
        EXPECT_EQ(owner->Kinds(), "modified,updated");
        for (const RecordingOwner::Event& e : owner->events) EXPECT_EQ(e.dep, PropDep());
    }
}

TEST_F(PropObjTest, EachKeystrokeWritesThenNotifiesModifiedThenUpdated) {
    Open(Data(), Desc(false, ""));
    ASSERT_EQ(Text(combo), "");
    std::vector<std::string> seenAtModified;
    owner->onModified = [&](qvl_CGuiInterfDep*) { seenAtModified.push_back(Dump(data.Get())); };

    Type("ab");
    EXPECT_EQ(owner->Kinds(), "modified,updated,modified,updated");
    for (const RecordingOwner::Event& e : owner->events) EXPECT_EQ(e.dep, PropDep());
    // The data was written before each notification.
    EXPECT_EQ(seenAtModified,
              (std::vector<std::string>{"actor=[hero]; target=[a]", "actor=[hero]; target=[ab]"}));
}

// ---- loading --------------------------------------------------------------

TEST_F(PropObjTest, LoadShowsTheFieldOrTheDefaultWithoutWritingOrNotifying) {
    struct Row {
        const char* start;
        const char* shown;
    };
    for (const Row& row : {Row{"villain", "villain"}, Row{nullptr, "none"}}) {
        SCOPED_TRACE(row.start ? row.start : "(missing)");
        TearDown();
        SetUp();
        owner = std::make_unique<RecordingOwner>();
        Build();
        prop->DepSetOwn(owner.get());
        data = Data(row.start);
        const std::string before = Dump(data.Get());
        prop->DepSetChunk(data.Get());
        Pump();
        EXPECT_EQ(Text(combo), row.shown);
        EXPECT_EQ(Dump(data.Get()), before);
        EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
        EXPECT_TRUE(env.handler.reports.empty());
    }
}

TEST_F(PropObjTest, EveryNewChunkIsLoadedAndAMissingRequiredFieldIsReported) {
    Open(Data("first"), Desc(true, "none"));
    EXPECT_EQ(Text(combo), "first");

    const qvl_CUtilPtr<qvl_CUtilSnkChunk> second = Data();
    prop->DepSetChunk(second.Get());
    Pump();
    EXPECT_EQ(Text(combo), "none");
    EXPECT_EQ(Dump(second.Get()), "actor=[hero]");
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
    ASSERT_EQ(env.handler.Count("util/snk/access.missing_field"), 1);
    EXPECT_EQ(env.handler.reports.back().Context(), "desc.qvl:1:1");

    // Typing now writes into the second chunk, not the first.
    SetText("x");
    EXPECT_EQ(Dump(second.Get()), "actor=[hero]; target=[x]");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[first]");
}

// ---- candidates -----------------------------------------------------------

TEST_F(PropObjTest, FocusOffersSortedCandidatesKeepingTheText) {
    Resource(
        "name delta ;\n"
        "group { name \"alpha\" ; inner { name charlie ; } ; } ;\n"
        "name alpha ;\n"
        "other bravo ;\n");
    Open(Data("bravo"));

    FocusCombo();
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"alpha", "alpha", "charlie", "delta"}));
    EXPECT_EQ(Text(combo), "bravo");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[bravo]");
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
    // The chain: actor through the owner, resource file through the environment.
    EXPECT_EQ(owner->chunkQueries, std::vector<std::string>{"hero"});
    EXPECT_EQ(env.CountCalls("EnvResNameConv(hero_res)"), 1);
    EXPECT_EQ(env.CountCalls("EnvResFileLookup(conv:hero_res)"), 1);
}

TEST_F(PropObjTest, FocusUpdatesTheListInPlace) {
    Resource("name a ; name b ; name c ; name d ;\n");
    Open(Data("b"));
    FocusCombo();
    ASSERT_EQ(Items(combo), (std::vector<std::string>{"a", "b", "c", "d"}));

    ComboModelWatch watch(combo);
    ASSERT_TRUE(watch.Attached());

    // Unchanged candidates: no item is touched.
    FocusCombo();
    EXPECT_EQ(watch.Text(), "");
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"a", "b", "c", "d"}));

    // One item differs and one is new: only those two are touched.
    Resource("name a ; name bx ; name c ; name d ; name e ;\n");
    watch.Clear();
    FocusCombo();
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"a", "bx", "c", "d", "e"}));
    for (const ComboModelWatch::Change& c : watch.Changes()) {
        SCOPED_TRACE(watch.Text());
        EXPECT_TRUE(c.index == 1 || c.index == 4);
        if (c.index == 1) {
            EXPECT_EQ(c.kind, "changed");
        }
    }
    EXPECT_NE(watch.Text().find("inserted@4"), std::string::npos) << watch.Text();
    EXPECT_NE(watch.Text().find("changed@1"), std::string::npos) << watch.Text();

    // Fewer candidates: the surplus goes from the end, the rest stays.
    Resource("name a ; name bx ;\n");
    watch.Clear();
    FocusCombo();
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"a", "bx"}));
    EXPECT_EQ(watch.Text(), "deleted@4,deleted@3,deleted@2");
    EXPECT_EQ(Text(combo), "b");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[b]");
}

TEST_F(PropObjTest, AListChangedFromOutsideIsBroughtBackToTheCandidates) {
    Resource("name a ; name b ; name c ;\n");
    Open(Data("b"));
    FocusCombo();
    ASSERT_EQ(Items(combo), (std::vector<std::string>{"a", "b", "c"}));

    // Items the combo did not write: the next focus finds them all the same.
    combo->Append("stray");
    FocusCombo();
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"a", "b", "c"}));

    combo->Delete(0);
    combo->Insert("first", 0);
    combo->Delete(2);
    FocusCombo();
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Text(combo), "b");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[b]");
}

TEST_F(PropObjTest, RewritingTheItemTheTextCameFromKeepsTheStoredValue) {
    Resource("name a ; name b ; name c ;\n");
    Open(Data("a"));
    FocusCombo();
    SetText("b");
    ASSERT_EQ(Dump(data.Get()), "actor=[hero]; target=[b]");
    // The user's pick of item 1 makes it the native control's active item;
    // rewriting that item then rewrites the text too.
    combo->SetSelection(1);
    Resource("name a ; name bb ; name c ;\n");

    FocusCombo();
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"a", "bb", "c"}));
    EXPECT_EQ(Text(combo), "b");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[b]");
}

TEST_F(PropObjTest, AFocusWithoutCandidatesEmptiesTheListAndKeepsTheText) {
    Resource("name a ; name b ;\n");
    Open(Data("b"));
    FocusCombo();
    ASSERT_EQ(Items(combo).size(), 2u);

    owner->chunks.clear();  // the actor no longer resolves
    FocusCombo();
    EXPECT_TRUE(Items(combo).empty());
    EXPECT_EQ(Text(combo), "b");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[b]");
}

// ---- names checked ("mark_unknown") ----------------------------------------

struct MarkCase {
    const char* what;
    const char* key;  // the value of "mark_unknown", or none
    bool marks;
};
void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.what; }

class PropObjMarks : public PropObjTest, public ::testing::WithParamInterface<MarkCase> {
protected:
    ChunkBuilder MarkDesc() const {
        ChunkBuilder desc = Desc(false, "");
        if (GetParam().key) desc.Str("mark_unknown", {GetParam().key});
        return desc;
    }
    bool DrawnMarked() const { return combo->GetForegroundColour() == *wxRED; }
    std::string Tip() const { return combo->GetToolTipText().utf8_string(); }
    // Real key presses of one key.
    void Press(int key, int modifiers = wxMOD_NONE, const char* expect = nullptr) {
        wxUIActionSimulator().Char(key, modifiers);
        if (expect) {
            ASSERT_TRUE(WaitFor([&] { return Text(combo) == expect; })) << Text(combo);
        }
        Pump();
    }
};

TEST_P(PropObjMarks, AValueNotAmongTheCandidatesIsMarkedAsTypedAndLeftAsItIs) {
    const bool on = GetParam().marks;
    Resource("name alpha ; group { name zeta ; inner { name alpha ; } ; } ; name mid ;\n");
    Open(Data("alph"), MarkDesc());
    ASSERT_TRUE(env.handler.reports.empty()) << env.handler.reports[0].rendered;
    // Checked as the chunk is shown, before any focus; only then collected.
    EXPECT_EQ(env.CountCalls("EnvResFileLookup(conv:hero_res)"), on ? 1 : 0);
    EXPECT_EQ(DrawnMarked(), on);
    EXPECT_EQ(Tip(), on ? "\"alph\" is not among the 3 names of the resource \"hero_res\"." : "");
    EXPECT_TRUE(owner->events.empty()) << "a mark is no edit: " << owner->Kinds();

    // Each keystroke is written as always, and the mark follows it. (The
    // focus selects the text; End puts the caret behind it.)
    FocusCombo();
    Press(WXK_END);
    Type("a");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[alpha]");
    EXPECT_FALSE(DrawnMarked());
    EXPECT_EQ(Tip(), "");
    Type("x");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[alphax]");
    EXPECT_EQ(DrawnMarked(), on);
    EXPECT_EQ(Tip(), on ? "\"alphax\" is not among the 3 names of the resource \"hero_res\"." : "");
    Press(WXK_BACK, wxMOD_NONE, "alpha");
    EXPECT_FALSE(DrawnMarked()) << "corrected";
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[alpha]");
    // An empty value is no reference at all: not marked.
    Press('A', wxMOD_CONTROL);
    Press(WXK_BACK, wxMOD_NONE, "");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]");
    EXPECT_FALSE(DrawnMarked());

    // Every new chunk is checked as it is shown.
    Attach(owner.get(), Data("ghost"));
    Pump();
    EXPECT_EQ(DrawnMarked(), on);
    Attach(owner.get(), Data("mid"));
    Pump();
    EXPECT_FALSE(DrawnMarked());
    // An actor that reaches no resource has no names to be among.
    data = ChunkBuilder().Str("actor", {"stranger"}).Str("target", {"mid"}).Build();
    prop->DepSetChunk(data.Get());
    Pump();
    EXPECT_EQ(DrawnMarked(), on);
    EXPECT_EQ(Tip(), on ? "\"mid\" is not among the names of a resource: none is reached from "
                          "this object."
                        : "");
    EXPECT_EQ(Dump(data.Get()), "actor=[stranger]; target=[mid]");
}

INSTANTIATE_TEST_SUITE_P(Key, PropObjMarks,
                         ::testing::Values(MarkCase{"absent", nullptr, false},
                                           MarkCase{"off", "false", false},
                                           MarkCase{"on", "true", true}),
                         [](const ::testing::TestParamInfo<MarkCase>& info) {
                             return std::string(info.param.what);
                         });

// ---- owner ----------------------------------------------------------------

TEST_F(PropObjTest, WithoutAnOwnerEditsAreWrittenAndNoCandidatesOffered) {
    Resource("name a ;\n");
    Build();
    data = Data();
    prop->DepSetChunk(data.Get());

    SetText("free");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[free]");
    FocusCombo();
    EXPECT_TRUE(Items(combo).empty());
    EXPECT_TRUE(owner->chunkQueries.empty());
    EXPECT_TRUE(owner->events.empty());
}

TEST_F(PropObjTest, ADestroyedOwnerReadsAsAbsent) {
    Resource("name a ; name b ;\n");
    Open(Data("a"));
    FocusCombo();
    ASSERT_EQ(Items(combo).size(), 2u);

    owner.reset();
    SetText("after");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[after]");
    FocusCombo();
    EXPECT_TRUE(Items(combo).empty());
    EXPECT_EQ(Text(combo), "after");
}

TEST_F(PropObjTest, AnEnvironmentGoneFirstLeavesEditingWorking) {
    Resource("name a ; name b ;\n");
    auto early = std::make_unique<RecordingEnv>();
    early->lookup = env.lookup;
    prop = lib.Make("prop_obj", &early->handler);
    ASSERT_TRUE(prop);
    prop->PropInit(early.get(), Desc().Build().Get());
    prop->PropCreateWindow(frame->Panel(), frame->Sizer());
    frame->Settle();
    combo = FindCombo();
    ASSERT_NE(combo, nullptr);
    prop->DepSetOwn(owner.get());
    data = Data("a");
    prop->DepSetChunk(data.Get());
    early.reset();

    SetText("b");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[b]");
    EXPECT_EQ(owner->Kinds(), "modified,updated");
    // No way to the resource file: no candidates, the text stays.
    FocusCombo();
    EXPECT_TRUE(Items(combo).empty());
    EXPECT_EQ(Text(combo), "b");
    // Loading goes on too: a missing field shows the default.
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> next = Data();
    prop->DepSetChunk(next.Get());
    EXPECT_EQ(Text(combo), "none");
}

// ---- jumping to an info ---------------------------------------------------

TEST_F(PropObjTest, JumpToInfoFocusesTheComboOnlyForTheFieldsInfo) {
    Resource("name a ;\n");
    Open(Data("a"));
    elsewhere->SetFocus();
    WaitFor([&] { return wxWindow::FindFocus() == elsewhere; });

    EXPECT_FALSE(prop->DepJumpToInfo(qvl_CUtilStr("data.qvl:9:1")));
    EXPECT_FALSE(prop->DepJumpToInfo(qvl_CUtilStr("test:actor")));
    Pump();
    EXPECT_NE(wxWindow::FindFocus(), combo);
    EXPECT_TRUE(Items(combo).empty());

    EXPECT_TRUE(prop->DepJumpToInfo(qvl_CUtilStr("data.qvl:2:1")));
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == combo; }));
    // The focus brought the candidates.
    EXPECT_TRUE(WaitFor([&] { return Items(combo) == std::vector<std::string>{"a"}; }));
}

TEST_F(PropObjTest, JumpToInfoWithoutTheFieldAnswersFalse) {
    Open(Data());
    EXPECT_FALSE(prop->DepJumpToInfo(qvl_CUtilStr("data.qvl:2:1")));
    // A field made by an edit has no info of its own; an empty info points
    // at nothing.
    SetText("made");
    ASSERT_EQ(Dump(data.Get()), "actor=[hero]; target=[made]");
    EXPECT_FALSE(prop->DepJumpToInfo(qvl_CUtilStr()));
}

// ---- the description ------------------------------------------------------

TEST_F(PropObjTest, KeysAreReadInOrderWithHelpPreparedRightAfterHelp) {
    size_t reportsAtPrepare = 0;
    env.prepareHelp = [&](qvl_CUtilStr& text, qvl_CUtilStr& info) {
        reportsAtPrepare = env.handler.reports.size();
        text = qvl_CUtilStr("prepared help");
        info = qvl_CUtilStr("help.qvl:1:1");
    };
    // Every key missing: the required ones are reported in reading order.
    Build(ChunkBuilder().Info("empty.qvl:1:1"));
    std::vector<std::string> missing;
    for (const Report& r : env.handler.reports) {
        EXPECT_EQ(r.id, "util/snk/extract.missing_key");
        EXPECT_EQ(r.Context(), "empty.qvl:1:1");
        missing.push_back(r.infos.size() > 1 ? r.infos[1] : "");
    }
    EXPECT_EQ(missing,
              (std::vector<std::string>{"help", "label", "field_path", "select_field_path_actor",
                                        "select_field_path_res", "select_field_name_collect"}));
    EXPECT_EQ(env.CountCalls("EnvPrepareHelp"), 1);
    EXPECT_EQ(reportsAtPrepare, 1u);  // after "help", before "label"
    ASSERT_EQ(env.helpPrepared.size(), 1u);
    EXPECT_EQ(env.helpPrepared[0], std::make_pair(std::string(), std::string("empty.qvl:1:1")));

    // The help button shows what the environment prepared.
    qvl_CGuiUtilHelpButton* help = frame->Find<qvl_CGuiUtilHelpButton>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(Std(help->GetHelpText()), "prepared help");
    EXPECT_EQ(Std(help->GetHelpInfo()), "help.qvl:1:1");
}

TEST_F(PropObjTest, TheHelpButtonShowsTheHelpWhenPressed) {
    Open(Data("a"));
    qvl_CGuiUtilHelpButton* help = frame->Find<qvl_CGuiUtilHelpButton>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetLabel(), "?");
    EXPECT_EQ(help->GetToolTipText(), "The object this one points at");

    wxUIActionSimulator sim;
    sim.MouseMove(help->ClientToScreen(wxPoint(help->GetSize().x / 2, help->GetSize().y / 2)));
    Pump();
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return !env.helpShown.empty(); }));
    EXPECT_EQ(env.helpShown, std::vector<std::string>{"The object this one points at"});
    // Pressing it is no edit.
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[a]");
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
}

TEST_F(PropObjTest, DescriptionProblemsAreReportedAndTheEditorStillWorks) {
    ChunkBuilder desc;
    desc.Info("desc.qvl:1:1")
        .Str("help", {"h"})
        .Str("field_path", {"target"})
        .Str("colour", {"red"}, "desc.qvl:4:1")
        .Str("select_field_path_actor", {"actor"})
        .Str("select_field_path_res", {"res"})
        .Str("select_field_name_collect", {"name"});
    Open(Data("a"), desc);

    ASSERT_EQ(env.handler.Count("util/snk/extract.missing_key"), 1);
    ASSERT_EQ(env.handler.Count("util/snk/extract.unknown_key"), 1);
    EXPECT_EQ(env.handler.CountText("\"label\""), 1);
    EXPECT_EQ(env.handler.CountText("\"colour\""), 1);
    for (const Report& r : env.handler.reports)
        if (r.id == "util/snk/extract.unknown_key") {
            EXPECT_EQ(r.Context(), "desc.qvl:4:1");
        }

    // Built all the same: help button, an empty label, the combo; editing works.
    EXPECT_EQ(frame->Panel()->GetChildren().size(), 4u);  // and the test's own text control
    EXPECT_EQ(Text(combo), "a");
    SetText("b");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[b]");
    EXPECT_EQ(owner->Kinds(), "modified,updated");
}

// ---- windows and allocation -----------------------------------------------

TEST_F(PropObjTest, ControlsAreLaidOutAndMadeThroughTheAllocationHooks) {
    AllocCounter counter;
    Open(Data("a"));
    ASSERT_TRUE(AllocCounter::IsLiveObject(dynamic_cast<void*>(prop.Get())));

    // Help button, label, combo, in that order, after the test's own control.
    const wxSizerItemList& items = frame->Sizer()->GetChildren();
    ASSERT_EQ(items.size(), 4u);
    std::vector<wxWindow*> made;
    for (auto it = std::next(items.begin()); it != items.end(); ++it) {
        const wxSizerItem* item = *it;
        EXPECT_EQ(item->GetProportion(), 0);
        EXPECT_EQ(item->GetFlag(), wxALL | wxALIGN_CENTER_VERTICAL);
        EXPECT_EQ(item->GetBorder(), 2);
        made.push_back(item->GetWindow());
    }
    ASSERT_EQ(made.size(), 3u);
    EXPECT_NE(dynamic_cast<qvl_CGuiUtilHelpButton*>(made[0]), nullptr);
    auto* label = dynamic_cast<wxStaticText*>(made[1]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetLabel(), "Target");
    EXPECT_EQ(made[2], combo);
    std::vector<void*> storage;
    for (wxWindow* w : made) {
        EXPECT_EQ(w->GetParent(), frame->Panel());
        storage.push_back(dynamic_cast<void*>(w));
        EXPECT_TRUE(AllocCounter::IsLiveObject(storage.back()))
            << wxString(w->GetClassInfo()->GetClassName()).utf8_string();
    }
    // Twice the width a combo box starts with; the layout keeps it.
    int plainWidth = 0;
    {
        wxComboBox plain(frame->Panel(), wxID_ANY);
        plainWidth = plain.GetSize().x;
    }
    EXPECT_EQ(combo->GetSize().x, 2 * plainWidth);
    EXPECT_EQ(combo->GetSize().y, combo->GetBestSize().y);

    // The parent destroys them, through the hooks again.
    const int64_t live = counter.Counts().LiveObjects();
    delete frame;
    frame = nullptr;
    for (void* p : storage) EXPECT_FALSE(AllocCounter::IsLiveObject(p));
    EXPECT_LE(counter.Counts().LiveObjects(), live - 3);
    prop.Reset();
    frame = new TestFrame();  // for TearDown
}

// ---- what comes before, and after, the windows ------------------------------

TEST_F(PropObjTest, CallsBeforeTheWindowsDoNoHarm) {
    prop = lib.Make("prop_obj", &env.handler);
    ASSERT_TRUE(prop);
    prop->PropInit(&env, Desc().Build().Get());
    prop->DepSetOwn(owner.get());
    data = Data("early");
    prop->DepSetChunk(data.Get());
    EXPECT_FALSE(prop->DepJumpToInfo(qvl_CUtilStr("data.qvl:2:1")));
    auto* own = dynamic_cast<qvl_CGuiInterfOwn*>(prop.Get());
    ASSERT_NE(own, nullptr);
    // A commit without a combo has no value to write; it is passed on.
    own->OwnDepModified(nullptr);
    own->OwnDepUpdated(nullptr);
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[early]");
    EXPECT_EQ(owner->Kinds(), "modified,updated");
    owner->Clear();

    // The chunk set before is shown once the windows exist.
    prop->PropCreateWindow(frame->Panel(), frame->Sizer());
    frame->Settle();
    combo = FindCombo();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(Text(combo), "early");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[early]");
    EXPECT_TRUE(owner->events.empty());
}

TEST_F(PropObjTest, TypingWithoutAChunkWritesNothing) {
    Build();
    prop->DepSetOwn(owner.get());
    SetText("lost");
    // Nowhere to write; the owner still hears of the edit.
    EXPECT_EQ(owner->Kinds(), "modified,updated");

    data = Data();
    prop->DepSetChunk(data.Get());
    EXPECT_EQ(Text(combo), "none");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]");
    // Once the editor shows nothing again, the chunk it showed is left alone.
    prop->DepSetChunk(nullptr);
    SetText("again");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]");
}

TEST_F(PropObjTest, CallsAfterTheParentDestroyedTheWindowsDoNoHarm) {
    Open(Data("a"));
    delete frame;
    frame = nullptr;

    const qvl_CUtilPtr<qvl_CUtilSnkChunk> next = Data("b");
    prop->DepSetChunk(next.Get());
    EXPECT_FALSE(prop->DepJumpToInfo(qvl_CUtilStr("data.qvl:2:1")));
    EXPECT_EQ(Dump(next.Get()), "actor=[hero]; target=[b]");
    EXPECT_TRUE(owner->events.empty());
    frame = new TestFrame();  // for TearDown
}

// ---- the example of docs/editors.md ---------------------------------------

// ---- values too long to show ---------------------------------------------

// The most bytes the combo's GTK entry holds; a shortened value fits in it,
// ellipsis included.
constexpr std::size_t kEntryHolds = 65534;
constexpr std::size_t kEllipsisBytes = 3;

// The one string of the field name, or a marker when it is not that.
std::string FieldValue(const qvl_CUtilSnkChunk* chunk, const char* name) {
    const qvl_CUtilSnkField* field = chunk->FindField(name);
    if (!field) return "(missing)";
    const std::vector<std::string> strs = Strings(field->m_strs);
    return strs.size() == 1 ? strs[0] : "(not one string)";
}

TEST_F(PropObjTest, AValueTooLongToShowIsShownShortenedAndTakesNoEdits) {
    struct Row {
        const char* what;
        std::string value;
    };
    const Row rows[] = {
        // One byte more than the entry holds: the entry would cut it.
        {"65,535 bytes", LongValue(kEntryHolds + 1 - 5)},
        {"three-byte characters", LongValue(70000, "\xE2\x82\xAC")},
        {"100 MiB", LongValue(std::size_t(100) << 20)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        owner = std::make_unique<RecordingOwner>();
        env.handler.Clear();
        Resource("name alpha ;\n");
        ChunkBuilder chunk;
        chunk.Str("actor", {"hero"}).Strs("target", {row.value});
        Open(chunk.Build());

        const std::string shown = Text(combo);
        EXPECT_TRUE(IsShortenedFrom(shown, row.value, kEntryHolds - kEllipsisBytes))
            << shown.size() << " bytes shown";
        EXPECT_LE(shown.size(), kEntryHolds);
        EXPECT_FALSE(combo->IsEditable());
        ASSERT_EQ(env.handler.Count("gui/actor/value_too_long"), 1);
        EXPECT_EQ(env.handler.reports.back().Context(), "desc.qvl:1:1");

        // Real keys into the focused combo, a focus gain and a text set the
        // way a pick sets it: none of them becomes the value.
        FocusCombo();
        wxUIActionSimulator().Text("typed");
        Pump(200);
        EXPECT_EQ(Text(combo), shown);
        EXPECT_TRUE(Items(combo).empty()) << "nothing to pick while the value takes no edits";
        SetText("picked");
        Pump();
        EXPECT_EQ(Text(combo), shown);
        EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
        EXPECT_TRUE(FieldValue(data.Get(), "target") == row.value) << "kept byte for byte";
        EXPECT_EQ(env.handler.Count("gui/actor/value_too_long"), 1);

        // A chunk with a value of ordinary length is edited as usual.
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> next = Data("short");
        prop->DepSetChunk(next.Get());
        Pump();
        EXPECT_TRUE(combo->IsEditable());
        FocusCombo();
        wxUIActionSimulator().Char(WXK_END);
        Pump();
        Type("er");
        EXPECT_EQ(Dump(next.Get()), "actor=[hero]; target=[shorter]");
        EXPECT_TRUE(FieldValue(data.Get(), "target") == row.value);
        EXPECT_EQ(env.handler.Count("gui/actor/value_too_long"), 1);
    }
}

TEST_F(PropObjTest, CandidatesTooLongForTheComboAreLeftOutAndReportedOnce) {
    // Picked, such a name would be cut by the entry and written cut.
    Resource("name beta ;\nname \"" + LongValue(kEntryHolds) + "\" ;\nname alpha ;\n");
    Open(Data("alpha"));
    for (int focus = 0; focus < 2; ++focus) {
        SCOPED_TRACE(focus);
        FocusCombo();
        EXPECT_EQ(Items(combo), (std::vector<std::string>{"alpha", "beta"}));
        EXPECT_EQ(env.handler.Count("gui/actor/candidate_too_long"), 1);
    }
    EXPECT_EQ(Text(combo), "alpha");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[alpha]");
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
}

// The four texts of the example, as docs/editors.md shows them: a door's
// "opened_by" names one of the levers in the resource file of its actor.
constexpr char kExampleDesc[] = R"(help "The lever that opens this door.";
label "Opened by";
field_path opened_by;
req false;
default "";
select_field_path_actor actor;
select_field_path_res res;
select_field_name_collect lever;
)";
constexpr char kExampleData[] = R"(actor hall_actor;
opened_by lever_west;
)";
constexpr char kExampleActor[] = R"(res "levels/hall";
)";
constexpr char kExampleResource[] = R"(# levels/hall: the levers of the hall
lever lever_west;
hall {
    lever lever_east lever_hidden;
    door { name door_north; };
};
)";

class PropObjExample : public PropObjTest {
protected:
    static qvl_CUtilPtr<qvl_CUtilSnkChunk> Read(RecordingHandler& handler, const char* source,
                                                const char* text) {
        return qvl_CUtilSnkText::ReadText(&handler, qvl_CUtilStr(source), text, strlen(text));
    }

    // The example read from its texts and shown, the combo focused once.
    void OpenExample() {
        RecordingHandler parse;
        owner->chunks["hall_actor"] = Read(parse, "objects.qvl", kExampleActor);
        env.lookup["conv:levels/hall"] = dir + "/hall.qvl";
        std::ofstream(dir + "/hall.qvl", std::ios::binary | std::ios::trunc) << kExampleResource;
        Open(Read(parse, "objects.qvl", kExampleData), Read(parse, "door_desc.qvl", kExampleDesc));
        ASSERT_TRUE(parse.reports.empty()) << parse.reports[0].rendered;
        ASSERT_TRUE(env.handler.reports.empty()) << env.handler.reports[0].rendered;
        FocusCombo();
    }
};

TEST_F(PropObjExample, OffersTheLeversAndWritesWhatIsTyped) {
    OpenExample();
    EXPECT_EQ(Text(combo), "lever_west");
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"lever_east", "lever_hidden", "lever_west"}));

    SetText("lever_east");
    EXPECT_EQ(Dump(data.Get()), "actor=[hall_actor]; opened_by=[lever_east]");
    // Not required, default "": an empty text removes the field.
    SetText("");
    EXPECT_EQ(Dump(data.Get()), "actor=[hall_actor]");
    SetText("lever_hidden");
    EXPECT_EQ(Dump(data.Get()), "actor=[hall_actor]; opened_by=[lever_hidden]");
    EXPECT_TRUE(env.handler.reports.empty());
}

// The picture of docs/images/prop_obj.png.
TEST_F(PropObjExample, Screenshot) {
    OpenExample();
    elsewhere->Hide();
    frame->SetClientSize(wxSize(420, 44));
    frame->Settle();

    // Written into the build, beside its binaries; QVL_SCREENSHOT_DIR may
    // name a folder that gets a copy (docs/images when it is renewed).
    const std::filesystem::path shots =
        std::filesystem::path(QVL_MODULE_PATH).parent_path().parent_path() / "screenshots";
    std::filesystem::create_directories(shots);
    const std::filesystem::path path = shots / "prop_obj.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(WaitFor([&] { return SaveWindowPicture(frame, path) && PictureHasContent(path); }));
    wxImage shot;
    ASSERT_TRUE(shot.LoadFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_PNG));
    EXPECT_EQ(shot.GetWidth(), frame->GetSize().x);
    if (const char* keep = getenv("QVL_SCREENSHOT_DIR"))
        std::filesystem::copy_file(path, std::filesystem::path(keep) / path.filename(),
                                   std::filesystem::copy_options::overwrite_existing);
}

// ---- the drop-down button ------------------------------------------------

// The fixture's ways to the drop-down list with the mouse.
class PropObjDropDown : public PropObjTest {
protected:
    // The focus somewhere else, and the pointer resting away from the combo.
    void SetUp() override {
        PropObjTest::SetUp();
        elsewhere->SetFocus();
        WaitFor([&] { return wxWindow::FindFocus() == elsewhere; }, 1000);
    }

    // A real click on the combo's drop-down button; true once the list is
    // dropped down showing entries entries.
    bool ClickButton(int entries) {
        wxUIActionSimulator sim;
        sim.MouseMove(ComboButtonCentre(combo));
        Pump();
        sim.MouseClick();
        return WaitFor(
            [&] { return ComboPopupShown(combo) && ComboPopupEntries(combo) == entries; });
    }

    // A real click into the combo's text field, near its left end.
    void ClickIntoField() {
        const int middle = combo->GetSize().y / 2;
        wxUIActionSimulator sim;
        sim.MouseMove(combo->ClientToScreen(wxPoint(middle, middle)));
        Pump();
        sim.MouseClick();
    }

    // A real click on entry i of the dropped-down list.
    bool ClickEntry(int i) {
        const wxPoint at = ComboPopupEntryCentre(combo, i);
        if (at == wxDefaultPosition) return false;
        wxUIActionSimulator sim;
        sim.MouseMove(at);
        Pump();
        sim.MouseClick();
        return WaitFor([&] { return !ComboPopupShown(combo); });
    }

    // How often the candidates were collected: each collection reads the
    // resource file once.
    int Collections() const { return env.CountCalls("EnvResFileLookup(conv:hero_res)"); }
};

TEST_F(PropObjDropDown, TheFirstClickOnTheButtonListsTheCandidatesAndAPickIsWritten) {
    Resource("name delta ; name alpha ; name charlie ;\n");
    Open(Data("bravo"));
    ASSERT_TRUE(Items(combo).empty()) << "never focused, so never filled";
    ASSERT_EQ(Collections(), 0);

    ASSERT_TRUE(ClickButton(3)) << "shown: " << ComboPopupEntries(combo);
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"alpha", "charlie", "delta"}));
    // The fill is no edit, and one click collects once, whether or not it
    // also brought the focus.
    EXPECT_EQ(Text(combo), "bravo");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[bravo]");
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
    EXPECT_EQ(Collections(), 1);

    ASSERT_TRUE(ClickEntry(1));
    EXPECT_EQ(Text(combo), "charlie");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[charlie]");
    EXPECT_EQ(owner->Kinds(), "modified,updated");
    for (const RecordingOwner::Event& e : owner->events) EXPECT_EQ(e.dep, PropDep());

    // The next click drops down what the resource file offers then.
    Resource("name echo ;\n");
    owner->Clear();
    ASSERT_TRUE(ClickButton(1)) << "shown: " << ComboPopupEntries(combo);
    EXPECT_EQ(Items(combo), std::vector<std::string>{"echo"});
    EXPECT_EQ(Collections(), 2);
    ASSERT_TRUE(ClickEntry(0));
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[echo]");
    EXPECT_EQ(owner->Kinds(), "modified,updated");
}

// count names "n_00000" and on, written in no order; sorted, they are the
// names in their numbers' order.
std::string ManyNames(int count, int first = 0) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char name[32];
        snprintf(name, sizeof name, "name n_%05d ;\n", first + (i * 7919) % count);
        text += name;
    }
    return text;
}

std::vector<std::string> SortedManyNames(int count, int first = 0) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        char name[32];
        snprintf(name, sizeof name, "n_%05d", first + i);
        names.push_back(name);
    }
    return names;
}

TEST_F(PropObjDropDown, AFirstFillOfManyCandidatesListsThemAllInOrderAndTakesAPick) {
    const int kMany = 3000;
    Resource(ManyNames(kMany));
    Open(Data("kept"));
    const std::vector<std::string> sorted = SortedManyNames(kMany);

    // The first click fills the empty list with them all, and the list
    // drops down showing them in order, from the first.
    ASSERT_TRUE(ClickButton(kMany)) << "shown: " << ComboPopupEntries(combo);
    EXPECT_EQ(ComboPopupTexts(combo), sorted);
    EXPECT_EQ(ComboPopupFirstVisible(combo), 0);
    // wxWidgets answers for the items as for any it inserted itself.
    EXPECT_EQ(Items(combo), sorted);
    EXPECT_EQ(combo->FindString("n_01234"), 1234);
    EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(Text(combo), "kept");
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();

    // A click on an entry picks it.
    ASSERT_TRUE(ClickEntry(2));
    EXPECT_EQ(Text(combo), sorted[2]);
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[" + sorted[2] + "]");
    EXPECT_EQ(owner->Kinds(), "modified,updated");
    EXPECT_EQ(combo->GetSelection(), 2);

    // So do the keys: to the last entry, and Return.
    owner->Clear();
    ASSERT_TRUE(ClickButton(kMany)) << "shown: " << ComboPopupEntries(combo);
    wxUIActionSimulator sim;
    sim.Char(WXK_END);
    Pump();
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !ComboPopupShown(combo); }));
    Pump();
    EXPECT_EQ(Text(combo), sorted.back());
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[" + sorted.back() + "]");
    EXPECT_EQ(owner->Kinds(), "modified,updated");
    EXPECT_EQ(combo->GetSelection(), kMany - 1);

    // Names added after all of them go in at the end, the picked entry
    // staying the selected one and the text and data untouched.
    owner->Clear();
    Resource(ManyNames(kMany) + ManyNames(500, kMany));
    FocusCombo();
    const std::vector<std::string> more = SortedManyNames(kMany + 500);
    EXPECT_EQ(Items(combo), more);
    EXPECT_EQ(combo->GetSelection(), kMany - 1);
    EXPECT_EQ(Text(combo), sorted.back());
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[" + sorted.back() + "]");
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
    elsewhere->SetFocus();
    ASSERT_TRUE(ClickButton(kMany + 500)) << "shown: " << ComboPopupEntries(combo);
    EXPECT_EQ(ComboPopupTexts(combo), more);
    sim.Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !ComboPopupShown(combo); }));
}

// Names written quoted in a resource file, and the bytes each one is.
struct QuotedName {
    const char* written;
    std::string bytes;
};

// Names that GTK or Pango could take for something else (markup, entities,
// mnemonics, format directives), outside ASCII, and one character that the
// host's conversion stands for a byte.
const QuotedName kOddNames[] = {
    {R"("\"quoted\"")", "\"quoted\""},
    {R"("&amp; & <b>bold</b>")", "&amp; & <b>bold</b>"},
    {R"("'single' <i>")", "'single' <i>"},
    {R"("_mnemonic __x")", "_mnemonic __x"},
    {R"("a%sb%%d\\n")", "a%sb%%d\\n"},
    {R"("T\u{fc}r")", "T\xc3\xbcr"},
    {R"("gr\u{fc}\u{df}e")",
     "gr\xc3\xbc\xc3\x9f"
     "e"},
    {R"("\u{65e5}\u{672c}")", "\xe6\x97\xa5\xe6\x9c\xac"},
    {R"("\u{1F600} smile")", "\xf0\x9f\x98\x80 smile"},
};
// Names that sort after all of the above, for a fill that appends.
const QuotedName kLaterNames[] = {
    {R"("\u{1F600} smile too")", "\xf0\x9f\x98\x80 smile too"},
    {R"("\u{F0000}")", "\xf3\xb0\x80\x80"},
    {R"("\u{100000}x")", "\xf4\x80\x80\x80x"},
};

std::string Written(const QuotedName* names, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += std::string("name ") + names[i].written + " ;\n";
    return text;
}

// wxWidgets' own insertion of a name: the host's string as a wxString.
wxString AsItem(const std::string& bytes) {
    return qvl_GuiInterfWxStrOfEngStr(qvl_CUtilStr(bytes.data(), bytes.size()));
}

TEST_F(PropObjDropDown, ItsRowsAnswerAsWxWidgetsOwnItemsAfterAFillAndARefill) {
    std::vector<std::string> names = SortedManyNames(300);
    for (const QuotedName& n : kOddNames) names.push_back(n.bytes);
    std::sort(names.begin(), names.end());
    const std::string odd = Written(kOddNames, std::size(kOddNames));
    Resource(odd + ManyNames(300));
    Open(Data("kept"));

    // What wxComboBox reports of its items, against the names as wxWidgets
    // would have inserted them itself.
    const auto expectItems = [&](const std::vector<std::string>& expected) {
        ASSERT_EQ(combo->GetCount(), unsigned(expected.size()));
        for (unsigned int i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(combo->GetString(i), AsItem(expected[i]));
            EXPECT_EQ(combo->FindString(AsItem(expected[i]), true), int(i));
        }
    };

    // A real focus gain, a click into the text field, fills the list.
    wxUIActionSimulator sim;
    ClickIntoField();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == combo; }));
    Pump();
    expectItems(names);
    EXPECT_EQ(combo->GetSelection(), wxNOT_FOUND);
    EXPECT_EQ(Text(combo), "kept");
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
    // wxWidgets keeps a client-data slot for every item.
    int first = 0, last = 0;
    const unsigned int lastIndex = combo->GetCount() - 1;
    combo->SetClientData(0, &first);
    combo->SetClientData(lastIndex, &last);
    EXPECT_EQ(combo->GetClientData(0), &first);
    EXPECT_EQ(combo->GetClientData(lastIndex), &last);
    EXPECT_EQ(combo->GetClientData(lastIndex - 1), nullptr);

    // Picked from the dropped-down list with the keys: the third name.
    elsewhere->SetFocus();
    ASSERT_TRUE(ClickButton(int(names.size()))) << "shown: " << ComboPopupEntries(combo);
    EXPECT_EQ(ComboPopupTexts(combo), names);
    sim.Char(WXK_HOME);
    Pump();
    sim.Char(WXK_DOWN);
    Pump();
    sim.Char(WXK_DOWN);
    Pump();
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !ComboPopupShown(combo); }));
    Pump();
    EXPECT_EQ(Text(combo), names[2]);
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[" + names[2] + "]");
    EXPECT_EQ(owner->Kinds(), "modified,updated");
    EXPECT_EQ(combo->GetSelection(), 2);

    // A refill that appends, again by a real focus gain.
    std::vector<std::string> more = names;
    for (const QuotedName& n : kLaterNames) more.push_back(n.bytes);
    Resource(odd + ManyNames(300) + Written(kLaterNames, std::size(kLaterNames)));
    owner->Clear();
    elsewhere->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == elsewhere; }));
    ClickIntoField();
    ASSERT_TRUE(WaitFor([&] { return combo->GetCount() == unsigned(more.size()); }));
    Pump();
    expectItems(more);
    EXPECT_EQ(combo->GetSelection(), 2);
    EXPECT_EQ(Text(combo), names[2]);
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
    EXPECT_EQ(combo->GetClientData(0), &first);
    EXPECT_EQ(combo->GetClientData(lastIndex), &last);
    EXPECT_EQ(combo->GetClientData(unsigned(more.size()) - 1), nullptr);

    // The second of the names added last, picked with the keys.
    elsewhere->SetFocus();
    ASSERT_TRUE(ClickButton(int(more.size()))) << "shown: " << ComboPopupEntries(combo);
    EXPECT_EQ(ComboPopupTexts(combo).size(), more.size());
    sim.Char(WXK_END);
    Pump();
    sim.Char(WXK_UP);
    Pump();
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !ComboPopupShown(combo); }));
    Pump();
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[" + more[more.size() - 2] + "]");
    EXPECT_EQ(combo->GetSelection(), int(more.size()) - 2);

    // Fewer names: wxWidgets takes the surplus items off the end, slots too.
    Resource(odd);
    FocusCombo();
    std::vector<std::string> fewer;
    for (const QuotedName& n : kOddNames) fewer.push_back(n.bytes);
    std::sort(fewer.begin(), fewer.end());
    expectItems(fewer);
    EXPECT_EQ(combo->GetClientData(0), &first);
}

// A resource file naming names, in the order given.
std::string NamesFile(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names) text += "name \"" + n + "\" ;\n";
    return text;
}

TEST_F(PropObjDropDown, AFocusGainByAClickRewritesExactlyTheItemsThatDiffer) {
    const std::string cafe = "caf\xC3\xA9";
    const std::vector<std::string> file = {"echo", cafe, "alpha", "delta", "bravo"};
    const std::vector<std::string> shown = {"alpha", "bravo", cafe, "delta", "echo"};
    struct Row {
        const char* what;
        std::vector<std::string> file;  // the names on the next focus gain
        std::vector<std::string> items;
        const char* touched;  // the items rewritten, inserted or deleted
    };
    const Row rows[] = {
        {"nothing changed", file, shown, ""},
        {"the same names in another order in the file",
         {"bravo", "delta", "alpha", "echo", cafe},
         shown,
         ""},
        {"the first name differs in its last byte",
         {"echo", cafe, "alphb", "delta", "bravo"},
         {"alphb", "bravo", cafe, "delta", "echo"},
         "changed@0"},
        {"one name in the middle differs",
         {"echo", cafe, "alpha", "delta", "bravx"},
         {"alpha", "bravx", cafe, "delta", "echo"},
         "changed@1"},
        {"one name differs in case only",
         {"echo", cafe, "alpha", "dElta", "bravo"},
         {"alpha", "bravo", cafe, "dElta", "echo"},
         "changed@3"},
        {"one name differs in a non-ASCII byte only",
         {"echo", "caf\xC3\xA8", "alpha", "delta", "bravo"},
         {"alpha", "bravo", "caf\xC3\xA8", "delta", "echo"},
         "changed@2"},
        {"the last name differs in its last byte",
         {"echp", cafe, "alpha", "delta", "bravo"},
         {"alpha", "bravo", cafe, "delta", "echp"},
         "changed@4"},
        {"one name longer",
         {"echo", cafe, "alpha", "delta", "bravo2"},
         {"alpha", "bravo2", cafe, "delta", "echo"},
         "changed@1"},
        {"one name added at the end",
         {"echo", cafe, "alpha", "delta", "bravo", "foxtrot"},
         {"alpha", "bravo", cafe, "delta", "echo", "foxtrot"},
         "inserted@5"},
        {"one name added in the middle",
         {"echo", cafe, "alpha", "delta", "bravo", "charlie"},
         {"alpha", "bravo", cafe, "charlie", "delta", "echo"},
         "changed@3,changed@4,inserted@5"},
        {"the same name once more",
         {"echo", cafe, "alpha", "delta", "bravo", "echo"},
         {"alpha", "bravo", cafe, "delta", "echo", "echo"},
         "inserted@5"},
        {"the last name removed",
         {cafe, "alpha", "delta", "bravo"},
         {"alpha", "bravo", cafe, "delta"},
         "deleted@4"},
        {"the first name removed",
         {"echo", cafe, "delta", "bravo"},
         {"bravo", cafe, "delta", "echo"},
         "changed@0,changed@1,changed@2,changed@3,deleted@4"},
        {"one name in another case moves to the front",
         {"echo", cafe, "alpha", "delta", "Bravo"},
         {"Bravo", "alpha", cafe, "delta", "echo"},
         "changed@0,changed@1"},
    };
    Resource(NamesFile(file));
    Open(Data("kept"));
    // A real focus gain: away from the combo, then a click into its text.
    const auto clickIn = [&] {
        elsewhere->SetFocus();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == elsewhere; }));
        ClickIntoField();
        ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == combo; }));
        Pump();
    };
    clickIn();
    ASSERT_EQ(Items(combo), shown);

    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each case starts from the list as first shown.
        Resource(NamesFile(file));
        clickIn();
        ASSERT_EQ(Items(combo), shown);

        Resource(NamesFile(row.file));
        ComboModelWatch watch(combo);
        ASSERT_TRUE(watch.Attached());
        clickIn();
        EXPECT_EQ(Items(combo), row.items);
        EXPECT_EQ(watch.Text(), row.touched);
        EXPECT_EQ(Text(combo), "kept");
        EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[kept]");
        EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
    }
}

TEST_F(PropObjDropDown, AFocusGainAndADropDownEachFillOnce) {
    Resource("name alpha ; name beta ;\n");
    Open(Data("beta"));
    // A click into the text field is a focus gain: one fill.
    wxUIActionSimulator sim;
    ClickIntoField();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == combo; }));
    Pump();
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(Collections(), 1);

    // The button then: one fill more, the list unchanged and shown as it is.
    ComboModelWatch watch(combo);
    ASSERT_TRUE(watch.Attached());
    ASSERT_TRUE(ClickButton(2)) << "shown: " << ComboPopupEntries(combo);
    Pump(100);
    EXPECT_EQ(Collections(), 2);
    EXPECT_EQ(watch.Text(), "");
    sim.Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] { return !ComboPopupShown(combo); }));
    EXPECT_EQ(Text(combo), "beta");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[beta]");
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
}

TEST_F(PropObjDropDown, ADropDownWhileAFillRunsLeavesThatFillAlone) {
    Resource("name c ; name a ; name b ;\n");
    Open(Data("x"));
    // In the middle of the fill, as its first item goes in, the toolkit
    // reports the list dropping down (again).
    ComboModelWatch watch(combo);
    ASSERT_TRUE(watch.Attached());
    int sent = 0;
    watch.onChange = [&](const ComboModelWatch::Change&) {
        if (sent++) return;
        wxCommandEvent event(wxEVT_COMBOBOX_DROPDOWN, combo->GetId());
        event.SetEventObject(combo);
        combo->ProcessWindowEvent(event);
    };

    ASSERT_TRUE(ClickButton(3)) << "shown: " << ComboPopupEntries(combo);
    EXPECT_GT(sent, 0);
    EXPECT_EQ(Items(combo), (std::vector<std::string>{"a", "b", "c"}));
    // Nothing went out of the list while it was being filled.
    EXPECT_EQ(watch.Text().find("deleted"), std::string::npos) << watch.Text();
    EXPECT_EQ(Collections(), 1);
    EXPECT_EQ(Text(combo), "x");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[x]");
    EXPECT_TRUE(owner->events.empty()) << owner->Kinds();
}

TEST_F(PropObjDropDown, WithoutCandidatesTheListOpensEmptyAndEditingGoesOn) {
    struct Row {
        const char* what;
        bool resource;  // the actor resolves to a resource file
        const char* text;
    };
    const Row rows[] = {
        {"an empty resource file", true, ""},
        {"no actor to be found", false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        owner = std::make_unique<RecordingOwner>();
        if (row.resource) Resource(row.text);
        Open(Data("kept"));

        ASSERT_TRUE(ClickButton(0)) << "the button must drop the empty list down";
        EXPECT_TRUE(Items(combo).empty());
        wxUIActionSimulator().Char(WXK_ESCAPE);
        EXPECT_TRUE(WaitFor([&] { return !ComboPopupShown(combo); }));
        EXPECT_EQ(Text(combo), "kept");
        EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[kept]");
        EXPECT_TRUE(owner->events.empty()) << owner->Kinds();

        // Typing still edits, and candidates found later are offered.
        FocusCombo();
        wxUIActionSimulator().Char(WXK_END);
        Pump();
        Type("!");
        EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[kept!]");
        Resource("name later ;\n");
        ASSERT_TRUE(ClickButton(1)) << "shown: " << ComboPopupEntries(combo);
        EXPECT_EQ(Items(combo), std::vector<std::string>{"later"});
        wxUIActionSimulator().Char(WXK_ESCAPE);
        EXPECT_TRUE(WaitFor([&] { return !ComboPopupShown(combo); }));
        EXPECT_EQ(Text(combo), "kept!");
    }
}

// ---- completion ("autocomplete") -------------------------------------------

class PropObjCompletion : public PropObjTest {
protected:
    static ChunkBuilder CompletingDesc(const char* key) {
        ChunkBuilder desc = Desc(false, "");
        if (key) desc.Str("autocomplete", {key});
        return desc;
    }

    // The candidates in the resource, the field empty, the combo focused
    // (one fill) and nothing told to the owner yet.
    void OpenWith(const char* key, const std::string& resource) {
        Resource(resource);
        Open(Data(), CompletingDesc(key));
        FocusCombo();
        owner->Clear();
    }
};

TEST_F(PropObjCompletion, TypingOffersTheMatchingCandidatesAndDownEnterWritesTheChosenOne) {
    OpenWith("true", "name lever_west ; name door ; name lever_east ; name LEVEL ;\n");
    std::vector<std::string> seenAtModified;
    owner->onModified = [&](qvl_CGuiInterfDep*) { seenAtModified.push_back(Dump(data.Get())); };

    Type("lev");
    ASSERT_TRUE(WaitFor([&] { return CompletionPopupShown(combo); }))
        << "no completion offered for \"lev\"";
    // GTK matches the beginning, whatever the case, in the candidates' order.
    EXPECT_EQ(CompletionPopupTexts(combo),
              (std::vector<std::string>{"LEVEL", "lever_east", "lever_west"}));
    // Each keystroke was written as ever.
    EXPECT_EQ(seenAtModified,
              (std::vector<std::string>{"actor=[hero]; target=[l]", "actor=[hero]; target=[le]",
                                        "actor=[hero]; target=[lev]"}));

    // Typing on narrows the offer.
    Type("er_");
    ASSERT_TRUE(WaitFor([&] { return CompletionPopupTexts(combo).size() == 2; }));
    EXPECT_EQ(CompletionPopupTexts(combo), (std::vector<std::string>{"lever_east", "lever_west"}));

    // Down to the second offer, Enter: the name is the text and the data,
    // told to the owner as a typed change is.
    owner->Clear();
    seenAtModified.clear();
    wxUIActionSimulator sim;
    sim.Char(WXK_DOWN);
    Pump();
    sim.Char(WXK_DOWN);
    Pump();
    sim.Char(WXK_RETURN);
    ASSERT_TRUE(WaitFor([&] { return !CompletionPopupShown(combo); }));
    Pump();
    EXPECT_EQ(Text(combo), "lever_west");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[lever_west]");
    ASSERT_FALSE(seenAtModified.empty());
    EXPECT_EQ(seenAtModified.back(), "actor=[hero]; target=[lever_west]");
    EXPECT_EQ(owner->Kinds(), "modified,updated") << "one change, as a typed one";
    for (const RecordingOwner::Event& e : owner->events) EXPECT_EQ(e.dep, PropDep());
    EXPECT_TRUE(env.handler.reports.empty()) << env.handler.reports[0].rendered;

    // Typing after the choice edits on from it.
    Type("2");
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[lever_west2]");
}

TEST_F(PropObjCompletion, WithoutTheKeyNothingIsOfferedAndTypingIsAsEver) {
    for (const char* key : {static_cast<const char*>(nullptr), "false"}) {
        SCOPED_TRACE(key ? key : "(no key)");
        TearDown();
        SetUp();
        owner = std::make_unique<RecordingOwner>();
        OpenWith(key, "name lever_west ; name lever_east ;\n");
        EXPECT_FALSE(ComboCompletes(combo));
        Type("lev");
        Pump(200);
        EXPECT_FALSE(CompletionPopupShown(combo));
        EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[lev]");
        EXPECT_EQ(owner->Kinds(), "modified,updated,modified,updated,modified,updated");
        EXPECT_EQ(Items(combo), (std::vector<std::string>{"lever_east", "lever_west"}));
        EXPECT_TRUE(env.handler.reports.empty()) << env.handler.reports[0].rendered;
    }
}

TEST_F(PropObjCompletion, ManyCandidatesAreHandedOverOncePerChangedFillNotPerKeystroke) {
    const int kMany = 10000;
    OpenWith("true", ManyNames(kMany));
    CompletionFeedCount fed(combo);
    ASSERT_TRUE(fed.Watch()) << "the focus gain fed no completion";
    EXPECT_EQ(CompletionSize(combo), kMany);

    // Keystrokes filter what the completion holds; they feed nothing.
    Type("n_0999");
    ASSERT_TRUE(WaitFor([&] { return CompletionPopupShown(combo); }));
    EXPECT_EQ(CompletionPopupTexts(combo).size(), 10u);
    EXPECT_EQ(CompletionPopupTexts(combo).front(), "n_09990");
    EXPECT_EQ(fed.Feeds(), 0);
    wxUIActionSimulator().Char(WXK_ESCAPE);
    ASSERT_TRUE(WaitFor([&] { return !CompletionPopupShown(combo); }));

    // A focus gain with the same candidates hands over nothing; one with a
    // name more hands over the new list, once.
    FocusCombo();
    EXPECT_EQ(fed.Feeds(), 0);
    Resource(ManyNames(kMany) + "name n_zz ;\n");
    FocusCombo();
    EXPECT_EQ(fed.Feeds(), 1);
    EXPECT_EQ(CompletionSize(combo), kMany + 1);
    wxUIActionSimulator().Char(WXK_END);
    Pump();
    Type("z");
    EXPECT_EQ(fed.Feeds(), 1);
    EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[n_0999z]");
}

TEST_F(PropObjCompletion, OneTabMovesOnWithThePopupShownAsWithoutIt) {
    for (const char* key : {"false", "true"}) {
        SCOPED_TRACE(key);
        TearDown();
        SetUp();
        owner = std::make_unique<RecordingOwner>();
        OpenWith(key, "name lever_west ; name door ; name lever_east ;\n");
        Type("lever_east");
        EXPECT_EQ(WaitFor([&] { return CompletionPopupShown(combo); }, 500),
                  std::string(key) == "true");
        wxUIActionSimulator().Char(WXK_TAB);
        EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() != combo; }))
            << "one Tab leaves the text";
        EXPECT_FALSE(CompletionPopupShown(combo));
        EXPECT_EQ(Dump(data.Get()), "actor=[hero]; target=[lever_east]");
    }
}

}  // namespace
