// Random commands on "prop_dispatch" (cell edits through the grid's own cell
// editors, menu and accelerator ids, the context menu from right presses,
// clipboard contents, selections, chunk switches), each checked against a
// reference model of the rows: the grid shows them, and after every change
// the stored table equals the merge of the rows (neighbouring rows with the
// same command, or the same targets, under the same new command, become one
// entry); loading writes the table back in that form without telling anyone.
//
// With wide data on (the default; --wide 0 leaves it out), the pool also
// holds a table of one entry too wide to show whole and a table with values
// too long to show. The first must be shown in part (its first kMaxRows
// rows), reported once, never written back and never changed: no cell
// editor, no changing command, the owner never told, while copying still
// works. The second shows each long value shortened with an ellipsis and
// takes no edit of it, keeps it byte for byte through every change of the
// other rows, and is reported when it is loaded.
#include <wx/grid.h>
#include <wx/textentry.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qvl_validate_data.h"
#include "qvl_validate_drive.h"
#include "qvl_validate_gui_checks.h"
#include "quorvel/gui_util.h"

namespace qvl_validate {
namespace {

const char kPath[] = "disp/table";
const std::vector<int> kCommands = {CtxCmdClipClear,   CtxCmdCopy,       CtxCmdCut,
                                    CtxCmdPasteBefore, CtxCmdPasteAfter, CtxCmdNewBefore,
                                    CtxCmdNewAfter,    CtxCmdDelete};
// The grid acts on none of these from a menu event: 1 and 9 only through
// a press, the others never.
const std::vector<int> kOtherIds = {
    CtxCmdPopup, CtxCmdEdit, 0, 13, 15, 16, 19, 23, 99, qvl_CGuiUtilCtxMenu::kDismissed};
// Disabled in the context menu of an empty table.
const std::vector<int> kNeedRows = {CtxCmdEdit,       CtxCmdCopy,     CtxCmdCut,
                                    CtxCmdPasteAfter, CtxCmdNewAfter, CtxCmdDelete};

// The most rows the grid shows of one table, and the most bytes of a value
// it shows whole.
constexpr std::size_t kMaxRows = 1000000;
constexpr std::size_t kShownLimit = 65536;
// The wide entry: one row per command and target, just past kMaxRows.
constexpr int kWideCmds = 1001, kWideTargets = 1000;

// Whether shown is how the grid shows value: whole when it is not too long,
// else cut at a character boundary at most kShownLimit bytes in (at most a
// character's 3 further bytes back) and ended with the ellipsis.
bool ShownAs(const std::string& shown, const std::string& value) {
    if (value.size() <= kShownLimit) return shown == value;
    return ShownShortened(shown, value, kShownLimit - 3, kShownLimit);
}

bool TooLong(const std::string& value) { return value.size() > kShownLimit; }

struct Row {
    std::string cmd, target, newcmd;
    const std::string& Cell(int col) const { return col == 0 ? cmd : col == 1 ? target : newcmd; }
    std::string& Cell(int col) { return col == 0 ? cmd : col == 1 ? target : newcmd; }
};
using Rows = std::vector<Row>;

std::string Show(const Rows& rows) {
    std::string out;
    for (const Row& r : rows)
        out += "(" + Brief(r.cmd) + "," + Brief(r.target) + "," + Brief(r.newcmd) + ")";
    return out.empty() ? "no rows" : out;
}

// ---- the model -------------------------------------------------------------

// An entry's rows: one per command and target, commands first; an entry
// without targets gives a row per command with an empty target.
void LoadEntry(const qvl_CUtilSnkChunk* e, Rows& out, std::size_t pos) {
    if (!e) return;
    const qvl_CUtilSnkField* cmds = e->FindField("cmds");
    const qvl_CUtilSnkField* targets = e->FindField("targets");
    const qvl_CUtilSnkField* newcmd = e->FindField("newcmd");
    const std::string nc =
        newcmd && newcmd->m_strs.GetCount() == 1 && newcmd->m_chunks.GetCount() == 0
            ? Std(newcmd->m_strs.RefAt(0))
            : std::string();
    const std::vector<std::string> cs = cmds ? Strings(cmds->m_strs) : std::vector<std::string>();
    const std::vector<std::string> ts =
        targets ? Strings(targets->m_strs) : std::vector<std::string>();
    Rows rows;
    for (const std::string& c : cs) {
        if (ts.empty()) rows.push_back(Row{c, "", nc});
        for (const std::string& t : ts) rows.push_back(Row{c, t, nc});
    }
    out.insert(out.begin() + long(pos), rows.begin(), rows.end());
}

Rows LoadTable(const qvl_CUtilSnkField* table) {
    Rows rows;
    if (!table) return rows;
    for (int32_t i = 0; i < table->m_chunks.GetCount(); ++i)
        LoadEntry(static_cast<const qvl_CUtilSnkChunk*>(table->m_chunks.FetchAt(i)), rows,
                  rows.size());
    return rows;
}

// The entry a row is copied as: null for an empty command.
qvl_CUtilPtr<qvl_CUtilSnkChunk> RowEntry(const Row& r) {
    if (r.cmd.empty()) return {};
    qvl_CUtilPtr<qvl_CUtilSnkChunk> e = NewChunk("validate:model");
    AddField(e.Get(), "cmds", {r.cmd});
    AddField(e.Get(), "targets",
             r.target.empty() ? std::vector<std::string>() : std::vector<std::string>{r.target});
    if (!r.newcmd.empty()) AddField(e.Get(), "newcmd", {r.newcmd});
    return e;
}

struct Entry {
    std::vector<std::string> cmds, targets;
    std::string newcmd;
};

// The table the rows are stored as. A row joins the entry before it when
// both have the same new command and either the same command list (its
// target is added) or the same target list (its command is added); the
// lists are compared as they have grown.
std::vector<Entry> Merge(const Rows& rows) {
    std::vector<Entry> entries;
    for (const Row& r : rows) {
        if (r.cmd.empty()) continue;
        const std::vector<std::string> ts =
            r.target.empty() ? std::vector<std::string>() : std::vector<std::string>{r.target};
        if (!entries.empty() && entries.back().newcmd == r.newcmd) {
            Entry& prev = entries.back();
            if (prev.cmds == std::vector<std::string>{r.cmd}) {
                if (!r.target.empty()) prev.targets.push_back(r.target);
                continue;
            }
            if (prev.targets == ts) {
                prev.cmds.push_back(r.cmd);
                continue;
            }
        }
        entries.push_back(Entry{{r.cmd}, ts, r.newcmd});
    }
    return entries;
}

// The stored form of the table, as DumpField shows it; strings that the
// table field held besides its entries stay.
std::string StoredDump(const Rows& rows, const std::vector<std::string>& tableStrs) {
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> holder = NewChunk("validate:model");
    std::vector<qvl_CUtilPtr<qvl_CUtilSnkChunk>> keep;
    std::vector<qvl_CUtilSnkChunk*> chunks;
    for (const Entry& e : Merge(rows)) {
        keep.push_back(NewChunk("validate:model"));
        AddField(keep.back().Get(), "cmds", e.cmds);
        AddField(keep.back().Get(), "targets", e.targets);
        if (!e.newcmd.empty()) AddField(keep.back().Get(), "newcmd", {e.newcmd});
        chunks.push_back(keep.back().Get());
    }
    const std::string name = std::string(kPath).substr(std::string(kPath).rfind('/') + 1);
    return DumpField(AddField(holder.Get(), name, tableStrs, chunks));
}

// What the model keeps of the clipboard: each item's kind and content.
struct ClipItem {
    bool isStr = false;
    std::string str;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk;  // a copy; null for a null object
};

std::string DumpClip(const std::vector<ClipItem>& clip) {
    std::string out;
    for (const ClipItem& c : clip)
        out += c.isStr ? "[str " + c.str + "]" : "{" + Dump(c.chunk.Get()) + "}";
    return out.empty() ? "empty" : out;
}

// ---- the run -----------------------------------------------------------------

class DispatchRun {
public:
    DispatchRun(const Module& module, CheckLog& log, int rows, uint64_t seed, int steps, bool wide)
        : m_module(module),
          m_log(log),
          m_descRows(rows),
          m_rng(seed),
          m_steps(steps),
          m_step(log, "prop_dispatch rows=" + std::to_string(rows), seed),
          m_wideOn(wide),
          m_wideRng(seed ^ 0x5749444544415441ull) {}
    int Run();

