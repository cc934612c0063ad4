// Hostile data, clipboard content and arguments for the three editors, made
// by the loaded module's supplier on real windows: dispatch entries without
// their lists, with extra fields, with chunks where strings belong; values
// holding every byte value; lists of 100,000 entries; null pointers and
// empty names where the editor passes arguments. Nothing may crash; what is
// wrong is reported; the data stays as it was, or is written as each editor
// writes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/combobox.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include "chunk_util.h"
#include "gui_actor_dispatch_grid.h"
#include "gui_test.h"
#include "module_lib.h"
#include "process_memory.h"
#include "qvl_kinds.h"
#include "quorvel/gui_util.h"
#include "recording_env.h"

namespace {

using namespace qvl_test;
using Strs = std::vector<std::string>;

// Every test's data sits under the field "f", because the field path set here is "f". The three
// select keys are left out for prop_dispatch: that editor does not know them and would report each
// as util/snk/extract.unknown_key, which would upset the exact report lists compared below. The
// info "desc.qvl:1:1" is what a report about the description gives as its context.
ChunkBuilder Desc(const char* ident, const std::string& label = "l",
                  const std::string& help = "h") {
    ChunkBuilder desc;
    desc.Info("desc.qvl:1:1").Strs("help", {help}).Strs("label", {label}).Str("field_path", {"f"});
    if (std::string(ident) != "prop_dispatch")
        desc.Str("select_field_path_actor", {"actor"})
            .Str("select_field_path_res", {"res"})
            .Str("select_field_name_collect", {"name"});
    return desc;
}

ChunkBuilder Entry(const Strs& cmds, const Strs& targets) {
    ChunkBuilder e;
    e.Strs("cmds", cmds).Strs("targets", targets);
    return e;
}

// Every byte value: each alone (NUL included) and all of them in one string.
Strs EveryByte() {
    // Gives 257 strings. Index b holds the single byte b, so index 255 is "\xff", and index 256
    // holds all the bytes from 255 down to 0. Building by length keeps the NUL, which a C string
    // would end at.
    Strs out;
    for (int b = 0; b < 256; ++b) out.push_back(std::string(1, char(b)));
    std::string all;
    for (int b = 255; b >= 0; --b) all.push_back(char(b));
    out.push_back(all);
    return out;
}

// Fixture that keeps one editor at a time on a real window. Open builds it and loads the data,
// Find and SendMenu drive its controls as a user would, and FieldF, Ids and owner show what was
// stored, reported and told to the owner.
class HostileData : public ::testing::Test {
protected:
    void TearDown() override { Close(); }

    // Runs at the start of each Open and again from TearDown, so it has to stand being repeated:
    // deleting a null frame does nothing, and clearing the pointer keeps the second call from
    // deleting the same frame twice.
    void Close() {
        // The controls' code lives in the module: windows and component go first.
        delete frame;
        frame = nullptr;
        prop.Reset();
    }

    void Open(const char* ident, const qvl_CUtilPtr<qvl_CUtilSnkChunk>& chunk) {
        Open(ident, chunk, Desc(ident));
    }
    void Open(const char* ident, const qvl_CUtilPtr<qvl_CUtilSnkChunk>& chunk,
              const ChunkBuilder& desc) {
        // The previous component was given pointers to the old env and its handler, so it must be
        // gone before env is replaced on the next line.
        Close();
        env = std::make_unique<RecordingEnv>();
        // The owner outlives a single Open, so events of an earlier loop round are dropped here;
        // otherwise the checks for an untouched owner would see them.
        owner.Clear();
        prop = lib.Make(ident, &env->handler);
        ASSERT_TRUE(prop);
        prop->PropInit(env.get(), desc.Build().Get());
        frame = new TestFrame();
        prop->PropCreateWindow(frame->Panel(), frame->Sizer());
        // The owner is set before the chunk, so that anything the load itself told the owner would
        // be recorded.
        prop->DepSetOwn(&owner);
        // Shares the caller's chunk and does not copy it, so whatever the editor rewrites in place
        // is visible through data.
        data = chunk;
        prop->DepSetChunk(data.Get());
        frame->Settle();
    }