    struct Tally {
        int stores = 0, edits = 0, fallbacks = 0, menus = 0, pastes = 0;
        int wideLoads = 0, wideSteps = 0, longLoads = 0, longEdits = 0;
    } m_tally;

private:
    bool Setup();
    void MakePool();
    void MakeWidePool();
    void Step();
    bool WideTurn();
    void SwitchWide();
    void WideStep();
    void WideCommand(int id, const std::vector<int>& sel, const char* how);
    void VerifyWide(const char* after, int notifiedBefore);
    void VerifyStored(const char* after);
    void VerifyClip(const char* after);
    Row WideRow(std::size_t r) const;

    void Select();
    void Command(int id);
    void EditCell(bool intoOpen);
    void EditLong(int row, int col, const std::string& text);
    void Press();
    void PutClip();
    void Switch(int index);
    void Jump();

    std::vector<int> Selection() const;
    // The middle of a cell, scrolled into view, in the cell window's coordinates.
    wxPoint CellMiddle(int row, int col);
    // A right press and release at a point of the cell window, as the mouse makes them.
    void RightPressAt(const wxPoint& at);
    // Applies id as the grid's command table says; answers the stores made.
    int Apply(int id, const std::vector<int>& sel);
    void Store();
    void CloseEditor();
    bool TypeIntoEditor(int row, int col, const std::string& text, bool* refused = nullptr);
    void Verify(const char* after, int notifiedBefore, int stores);
    std::string TableDump(int index) const;
    Row RandomRow();

    qvl_CUtilSnkChunk* Current() const {
        return m_cur < 0 ? nullptr : m_pool[std::size_t(m_cur)].Get();
    }

    const Module& m_module;
    CheckLog& m_log;
    const int m_descRows;
    Rng m_rng;
    const int m_steps;
    StepLog m_step;
    Bench m_bench;
    ModalAnswers m_answers;
    wxGrid* m_grid = nullptr;
    std::vector<qvl_CUtilPtr<qvl_CUtilSnkChunk>> m_pool;
    std::vector<std::string> m_model;  // each chunk's table, as DumpField shows it
    std::vector<std::string> m_infos;  // each chunk's original table info ("" without one)
    std::vector<std::vector<std::string>> m_tableStrs;
    int m_cur = -1;
    Rows m_rows;
    std::vector<ClipItem> m_clip;
    std::vector<int> m_popupSel;

    // Wide data: its own sequence, so that the base sequence of the run stays
    // what it is without it.
    const bool m_wideOn;
    Rng m_wideRng;
    std::size_t m_basePool = 0;  // the chunks of the base run; the wide and long ones follow
    int m_widePool = -1, m_longPool = -1;
    std::vector<std::string> m_wideCmds, m_wideTargets;
    bool m_partial = false;         // the wide table is shown, in part
    int m_wideLeft = 0;             // steps left on it
    std::vector<int> m_wideVisits;  // the steps at which it is shown
};

qvl_CUtilPtr<qvl_CUtilSnkChunk> MakeEntry(const std::vector<std::string>& cmds,
                                          const std::vector<std::string>* targets,
                                          const char* newcmd, const char* extra = nullptr) {
    qvl_CUtilPtr<qvl_CUtilSnkChunk> e = NewChunk("validate:entry");
    if (!cmds.empty()) AddField(e.Get(), "cmds", cmds);
    if (targets) AddField(e.Get(), "targets", *targets);
    if (newcmd) AddField(e.Get(), "newcmd", {newcmd});
    if (extra) AddField(e.Get(), extra, {"x"});
    return e;
}

void DispatchRun::MakePool() {
    const std::vector<std::string> t12 = {"t1", "t2"}, t1 = {"t1"}, none = {}, t3 = {"t3"};
    const std::vector<std::vector<qvl_CUtilPtr<qvl_CUtilSnkChunk>>> tables = {
        {MakeEntry({"A"}, &t12, nullptr), MakeEntry({"B", "C"}, &t1, "X"),
         MakeEntry({"D"}, &none, nullptr)},
        {},
        // Entries the grid reports but still shows as far as they go.
        {MakeEntry({"E"}, &t3, nullptr, "junk"), MakeEntry({}, &t1, nullptr),
         MakeEntry({"F"}, nullptr, "Y"), MakeEntry({"A", "B"}, &t12, "X")},
        {},
    };
    for (std::size_t i = 0; i < tables.size(); ++i) {
        qvl_CUtilPtr<qvl_CUtilSnkChunk> c = NewChunk("validate:pool" + std::to_string(i));
        AddField(c.Get(), "keep", {"me"});
        std::string info;
        if (i != 1) {
            std::vector<qvl_CUtilSnkChunk*> entries;
            for (const auto& e : tables[i]) entries.push_back(e.Get());
            const qvl_CUtilPtr<qvl_CUtilSnkChunk> sub =
                NewChunk("validate:pool" + std::to_string(i) + ":disp");
            info = Std(AddField(sub.Get(), "table", {}, entries)->m_info);
            AddField(c.Get(), "disp", {}, {sub.Get()});
        }
        m_pool.push_back(c);
        m_infos.push_back(info);
        m_tableStrs.emplace_back();
        m_model.push_back(TableDump(int(i)));
    }
    m_basePool = m_pool.size();
    if (m_wideOn) MakeWidePool();
}

// The wide table (one entry, kWideCmds x kWideTargets rows, cheap to hold:
// 2,001 strings) and the long one (values of 64 KiB and a few bytes as a
// command, a target and a new command, beside short ones).
void DispatchRun::MakeWidePool() {
    for (int i = 0; i < kWideCmds; ++i) m_wideCmds.push_back("c" + std::to_string(i));
    for (int i = 0; i < kWideTargets; ++i) m_wideTargets.push_back("t" + std::to_string(i));
    qvl_CUtilPtr<qvl_CUtilSnkChunk> wide = MakeEntry(m_wideCmds, &m_wideTargets, "W");
    auto longBytes = [this] { return kShownLimit + 1 + m_wideRng.Below(16); };
    const std::vector<std::string> longTarget = {LongValue("L1:", longBytes()), "t2"};
    const std::vector<std::string> shortTarget = {"t1"}, t3 = {"t3"};
    const std::string longNew = LongValue("L3:", longBytes());
    const std::vector<std::vector<qvl_CUtilPtr<qvl_CUtilSnkChunk>>> tables = {
        {wide},
        {MakeEntry({"A"}, &longTarget, nullptr),
         MakeEntry({LongValue("L2:", longBytes())}, &shortTarget, nullptr),
         MakeEntry({"B"}, &t3, longNew.c_str())},
    };
    for (std::size_t k = 0; k < tables.size(); ++k) {
        const std::size_t i = m_pool.size();
        qvl_CUtilPtr<qvl_CUtilSnkChunk> c = NewChunk("validate:pool" + std::to_string(i));
        AddField(c.Get(), "keep", {"me"});
        std::vector<qvl_CUtilSnkChunk*> entries;
        for (const auto& e : tables[k]) entries.push_back(e.Get());
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> sub =
            NewChunk("validate:pool" + std::to_string(i) + ":disp");
        m_infos.push_back(Std(AddField(sub.Get(), "table", {}, entries)->m_info));
        AddField(c.Get(), "disp", {}, {sub.Get()});
        m_pool.push_back(c);
        m_tableStrs.emplace_back();
        m_model.push_back(TableDump(int(i)));
    }
    m_widePool = int(m_basePool);
    m_longPool = int(m_basePool) + 1;
    // Loading a million rows is the slow part: the wide table is shown once
    // a run, somewhere in its middle half.
    m_wideVisits = {m_steps / 4 + int(m_wideRng.Below(uint32_t(m_steps / 2 + 1)))};
}

Row DispatchRun::WideRow(std::size_t r) const {
    return Row{m_wideCmds[r / kWideTargets], m_wideTargets[r % kWideTargets], "W"};
}

bool DispatchRun::Setup() {
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> desc = MakeDescription(
        "prop_dispatch", {{"field_path", kPath}, {"rows", std::to_string(m_descRows)}});
    m_bench.owner.refList = {"t2", "t1", "t3"};
    if (!m_bench.Build(m_module, "prop_dispatch", desc.Get(), m_log)) return false;
    m_grid = dynamic_cast<wxGrid*>(FindControl(m_bench.stage, "prop_dispatch"));
    const int built = m_grid->GetNumberRows();
    if (built != (m_descRows > 0 ? m_descRows : 4))
        m_log.Fail("prop_dispatch rows=%d: the grid was built with %d rows", m_descRows, built);
    MakePool();
    m_answers.onPopup = [this] { m_popupSel = Selection(); };
    m_answers.pickPopup = [this](const PopupCall&) {
        if (m_rng.Chance(8)) return m_rng.Pick(kOtherIds);
        return m_rng.Chance(10) ? int(CtxCmdEdit) : m_rng.Pick(kCommands);
    };
    m_bench.AttachOwner(true);
    Switch(0);
    return true;
}

std::string DispatchRun::TableDump(int index) const {
    const qvl_CUtilSnkField* f = FindPath(m_pool[std::size_t(index)].Get(), kPath);
    return f ? DumpField(f) : "(none)";
}

std::vector<int> DispatchRun::Selection() const {
    std::vector<int> sel;
    // A million rows asked one by one would take longer than the step.
    if (m_partial) {
        for (const int r : m_grid->GetSelectedRows()) sel.push_back(r);
        std::sort(sel.begin(), sel.end());
        return sel;
    }
    for (int r = 0; r < m_grid->GetNumberRows(); ++r)
        if (m_grid->IsInSelection(r, 0)) sel.push_back(r);
    return sel;
}

void DispatchRun::Store() {
    ++m_tally.stores;
    if (m_cur < 0) return;
    m_model[std::size_t(m_cur)] = StoredDump(m_rows, m_tableStrs[std::size_t(m_cur)]);
}

int DispatchRun::Apply(int id, const std::vector<int>& sel) {
    const int n = int(m_rows.size());
    const int first = sel.empty() ? -1 : sel.front();
    const int last = sel.empty() ? -1 : sel.back();
    auto removeSelected = [&] {
        for (auto it = sel.rbegin(); it != sel.rend(); ++it) m_rows.erase(m_rows.begin() + *it);
        return sel.empty() ? 0 : 1;
    };
    auto paste = [&](int pos) {
        if (pos < 0 || pos > n) pos = n;
        for (const ClipItem& c : m_clip) {
            if (c.isStr) continue;
            const std::size_t before = m_rows.size();
            LoadEntry(c.chunk.Get(), m_rows, std::size_t(pos));
            pos += int(m_rows.size() - before);
        }
        ++m_tally.pastes;
        return 1;
    };
    auto insert = [&](int pos) {
        pos = pos < 0 ? 0 : pos > n ? n : pos;
        m_rows.insert(m_rows.begin() + pos, Row());
        return 1;
    };
    switch (id) {
        case CtxCmdClipClear: m_clip.clear(); return 0;
        case CtxCmdCopy:
        case CtxCmdCut:
            m_clip.clear();
            for (const int r : sel) {
                ClipItem item;
                item.chunk = RowEntry(m_rows[std::size_t(r)]);
                m_clip.push_back(item);
            }
            return id == CtxCmdCut ? removeSelected() : 0;
        case CtxCmdPasteBefore: return paste(first);
        case CtxCmdPasteAfter: return paste(last + 1);
        case CtxCmdNewBefore: return insert(first);
        case CtxCmdNewAfter: return insert(first + 1);
        case CtxCmdDelete: return removeSelected();
        default: return 0;
    }
}

void DispatchRun::Verify(const char* after, int notifiedBefore, int stores) {
    if (m_step.Broken()) return;
    Rows shown;
    if (m_grid->GetNumberCols() != 3)
        m_step.Diverged("after %s the grid has %d columns", after, m_grid->GetNumberCols());
    bool same = std::size_t(m_grid->GetNumberRows()) == m_rows.size();
    for (int r = 0; r < m_grid->GetNumberRows(); ++r) {
        Row row;
        for (int c = 0; c < 3; ++c) {
            row.Cell(c) = Std(qvl_GuiInterfEngStrOfWxStr(m_grid->GetCellValue(r, c)));
            same = same && ShownAs(row.Cell(c), m_rows[std::size_t(r)].Cell(c));
        }
        shown.push_back(row);
    }
    if (!same)
        m_step.Diverged("after %s the grid shows %s, the model %s", after, Show(shown).c_str(),
                        Show(m_rows).c_str());
    VerifyStored(after);
    VerifyClip(after);
    const int told = m_bench.Notified() - notifiedBefore;
    const int want = m_bench.ownerAttached ? 2 * stores : 0;
    // With no chunk set nothing can be written; whether a change is still
    // reported is the editor's choice.
    if (told != want && !(m_cur < 0 && told == 0))
        m_step.Diverged("after %s the owner was told %d times, expected %d", after, told, want);
    else if (told > 0 && m_bench.owner.order.compare(m_bench.owner.order.size() - 2, 2, "MU") != 0)
        m_step.Diverged("after %s the owner was not told modified, then updated", after);
}

// Every chunk holds the table the model says, and its other field.
void DispatchRun::VerifyStored(const char* after) {
    for (std::size_t i = 0; i < m_pool.size() && !m_step.Broken(); ++i) {
        const std::string got = TableDump(int(i));
        if (got != m_model[i])
            m_step.Diverged("after %s chunk %zu holds %s, the model %s (rows %s)", after, i,
                            got.c_str(), m_model[i].c_str(), Show(m_rows).c_str());
        const qvl_CUtilSnkField* keep = m_pool[i]->FindField("keep");
        if (!keep || DumpField(keep) != "keep=[me]")
            m_step.Diverged("after %s chunk %zu lost its other field", after, i);
    }
}

void DispatchRun::VerifyClip(const char* after) {
    if (m_step.Broken()) return;
    std::vector<ClipItem> got;
    for (const Env::ClipItem& item : m_bench.env.clip) {
        ClipItem c;
        c.isStr = item.isStr;
        if (item.isStr && item.str) c.str = Std(item.str->GetStr());
        c.chunk = item.chunk;
        got.push_back(c);
    }
    if (DumpClip(got) != DumpClip(m_clip))
        m_step.Diverged("after %s the clipboard holds %s, the model %s", after,
                        DumpClip(got).c_str(), DumpClip(m_clip).c_str());
}

// A cell editor left open by a new row or the edit command is closed as a
// click elsewhere would close it; its text was not changed, so nothing is
// stored.
void DispatchRun::CloseEditor() {
    if (m_grid->IsCellEditControlEnabled()) m_grid->DisableCellEditControl();
}

// Types text into the cell's own editor and leaves it, as the toolkit does
// when the user presses Enter: the grid compares, applies and sends the
// cell change once. Answers false when the editor could not be shown;
// refused then tells whether the grid would open none for the cell (as
// F2, a double click or typing finds before they open it).
bool DispatchRun::TypeIntoEditor(int row, int col, const std::string& text, bool* refused) {
    if (refused) *refused = false;
    if (!m_grid->IsCellEditControlEnabled()) {
        m_grid->MakeCellVisible(row, col);
        m_grid->SetGridCursor(row, col);
        if (!m_grid->CanEnableCellControl()) {
            if (refused) *refused = true;
            return false;
        }
        m_grid->EnableCellEditControl(true);
    }
    if (!m_grid->IsCellEditControlShown()) return false;
    wxGridCellEditor* editor = m_grid->GetCellEditor(row, col);
    auto* entry = dynamic_cast<wxTextEntry*>(editor->GetControl());
    editor->DecRef();
    if (!entry) return false;
    entry->SetValue(wxString::FromUTF8(text.data(), text.size()));
    // Closing the editor saves its value, as Enter does.
    m_grid->DisableCellEditControl();
    return true;
}

Row DispatchRun::RandomRow() {
    static const std::vector<std::string> cmds = {"A", "B", "C", "D", "", "go west"};
    static const std::vector<std::string> targets = {"t1", "t2", "t3", "", "", "x y"};
    static const std::vector<std::string> newcmds = {"", "", "X", "Y"};
    return Row{m_rng.Pick(cmds), m_rng.Pick(targets), m_rng.Pick(newcmds)};
}

void DispatchRun::EditCell(bool intoOpen) {
    const bool open = intoOpen && m_grid->IsCellEditControlEnabled();
    if (!open) CloseEditor();
    if (m_rows.empty() && !open) return Command(CtxCmdNewBefore);
    const int row = open ? m_grid->GetGridCursorRow() : int(m_rng.Below(uint32_t(m_rows.size())));
    const int col = open ? m_grid->GetGridCursorCol() : int(m_rng.Below(3));
    const std::string text = RandomRow().Cell(col);
    m_step.Begin(m_step.Steps() + 1, std::string(open ? "type into the open editor" : "edit") +
                                         " cell (" + std::to_string(row) + "," +
                                         std::to_string(col) + ") to \"" + text + "\"");
    const int before = m_bench.Notified();
    if (TooLong(m_rows[std::size_t(row)].Cell(col))) return EditLong(row, col, text);
    const bool changed = m_rows[std::size_t(row)].Cell(col) != text;
    bool refused = false;
    if (!TypeIntoEditor(row, col, text, &refused)) {
        if (refused) {
            m_step.Diverged("the grid takes no edit of cell (%d,%d), whose value is shown whole",
                            row, col);
            return;
        }
        // A cell outside the window cannot show its editor: set the value
        // and send the change as the grid would after an edit.
        ++m_tally.fallbacks;
        CloseEditor();
        m_grid->SetCellValue(row, col, wxString::FromUTF8(text.data(), text.size()));
        wxGridEvent event(m_grid->GetId(), wxEVT_GRID_CELL_CHANGED, m_grid, row, col);
        if (changed) m_grid->GetEventHandler()->ProcessEvent(event);
    }
    Pump();
    ++m_tally.edits;
    m_rows[std::size_t(row)].Cell(col) = text;
    if (changed) Store();
    Verify("a cell edit", before, changed);
}

// A value shown shortened takes no edit: its editor does not open, and
// nothing is written.
void DispatchRun::EditLong(int row, int col, const std::string& text) {
    const int before = m_bench.Notified();
    ++m_tally.longEdits;
    if (TypeIntoEditor(row, col, text))
        m_step.Diverged("a cell editor opened on a value too long to show");
    CloseEditor();
    Pump();
    Verify("an edit of a value too long to show", before, 0);
}

void DispatchRun::Select() {
    CloseEditor();
    const int n = m_grid->GetNumberRows();
    std::vector<int> pick;
    const uint32_t roll = m_rng.Below(100);
    for (int r = 0; r < n; ++r)
        if (roll < 20 || (roll < 50 && m_rng.Chance(35))) pick.push_back(r);
    if (roll >= 50 && roll < 90 && n > 0) pick = {int(m_rng.Below(uint32_t(n)))};
    m_grid->ClearSelection();
    std::string what = "select";
    for (const int r : pick) {
        m_grid->SelectRow(r, true);
        what += " " + std::to_string(r);
    }
    m_step.Begin(m_step.Steps() + 1, what);
    Pump();
    if (Selection() != pick) m_step.Diverged("the grid does not hold the selection made");
    Verify("a selection", m_bench.Notified(), 0);
}

void DispatchRun::Command(int id) {
    CloseEditor();
    const std::vector<int> sel = Selection();
    m_step.Begin(m_step.Steps() + 1, "menu id " + std::to_string(id) + " on " +
                                         std::to_string(sel.size()) + " selected of " +
                                         std::to_string(m_rows.size()) + " rows");
    const int before = m_bench.Notified();
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(m_grid);
    m_grid->GetEventHandler()->ProcessEvent(event);
    Pump();
    if (!m_answers.popups.empty()) m_step.Diverged("menu id %d opened a context menu", id);
    const int stores = Apply(id, sel);
    if (stores) Store();
    Verify("the command", before, stores);
}

// A right press in the cells: on an empty table the grid's forwarder opens
// the context menu itself; on rows the press goes on to the toolkit, whose
// cell right-click then opens it, with the pressed row selected unless it
// already was.
void DispatchRun::Press() {
    CloseEditor();
    const int n = int(m_rows.size());
    const int row = n > 0 ? int(m_rng.Below(uint32_t(n))) : -1;
    const int col = int(m_rng.Below(3));
    wxPoint at(5, 5);
    if (row >= 0) at = CellMiddle(row, col);
    const std::vector<int> prior = Selection();
    m_step.Begin(m_step.Steps() + 1, "right press at (" + std::to_string(at.x) + "," +
                                         std::to_string(at.y) + ") on row " + std::to_string(row) +
                                         " of " + std::to_string(n));
    const int before = m_bench.Notified();
    RightPressAt(at);
    if (m_answers.popups.size() != 1) {
        m_step.Diverged("a right press showed %zu context menus, expected one",
                        m_answers.popups.size());
        return;
    }
    const PopupCall call = m_answers.popups.back();
    m_answers.Clear();
    ++m_tally.menus;
    for (const auto& [id, enabled] : call.items) {
        const bool needsRows = std::find(kNeedRows.begin(), kNeedRows.end(), id) != kNeedRows.end();
        if (enabled == (n == 0 && needsRows))
            m_step.Diverged("with %d rows the menu item %d is %s", n, id,
                            enabled ? "enabled" : "disabled");
    }
    const std::vector<int> single = row >= 0 ? std::vector<int>{row} : std::vector<int>();
    const bool keep = row >= 0 && std::find(prior.begin(), prior.end(), row) != prior.end();
    if (row >= 0 && m_popupSel != (keep ? prior : single))
        m_step.Diverged("the menu opened on row %d with %zu rows selected; expected %s", row,
                        m_popupSel.size(), keep ? "the selection as it was" : "that row alone");
    m_step.Begin(m_step.Steps(), "  chose " + std::to_string(call.answer));
    // The edit command opens the pressed cell's editor and changes nothing.
    const int stores = call.answer == CtxCmdEdit ? 0 : Apply(call.answer, m_popupSel);
    if (stores) Store();
    Verify("the menu's command", before, stores);
}

// Another editor's copy: entries in every shape (several commands and
// targets, missing keys, unknown keys, a chunk where strings belong),
// null objects, and strings, which this editor passes over.
void DispatchRun::PutClip() {
    CloseEditor();
    m_bench.env.clip.clear();
    m_clip.clear();
    const std::vector<std::string> t12 = {"t1", "t2"}, t3 = {"t3"}, none = {};
    for (uint32_t k = m_rng.Below(4); k > 0; --k) {
        ClipItem item;
        const uint32_t roll = m_rng.Below(100);
        if (roll < 15) {
            item.isStr = true;
            item.str = RandomName(m_rng);
            m_bench.env.ClipPutStr(item.str);
        } else if (roll < 25) {
            m_bench.env.ClipPutChunk(nullptr);
        } else {
            qvl_CUtilPtr<qvl_CUtilSnkChunk> e;
            if (roll < 55)
                e = RowEntry(RandomRow());
            else if (roll < 70)
                e = MakeEntry({"A", "C"}, &t12, m_rng.Chance(50) ? "X" : nullptr);
            else if (roll < 80)
                e = MakeEntry({"B"}, nullptr, nullptr, "junk");
            else if (roll < 90)
                e = MakeEntry({}, &t3, nullptr);
            else {
                e = MakeEntry({"D"}, &none, nullptr);
                const qvl_CUtilPtr<qvl_CUtilSnkChunk> inner = NewChunk("validate:clip:inner");
                AddField(e.Get(), "newcmd", {"p", "q"}, {inner.Get()});
            }
            if (!e) e = MakeEntry({}, nullptr, nullptr);
            m_bench.env.ClipPutChunk(e.Get());
            item.chunk = e->Clone();
        }
        m_clip.push_back(item);
    }
    m_step.Begin(m_step.Steps() + 1, "clipboard now " + DumpClip(m_clip));
}

void DispatchRun::Switch(int index) {
    CloseEditor();
    m_step.Begin(m_step.Steps() + 1,
                 "DepSetChunk(" +
                     (index < 0 ? std::string("null") : "chunk " + std::to_string(index)) + ")");
    const int before = m_bench.Notified();
    m_cur = index;
    m_partial = false;
    m_rows = m_cur >= 0 ? LoadTable(FindPath(Current(), kPath)) : Rows();
    m_bench.env.handler.Clear();
    m_bench.comp->DepSetChunk(Current());
    Pump();
    // A non-empty table is written back in the grid's form, silently.
    if (!m_rows.empty())
        m_model[std::size_t(m_cur)] = StoredDump(m_rows, m_tableStrs[std::size_t(m_cur)]);
    // Values too long to show are reported with the load, at most once each.
    int longCells = 0;
    for (const Row& r : m_rows)
        for (int c = 0; c < 3; ++c) longCells += TooLong(r.Cell(c));
    m_tally.longLoads += longCells > 0;
    const int told = m_bench.env.handler.Count("gui/actor/value_too_long");
    if (longCells > 0 ? told < 1 || told > longCells : told != 0)
        m_step.Diverged(
            "loading a table with %d values too long to show gave %d reports "
            "gui/actor/value_too_long",
            longCells, told);
    if (m_bench.env.handler.Count("gui/actor/dispatch.table_partial") != 0)
        m_step.Diverged("a table of %zu rows was reported as shown in part", m_rows.size());
    Verify("a chunk switch", before, 0);
}

// ---- the wide table ----------------------------------------------------------

// The wide table at its scheduled step, the long one at a low rate.
bool DispatchRun::WideTurn() {
    if (!m_wideVisits.empty() && m_step.Steps() >= m_wideVisits.front()) {
        m_wideVisits.erase(m_wideVisits.begin());
        SwitchWide();
        return true;
    }
    if (m_wideRng.Below(800) != 0) return false;
    Switch(m_longPool);
    // One of its long values is tried at once; the base steps that follow
    // may try more.
    std::vector<std::pair<int, int>> cells;
    for (std::size_t r = 0; r < m_rows.size(); ++r)
        for (int c = 0; c < 3; ++c)
            if (TooLong(m_rows[r].Cell(c))) cells.emplace_back(int(r), c);
    if (cells.empty() || m_step.Broken()) return true;
    const auto [row, col] = m_wideRng.Pick(cells);
    m_step.Begin(m_step.Steps() + 1, "edit cell (" + std::to_string(row) + "," +
                                         std::to_string(col) +
                                         "), a value too long to show, to \"X\"");
    EditLong(row, col, "X");
    return true;
}

void DispatchRun::SwitchWide() {
    CloseEditor();
    m_step.Begin(m_step.Steps() + 1, "DepSetChunk(chunk " + std::to_string(m_widePool) +
                                         ", one entry of " + std::to_string(kWideCmds) +
                                         " commands and " + std::to_string(kWideTargets) +
                                         " targets)");
    const int before = m_bench.Notified();
    m_cur = m_widePool;
    m_rows.clear();
    m_partial = true;
    m_wideLeft = 4 + int(m_wideRng.Below(5));
    m_bench.env.handler.Clear();
    m_bench.comp->DepSetChunk(Current());
    Pump();
    ++m_tally.wideLoads;
    const int told = m_bench.env.handler.Count("gui/actor/dispatch.table_partial");
    if (told != 1)
        m_step.Diverged(
            "a table of %zu rows gave %d reports gui/actor/dispatch.table_partial, expected one",
            std::size_t(kWideCmds) * kWideTargets, told);
    VerifyWide("loading a table too wide to show whole", before);
}

// The grid shows the first kMaxRows rows (a sample of them is compared), no
// chunk was written, the clipboard is the model's, the owner was not told.
void DispatchRun::VerifyWide(const char* after, int notifiedBefore) {
    if (m_step.Broken()) return;
    if (std::size_t(m_grid->GetNumberRows()) != kMaxRows) {
        m_step.Diverged("after %s the grid has %d rows, expected the first %zu of %zu", after,
                        m_grid->GetNumberRows(), kMaxRows, std::size_t(kWideCmds) * kWideTargets);
        return;
    }
    std::vector<std::size_t> sample = {0,           1, kWideTargets - 1, kWideTargets, kMaxRows - 2,
                                       kMaxRows - 1};
    for (int k = 0; k < 24; ++k) sample.push_back(m_wideRng.Below(uint32_t(kMaxRows)));
    for (const std::size_t r : sample) {
        const Row want = WideRow(r);
        for (int c = 0; c < 3; ++c) {
            const std::string got =
                Std(qvl_GuiInterfEngStrOfWxStr(m_grid->GetCellValue(int(r), c)));
            if (got != want.Cell(c)) {
                m_step.Diverged("after %s cell (%zu,%d) shows \"%s\", expected \"%s\"", after, r, c,
                                got.c_str(), want.Cell(c).c_str());
                return;
            }
        }
    }
    VerifyStored(after);
    VerifyClip(after);
    const int told = m_bench.Notified() - notifiedBefore;
    if (told != 0)
        m_step.Diverged("after %s the owner was told %d times, expected never", after, told);
}

// What a command does to a table shown in part: copying and clearing the
// clipboard work, nothing else changes anything.
void DispatchRun::WideCommand(int id, const std::vector<int>& sel, const char* how) {
    if (id == CtxCmdClipClear) m_clip.clear();
    if (id == CtxCmdCopy) {
        m_clip.clear();
        for (const int r : sel) {
            ClipItem item;
            item.chunk = RowEntry(WideRow(std::size_t(r)));
            m_clip.push_back(item);
        }
    }
    VerifyWide(how, m_bench.Notified());
}

void DispatchRun::WideStep() {
    CloseEditor();
    if (m_wideLeft-- <= 0) {
        Switch(int(m_wideRng.Below(uint32_t(m_basePool))));
        return;
    }
    ++m_tally.wideSteps;
    const int before = m_bench.Notified();
    const uint32_t roll = m_wideRng.Below(4);
    if (roll == 0) {
        m_grid->ClearSelection();
        std::string what = "select in the wide table";
        for (uint32_t k = 1 + m_wideRng.Below(3); k > 0; --k) {
            const int r = int(m_wideRng.Below(uint32_t(kMaxRows)));
            m_grid->SelectRow(r, true);
            what += " " + std::to_string(r);
        }
        m_step.Begin(m_step.Steps() + 1, what);
        Pump();
        VerifyWide("a selection", before);
    } else if (roll == 1) {
        std::vector<int> ids = kCommands;
        ids.push_back(CtxCmdEdit);
        const int id = m_wideRng.Pick(ids);
        const std::vector<int> sel = Selection();
        m_step.Begin(m_step.Steps() + 1, "menu id " + std::to_string(id) + " on " +
                                             std::to_string(sel.size()) +
                                             " selected rows of the wide table");
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_grid);
        m_grid->GetEventHandler()->ProcessEvent(event);
        Pump();
        WideCommand(id, sel, "a command on the wide table");
    } else if (roll == 2) {
        const int row = int(m_wideRng.Below(uint32_t(kMaxRows))), col = int(m_wideRng.Below(3));
        m_step.Begin(m_step.Steps() + 1, "open the cell editor at (" + std::to_string(row) + "," +
                                             std::to_string(col) + ") of the wide table");
        m_grid->MakeCellVisible(row, col);
        m_grid->SetGridCursor(row, col);
        // As F2, a double click or typing would find before opening it.
        if (m_grid->CanEnableCellControl())
            m_step.Diverged("a cell of a table shown in part can be edited");
        CloseEditor();
        Pump();
        VerifyWide("an attempt to edit", before);
    } else {
        // A right press on a row opens the menu; its command acts on the
        // selection it was opened with.
        const int row = int(m_wideRng.Below(uint32_t(kMaxRows))), col = int(m_wideRng.Below(3));
        const wxPoint at = CellMiddle(row, col);
        m_step.Begin(m_step.Steps() + 1,
                     "right press on row " + std::to_string(row) + " of the wide table");
        m_answers.Clear();
        RightPressAt(at);
        if (m_answers.popups.size() != 1) {
            m_step.Diverged(
                "a right press on the wide table showed %zu context menus, expected one",
                m_answers.popups.size());
            return;
        }
        const int answer = m_answers.popups.back().answer;
        m_answers.Clear();
        m_step.Begin(m_step.Steps(), "  chose " + std::to_string(answer));
        WideCommand(answer, m_popupSel, "the menu's command on the wide table");
    }
}

wxPoint DispatchRun::CellMiddle(int row, int col) {
    m_grid->MakeCellVisible(row, col);
    const wxRect rect = m_grid->CellToRect(row, col);
    return m_grid->CalcScrolledPosition(rect.GetPosition() +
                                        wxPoint(rect.width / 2, rect.height / 2));
}

void DispatchRun::RightPressAt(const wxPoint& at) {
    wxWindow* cells = m_grid->GetGridWindow();
    wxMouseEvent down(wxEVT_RIGHT_DOWN);
    down.SetEventObject(cells);
    down.SetPosition(at);
    down.m_rightDown = true;
    cells->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent up(wxEVT_RIGHT_UP);
    up.SetEventObject(cells);
    up.SetPosition(at);
    cells->GetEventHandler()->ProcessEvent(up);
    Pump();
}

void DispatchRun::Jump() {
    CloseEditor();
    const std::string info = m_cur >= 0 ? m_infos[std::size_t(m_cur)] : std::string();
    const bool own = !info.empty() && m_rng.Chance(60);
    m_step.Begin(m_step.Steps() + 1,
                 own ? "DepJumpToInfo(the table's info)" : "DepJumpToInfo(another info)");
    const int before = m_bench.Notified();
    const bool got = m_bench.comp->DepJumpToInfo(Host(own ? info : "validate:elsewhere"));
    Pump();
    if (got != own)
        m_step.Diverged("DepJumpToInfo answered %s, expected %s", got ? "true" : "false",
                        own ? "true" : "false");
    if (!m_bench.comp->DepFlush()) m_step.Diverged("DepFlush answered false");
    Verify("a jump", before, 0);
}

void DispatchRun::Step() {
    if (m_partial) return WideStep();
    if (m_wideOn && WideTurn()) return;
    const uint32_t roll = m_rng.Below(100);
    const bool crowded = m_rows.size() > 24;
    if (roll < 14) {
        Select();
    } else if (roll < 44 || crowded) {
        if (crowded)
            Command(m_rng.Chance(50) ? CtxCmdDelete : CtxCmdCut);
        else
            Command(m_rng.Chance(10) ? m_rng.Pick(kOtherIds) : m_rng.Pick(kCommands));
    } else if (roll < 66) {
        EditCell(m_rng.Chance(60));
    } else if (roll < 74) {
        Press();
    } else if (roll < 84) {
        PutClip();
    } else if (roll < 92) {
        Switch(m_rng.Chance(6) ? -1 : int(m_rng.Below(uint32_t(m_basePool))));
    } else if (roll < 96) {
        Jump();
    } else {
        CloseEditor();
        const bool attach = !m_bench.ownerAttached;
        m_step.Begin(m_step.Steps() + 1, attach ? "DepSetOwn(owner)" : "DepSetOwn(null)");
        m_bench.AttachOwner(attach);
    }
}

int DispatchRun::Run() {
    if (!Setup()) return 0;
    while (m_step.Steps() < m_steps && !m_step.Broken()) Step();
    m_bench.Tear();
    return m_step.Steps();
}

}  // namespace