    template <typename T>
    T* Find() const {
        return frame->Find<T>();
    }

    // Delivers a menu command straight to the control without opening a menu. Handling is finished
    // on return, so callers check the data at once; the answer tells whether some handler took the
    // event.
    bool SendMenu(wxWindow* to, int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(to);
        return to->ProcessWindowEvent(event);
    }

    // Gives the field as text, its strings in brackets first and then each chunk in braces, as in
    // "f=[stray]{cmds=[A]; targets=[t1]}". A null chunk and a chunk without "f" both give
    // "(missing)".
    std::string FieldF() const {
        const qvl_CUtilSnkField* f = data ? data->FindField("f") : nullptr;
        return f ? DumpField(f) : "(missing)";
    }

    // Keeps the order and the repeats of the reports, so comparing with a list checks how many
    // there were and in which order.
    Strs Ids() const {
        Strs ids;
        for (const Report& r : env->handler.reports) ids.push_back(r.id);
        return ids;
    }

    // Declared first and therefore destroyed last, after the component and the chunk below it;
    // members go in reverse order of declaration.
    ModuleLib lib;
    std::unique_ptr<RecordingEnv> env = std::make_unique<RecordingEnv>();
    RecordingOwner owner;
    // Owned by the fixture through a plain pointer and deleted in Close.
    TestFrame* frame = nullptr;
    qvl_CUtilPtr<qvl_CGuiInterfProp> prop;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> data;
};

// ---- dispatch tables ----------------------------------------------------------

TEST_F(HostileData, OddDispatchEntriesAreReportedAndRewrittenInTheGridsForm) {
    struct Case {
        const char* what;
        std::vector<ChunkBuilder> entries;
        int rows;
        std::string stored;  // the table after the load's rewrite
        Strs reports;
    };
    // Two fields the table does not know, a string and a chunk. Each gives its own unknown_key
    // report, and the rewrite leaves both out.
    ChunkBuilder extra = Entry({"A"}, {"t1"});
    extra.Str("comment", {"why"}).Sub("more", ChunkBuilder().Str("x", {"y"}));
    // The name "cmds" is given twice. The strings come first and are used; the chunk that follows
    // is ignored without a report.
    ChunkBuilder cmdsChunk;
    cmdsChunk.Str("cmds", {"A"}).Sub("cmds", ChunkBuilder()).Str("targets", {"t1"});
    ChunkBuilder chunkCmds;
    chunkCmds.Sub("cmds", ChunkBuilder().Str("cmds", {"inner"})).Str("targets", {"t1"});
    ChunkBuilder chunkNewcmd = Entry({"A"}, {"t1"});
    chunkNewcmd.Sub("newcmd", ChunkBuilder().Str("newcmd", {"N"}));
    // "newcmd" has to be exactly one string. Two strings are refused just as a chunk is: the
    // report is not_a_string, and the entry is stored without the field but keeps its commands and
    // targets.
    ChunkBuilder twoNewcmds = Entry({"A"}, {"t1"});
    twoNewcmds.Str("newcmd", {"N", "M"});
    ChunkBuilder mixed = Entry({"B"}, {"t2"});
    mixed.Sub("targets", ChunkBuilder());
    // An entry without usable commands gives no row and is dropped by the rewrite, even if it has
    // targets. An entry without targets stays: the commands A and B give two rows and are stored
    // with an empty target list. Where both lists are absent, each is reported, hence the two
    // missing_key reports for "neither".
    const Case cases[] = {
        {"no cmds",
         {ChunkBuilder().Str("targets", {"t1"}), Entry({"B"}, {"t2"})},
         1,
         "f=[]{cmds=[B]; targets=[t2]}",
         {"util/snk/extract.missing_key"}},
        {"no targets",
         {ChunkBuilder().Str("cmds", {"A", "B"})},
         2,
         "f=[]{cmds=[A,B]; targets=[]}",
         {"util/snk/extract.missing_key"}},
        {"neither",
         {ChunkBuilder(), Entry({"B"}, {"t2"})},
         1,
         "f=[]{cmds=[B]; targets=[t2]}",
         {"util/snk/extract.missing_key", "util/snk/extract.missing_key"}},
        {"extra fields",
         {extra},
         1,
         "f=[]{cmds=[A]; targets=[t1]}",
         {"util/snk/extract.unknown_key", "util/snk/extract.unknown_key"}},
        // A second field of a known name is passed over, as a description's is.
        {"a repeated field holding a chunk", {cmdsChunk}, 1, "f=[]{cmds=[A]; targets=[t1]}", {}},
        {"cmds holding a chunk", {chunkCmds}, 0, "f=[]", {"util/snk/extract.not_a_list"}},
        {"targets holding strings and a chunk", {mixed}, 1, "f=[]{cmds=[B]; targets=[t2]}", {}},
        {"newcmd holding a chunk",
         {chunkNewcmd},
         1,
         "f=[]{cmds=[A]; targets=[t1]}",
         {"util/snk/extract.not_a_string"}},
        {"newcmd holding two strings",
         {twoNewcmds},
         1,
         "f=[]{cmds=[A]; targets=[t1]}",
         {"util/snk/extract.not_a_string"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChunkBuilder chunk;
        chunk.Subs("f", c.entries);
        Open("prop_dispatch", chunk.Build());
        EXPECT_EQ(Find<wxGrid>()->GetNumberRows(), c.rows);
        EXPECT_EQ(FieldF(), c.stored);
        EXPECT_EQ(Ids(), c.reports);
        // Several of these tables are changed by the load, yet that rewrite must not count as an
        // edit: neither "modified" nor "updated" may reach the owner.
        EXPECT_TRUE(owner.events.empty()) << "the load told the owner";
    }
}

TEST_F(HostileData, ATableWithNullEntriesAndStringsKeepsItsStrings) {
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk = ChunkBuilder().Str("f", {"stray"}).Build();
    qvl_CUtilSnkField* f = chunk->FindField("f");
    // A null chunk is read like an entry with neither list: two missing_key reports, no row, and
    // nothing left of it in the stored table.
    f->AddChunk(nullptr);
    f->AddChunk(Entry({"A"}, {"t1"}).Build().Get());
    Open("prop_dispatch", chunk);
    EXPECT_EQ(Find<wxGrid>()->GetNumberRows(), 1);
    // The string "stray" is no table entry and gives no row, but the rewrite replaces just the
    // chunks of the field, so it is still there.
    EXPECT_EQ(FieldF(), "f=[stray]{cmds=[A]; targets=[t1]}");
    EXPECT_EQ(Ids(), (Strs{"util/snk/extract.missing_key", "util/snk/extract.missing_key"}));
}

TEST_F(HostileData, EveryByteValueInADispatchTableSurvivesLoadAndStore) {
    const Strs bytes = EveryByte();
    std::vector<ChunkBuilder> entries;
    Strs rows;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The byte ends the command and begins the target, so both ends of a value are tried and
        // no value is empty.
        entries.push_back(Entry({"c" + bytes[i]}, {bytes[i] + "t"}));
        rows.push_back("c" + bytes[i] + "|" + bytes[i] + "t");
    }
    ChunkBuilder chunk;
    chunk.Subs("f", entries);
    const std::string before = Dump(chunk.Build().Get());
    Open("prop_dispatch", chunk.Build());
    ASSERT_EQ(Find<wxGrid>()->GetNumberRows(), int(bytes.size()));
    // Each entry already has the form the grid writes, one command with one target, so the load
    // has no reason to change a single byte.
    EXPECT_EQ(Dump(data.Get()), before) << "a value the toolkit cannot show was lost";

    // Pasted from the clipboard after the last row: stored byte for byte too.
    RecordingEnv::ClipItem item;
    // The lengths are given because a string made from a plain literal would stop at the NUL and
    // lose "b". Neither "\xff\xfe" nor "\x80" is valid UTF-8.
    item.chunk = Entry({std::string("\xff\xfe", 2), std::string("a\0b", 3)}, {"\x80"}).Build();
    env->clip = {item};
    wxGrid* grid = Find<wxGrid>();
    grid->SelectRow(grid->GetNumberRows() - 1);
    ASSERT_TRUE(SendMenu(grid, CtxCmdPasteAfter));
    const qvl_CUtilSnkField* f = data->FindField("f");
    // The pasted item has two commands but is stored as one entry: 257 entries become 258.
    ASSERT_EQ(f->m_chunks.GetCount(), int(bytes.size()) + 1);
    EXPECT_EQ(Dump(f->ChunkAt(f->m_chunks.GetCount() - 1)), Dump(item.chunk.Get()));
    EXPECT_EQ(owner.Kinds(), "modified,updated");
}

TEST_F(HostileData, ClipboardChunksOfTheWrongShapeArePastedAsFarAsTheyAreEntries) {
    Open("prop_dispatch", ChunkBuilder().Subs("f", {Entry({"A"}, {"t1"})}).Build());
    // A whole table instead of an entry, an entry with chunks for lists, and
    // an entry nested 200 chunks deep inside an unknown field.
    ChunkBuilder table;
    table.Subs("f", {Entry({"X"}, {"x1"})});
    ChunkBuilder chunky;
    chunky.Sub("cmds", Entry({"Y"}, {"y1"})).Sub("targets", ChunkBuilder());
    ChunkBuilder deep = Entry({"Z"}, {"z1"});
    // Wraps the entry Z in 200 levels of "inner". Put under "more", the whole nest costs a single
    // unknown_key report, since the reader does not descend into a field it does not know.
    for (int i = 0; i < 200; ++i) {
        ChunkBuilder outer;
        outer.Sub("inner", deep);
        deep = outer;
    }
    ChunkBuilder nested = Entry({"N"}, {"n1"});
    nested.Sub("more", deep);
    std::vector<RecordingEnv::ClipItem> items(4);
    items[0].chunk = table.Build();
    items[1].chunk = chunky.Build();
    items[2].chunk = nested.Build();
    items[3].chunk = Entry({"B"}, {"t2"}).Build();
    env->clip = items;
    // Forgets what the load reported, so that the list below is the paste's alone.
    env->handler.Clear();

    wxGrid* grid = Find<wxGrid>();
    grid->SelectRow(0);
    ASSERT_TRUE(SendMenu(grid, CtxCmdPasteAfter));
    EXPECT_EQ(FieldF(),
              "f=[]{cmds=[A]; targets=[t1]}{cmds=[N]; targets=[n1]}{cmds=[B]; targets=[t2]}");
    // In clipboard order: the whole table lacks both lists and has the unknown field "f", which
    // makes three reports; the entry with chunks for lists gives two not_a_list; the nested one
    // gives one unknown_key for "more"; the last gives none. The entry X inside the table is not
    // searched for.
    EXPECT_EQ(Ids(), (Strs{"util/snk/extract.missing_key", "util/snk/extract.missing_key",
                           "util/snk/extract.unknown_key", "util/snk/extract.not_a_list",
                           "util/snk/extract.not_a_list", "util/snk/extract.unknown_key"}));
    // Four clipboard items make one edit, so the owner hears of it once.
    EXPECT_EQ(owner.Kinds(), "modified,updated");
    EXPECT_EQ(env->clip.size(), 4u) << "pasting leaves the clipboard";
}

TEST_F(HostileData, AHundredThousandDispatchEntriesLoadAndStoreWhole) {
    const int n = 100000;
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk(new qvl_CUtilSnkChunk());
    const qvl_CUtilPtr<qvl_CUtilSnkField> f(new qvl_CUtilSnkField(qvl_CUtilStr("f")));
    for (int i = 0; i < n; ++i) {
        const std::string s = std::to_string(i);
        f->AddChunk(Entry({"c" + s}, {"t" + s}).Build().Get());
    }
    chunk->AddField(f.Get());
    const std::string before = Dump(chunk.Get());
    Open("prop_dispatch", chunk);
    wxGrid* grid = Find<wxGrid>();
    ASSERT_EQ(grid->GetNumberRows(), n);
    EXPECT_EQ(grid->GetCellValue(n - 1, 0), "c99999");
    EXPECT_EQ(Dump(data.Get()), before);
    grid->SelectRow(0);
    ASSERT_TRUE(SendMenu(grid, CtxCmdDelete));
    // Each entry has one command and one target and so fills one row; deleting the first row
    // removes its whole entry and leaves 99,999.
    EXPECT_EQ(data->FindField("f")->m_chunks.GetCount(), n - 1);
    EXPECT_EQ(owner.Kinds(), "modified,updated");
}

TEST_F(HostileData, AnEntryOfMorePairsThanAGridCanHoldIsReportedKeptAndShownInBoundedMemory) {
    // 46,341 commands × 46,341 targets: past 2^31 rows. Its strings are
    // shared, as a reader's would not be, so that the test stays small.
    const int n = 46341;
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> entry(new qvl_CUtilSnkChunk());
    const qvl_CUtilPtr<qvl_CUtilSnkField> cmds(new qvl_CUtilSnkField(qvl_CUtilStr("cmds")));
    const qvl_CUtilPtr<qvl_CUtilSnkField> targets(new qvl_CUtilSnkField(qvl_CUtilStr("targets")));
    const qvl_CUtilStr cmd("open"), target("gate");
    for (int i = 0; i < n; ++i) {
        cmds->m_strs.InsertBack(cmd);
        targets->m_strs.InsertBack(target);
    }
    entry->AddField(cmds.Get());
    entry->AddField(targets.Get());
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk(new qvl_CUtilSnkChunk());
    const qvl_CUtilPtr<qvl_CUtilSnkField> f(new qvl_CUtilSnkField(qvl_CUtilStr("f")));
    f->AddChunk(entry.Get());
    f->AddChunk(Entry({"after"}, {"it"}).Build().Get());
    chunk->AddField(f.Get());
    const std::string before = Std(qvl_CUtilSnkText::Write(chunk.Get()));

    // The peak is reset before the starting size is read and before the editor opens, so memory
    // used by earlier tests or by building the data does not count.
    ResetPeakResident();
    const int64_t startKiB = ResidentKiB();
    Open("prop_dispatch", chunk);
    // The peak is used instead of the size after loading, so memory taken and freed again during
    // the load is counted too.
    const int64_t grewKiB = PeakResidentKiB() - startKiB;

    wxGrid* grid = Find<wxGrid>();
    EXPECT_EQ(grid->GetNumberRows(), qvl_CGuiActorDispatchGrid::kMaxRows);
    EXPECT_EQ(grid->GetCellValue(0, 0), "open");
    EXPECT_EQ(Ids(), Strs{"gui/actor/dispatch.table_partial"});
    // 46,341 × 46,341 is 2,147,488,281, and the entry "after" adds one row. The sum is above
    // 2,147,483,647, the largest signed 32-bit number, so it must be counted in a wider type
    // although the grid stops at kMaxRows.
    EXPECT_NE(env->handler.CountText("2147488282"), 0) << "the table's rows, counted whole";
    EXPECT_EQ(Std(qvl_CUtilSnkText::Write(data.Get())), before) << "neither dropped nor changed";
    EXPECT_LT(grewKiB, 400 * 1024) << "the grid's memory stays bounded";

    grid->SelectRow(0);
    // The command is handled but changes nothing: the grid holds part of the table, and a table
    // written from those rows alone would lose the rest. Rows, data and owner are therefore all
    // checked to be untouched.
    EXPECT_TRUE(SendMenu(grid, CtxCmdDelete));
    EXPECT_EQ(grid->GetNumberRows(), qvl_CGuiActorDispatchGrid::kMaxRows);
    EXPECT_EQ(Std(qvl_CUtilSnkText::Write(data.Get())), before);
    EXPECT_EQ(owner.Kinds(), "");
}

// ---- string lists and strings ----------------------------------------------------

TEST_F(HostileData, ChunksWhereStringsBelongAreReportedAndPassedOver) {
    struct Case {
        const char* ident;
        Strs strs;          // the strings of "f"
        bool withChunk;     // "f" also holds a chunk value
        std::string shown;  // the combo's text, or the list's lines joined by |
        const char* report;
    };
    // prop_obj wants exactly one string: a second string or a chunk is reported, and the first
    // string, if there is one, is shown. prop_objarray takes any number of strings, so there just
    // the chunk is reported and passed over.
    const Case cases[] = {
        {"prop_obj", {}, true, "", "util/snk/access.not_a_string"},
        {"prop_obj", {"first", "second"}, false, "first", "util/snk/access.not_a_string"},
        {"prop_obj", {"one"}, true, "one", "util/snk/access.not_a_string"},
        {"prop_objarray", {}, true, "", "util/snk/access.not_a_list"},
        {"prop_objarray", {"a", "b"}, true, "a|b", "util/snk/access.not_a_list"},
    };
    for (const Case& c : cases) {
        // The field is made even when the list of strings is empty, which the FindField call below
        // relies on.
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk = ChunkBuilder().Strs("f", c.strs).Build();
        if (c.withChunk)
            chunk->FindField("f")->AddChunk(ChunkBuilder().Str("f", {"inner"}).Build().Get());
        const std::string before = Dump(chunk.Get());
        SCOPED_TRACE(std::string(c.ident) + " " + before);
        Open(c.ident, chunk);
        std::string shown;
        // The kind of control tells the editors apart: prop_obj has a combo box, and without one
        // the list of prop_objarray is read.
        if (auto* combo = Find<wxComboBox>()) {
            shown = combo->GetValue().utf8_string();
        } else {
            wxListCtrl* list = Find<wxListCtrl>();
            for (long i = 0; i < list->GetItemCount(); ++i)
                shown += (i ? "|" : "") + list->GetItemText(i).utf8_string();
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(Ids(), Strs{c.report});
        EXPECT_EQ(Dump(data.Get()), before) << "the load wrote";
        EXPECT_TRUE(owner.events.empty());
    }
}

TEST_F(HostileData, EveryByteValueInAListOrAFieldIsKeptAndPastedByteForByte) {
    const Strs bytes = EveryByte();
    // prop_objarray: shown, nothing lost when another entry is pasted.
    Open("prop_objarray", ChunkBuilder().Strs("f", bytes).Build());
    wxListCtrl* list = Find<wxListCtrl>();
    ASSERT_EQ(list->GetItemCount(), long(bytes.size()));
    EXPECT_FALSE(list->GetItemText(255).empty()) << "a byte that is no UTF-8 shows as something";
    env->ClipPutStrings(bytes);
    // The last line is selected so that the paste lands at the end, giving the 257 values twice in
    // a row, 514 in all.
    list->SetItemState(long(bytes.size()) - 1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ASSERT_TRUE(SendMenu(list, CtxCmdPasteAfter));
    Strs twice = bytes;
    twice.insert(twice.end(), bytes.begin(), bytes.end());
    EXPECT_EQ(Strings(data->FindField("f")->m_strs), twice);

    // prop_obj: each value shows in the combo box and is not written back.
    for (const std::string& b :
         {std::string("\xff"), std::string("a\0b", 3), std::string("\xed\xa0\x80")}) {
        SCOPED_TRACE(::testing::PrintToString(b));
        Open("prop_obj", ChunkBuilder().Strs("f", {b}).Build());
        auto* combo = Find<wxComboBox>();
        EXPECT_FALSE(combo->GetValue().empty());
        // Takes the focus and lets the pending events run, so that a write set off by focus alone
        // would show in the checks below.
        combo->SetFocus();
        Pump();
        EXPECT_EQ(Strings(data->FindField("f")->m_strs), Strs{b});
        EXPECT_TRUE(owner.events.empty());
    }
}

TEST_F(HostileData, AHundredThousandNamesLoadAndAreWrittenWhole) {
    Strs names;
    for (int i = 0; i < 100000; ++i) names.push_back("obj" + std::to_string(i));
    Open("prop_objarray", ChunkBuilder().Strs("f", names).Build());
    wxListCtrl* list = Find<wxListCtrl>();
    ASSERT_EQ(list->GetItemCount(), 100000);
    EXPECT_EQ(list->GetItemText(99999), "obj99999");
    env->ClipPutStrings({"pasted"});
    list->SetItemState(99999, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    ASSERT_TRUE(SendMenu(list, CtxCmdPasteAfter));
    names.push_back("pasted");
    EXPECT_EQ(Strings(data->FindField("f")->m_strs), names);

    // A string field of 100,000 values shows its first and is reported.
    Open("prop_obj", ChunkBuilder().Strs("f", names).Build());
    EXPECT_EQ(Find<wxComboBox>()->GetValue(), "obj0");
    EXPECT_EQ(Ids(), Strs{"util/snk/access.not_a_string"});
    // The names include "pasted" by now, so all 100,001 must still be there although the editor
    // shows one.
    EXPECT_EQ(data->FindField("f")->m_strs.GetCount(), 100001) << "the load wrote";
}

// ---- arguments --------------------------------------------------------------------

// A label or help text of 100 MiB would take the toolkit minutes to lay out;
// both are only shown, so they are shown shortened.
TEST_F(HostileData, ALabelOrHelpTooLongToShowIsShownShortenedInEveryEditor) {
    constexpr std::size_t kShownLimit = 64 * 1024;
    const std::string label = LongValue(std::size_t(100) << 20, "L");
    const std::string help = LongValue(std::size_t(100) << 20, "H");
    for (const qvl_kinds::Kind& kind : qvl_kinds::Kinds()) {
        const char* ident = kind.ident;
        SCOPED_TRACE(ident);
        // The data is an empty chunk without "f". That adds no report, so the two expected below
        // come from the label and the help alone.
        Open(ident, ChunkBuilder().Build(), Desc(ident, label, help));
        auto* text = Find<wxStaticText>();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(IsShortenedFrom(text->GetLabel().utf8_string(), label, kShownLimit));
        auto* button = Find<qvl_CGuiUtilHelpButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(IsShortenedFrom(Std(button->GetHelpText()), help, kShownLimit));
        EXPECT_TRUE(IsShortenedFrom(button->GetToolTipText().utf8_string(), help, kShownLimit));
        // One report for the label and one for the help, although the help is shown both as the
        // button's help text and as its tooltip.
        EXPECT_EQ(Ids(), (Strs{"gui/actor/value_too_long", "gui/actor/value_too_long"}));
        for (const Report& r : env->handler.reports) EXPECT_EQ(r.Context(), "desc.qvl:1:1");
    }
}

// The label carries the help as its tooltip: a help too long to show is
// shortened there as on the button, and reported once.
TEST_F(HostileData, TheLabelsTooltipShowsAHelpTooLongShortenedAsTheButtonDoes) {
    constexpr std::size_t kShownLimit = 64 * 1024;
    // 1 MiB is 16 times the limit, enough to force shortening. The label stays short, so the
    // single report below can only be about the help.
    const std::string help = LongValue(std::size_t(1) << 20, "H");
    for (const qvl_kinds::Kind& kind : qvl_kinds::Kinds()) {
        const char* ident = kind.ident;
        SCOPED_TRACE(ident);
        Open(ident, ChunkBuilder().Build(), Desc(ident, "l", help));
        auto* text = Find<wxStaticText>();
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(IsShortenedFrom(text->GetToolTipText().utf8_string(), help, kShownLimit));
        auto* button = Find<qvl_CGuiUtilHelpButton>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(text->GetToolTipText(), button->GetToolTipText());
        EXPECT_EQ(Ids(), (Strs{"gui/actor/value_too_long"}));
    }
}

TEST_F(HostileData, NullArgumentsAndEmptyNamesDoNoHarm) {
    for (const qvl_kinds::Kind& kind : qvl_kinds::Kinds()) {
        const char* ident = kind.ident;
        SCOPED_TRACE(ident);
        // A request without a handler: made, or refused without a report.
        const qvl_CUtilPtr<qvl_CCompSuppl> suppl = lib.Suppl();
        // With no handler there is nowhere to report to, so the returned pointer is the whole
        // answer: a known name with the component's tag is made, while an empty tag or an empty
        // name gives null.
        EXPECT_TRUE(suppl->SupplCreate(nullptr, qvl_CUtilStr(), qvl_CUtilStr(ident),
                                       qvl_CUtilStr(kComponentTag)));
        EXPECT_FALSE(
            suppl->SupplCreate(nullptr, qvl_CUtilStr(), qvl_CUtilStr(ident), qvl_CUtilStr()));
        EXPECT_FALSE(suppl->SupplCreate(nullptr, qvl_CUtilStr(), qvl_CUtilStr(),
                                        qvl_CUtilStr(kComponentTag)));

        // Every operation with null pointers and empty strings, before and
        // after the windows, without an environment's handler to report to.
        qvl_CUtilPtr<qvl_CGuiInterfProp> p = lib.Make(ident, nullptr);
        ASSERT_TRUE(p);
        // Run three times: on a fresh component, after a null PropInit, and after the window
        // calls. The owner half applies to those editors that also implement qvl_CGuiInterfOwn and
        // is skipped for the others.
        const auto poke = [&] {
            p->DepSetOwn(nullptr);
            p->DepSetChunk(nullptr);
            EXPECT_FALSE(p->DepJumpToInfo(qvl_CUtilStr()));
            p->DepFlush();
            p->DepFinish();
            if (auto* own = dynamic_cast<qvl_CGuiInterfOwn*>(p.Get())) {
                EXPECT_FALSE(own->OwnGetDepChunk(qvl_CUtilStr()));
                own->OwnDepModified(nullptr);
                own->OwnDepUpdated(nullptr);
            }
        };
        poke();
        p->PropInit(nullptr, nullptr);
        poke();
        p->PropCreateWindow(nullptr, nullptr);
        TestFrame* f = new TestFrame();
        // A real parent without a sizer must also build nothing, which the empty panel shows.
        p->PropCreateWindow(f->Panel(), nullptr);
        EXPECT_TRUE(f->Panel()->GetChildren().empty()) << "built without a sizer to put it in";
        poke();
        // This frame is local to the loop, so Close does not know it. It goes before the
        // component, in the same order as in Close.
        delete f;
        p.Reset();

        // With windows, then a null chunk and a null owner: nothing is written.
        Open(ident, ChunkBuilder().Str("f", {"kept"}).Build());
        prop->DepSetOwn(nullptr);
        // Taking the chunk away must not clear or write it. The fixture's own pointer keeps it
        // alive, so FieldF can still read "kept" from it.
        prop->DepSetChunk(nullptr);
        EXPECT_FALSE(prop->DepJumpToInfo(qvl_CUtilStr()));
        EXPECT_EQ(FieldF(), "f=[kept]");
        EXPECT_TRUE(env->handler.reports.empty());
    }
}

}  // namespace