int CheckModelDispatch(const Options& options, CheckLog& log) {
    AllocHooks hooks;
    Toolkit toolkit(log);
    if (!toolkit.Started()) return log.Finish();
    Module module;
    if (!module.OpenOrFail(options.module, log)) return log.Finish();
    const int steps = (options.steps + 1) / 2;
    int made = 0;
    DispatchRun::Tally all;
    for (const int rows : {0, 3}) {
        const uint64_t seed = DeriveSeed(options.seed, "model_dispatch:" + std::to_string(rows));
        DispatchRun run(module, log, rows, seed, steps, options.wide);
        made += run.Run();
        all.stores += run.m_tally.stores;
        all.edits += run.m_tally.edits;
        all.fallbacks += run.m_tally.fallbacks;
        all.menus += run.m_tally.menus;
        all.pastes += run.m_tally.pastes;
        all.wideLoads += run.m_tally.wideLoads;
        all.wideSteps += run.m_tally.wideSteps;
        all.longLoads += run.m_tally.longLoads;
        all.longEdits += run.m_tally.longEdits;
    }
    log.Note(
        "%d steps in 2 configurations (run seed %llu): %d stores, %d cell edits (%d without the "
        "cell's editor), "
        "%d context menus, %d pastes",
        made, (unsigned long long)options.seed, all.stores, all.edits, all.fallbacks, all.menus,
        all.pastes);
    if (options.wide)
        log.Note(
            "wide data: %d loads of a table of %d rows shown in part, %d steps on it; %d loads of "
            "values too "
            "long to show, %d edits of them refused",
            all.wideLoads, kWideCmds * kWideTargets, all.wideSteps, all.longLoads, all.longEdits);
    return log.Finish();
}

}  // namespace qvl_validate
