// Random commands on "prop_objarray" (menu and accelerator ids, the context
// menu, label edits, clipboard contents, selections, chunk switches), each
// checked against a reference model of the list: the entries after each
// command as the command table gives them, the field written whole after
// every change (removed when empty and "req" is false), the clipboard, the
// dialogs' starting texts and offered names, and the owner's calls.
//
// With wide data on (--wide 1, the default), a fourth chunk's list holds an
// entry too long for the dialog's entry (64 KiB and a few bytes), shown once
// a run at a step drawn from a sequence of its own: the line is drawn
// shortened with an ellipsis and reported with the load, the edit command
// opens no dialog and a label edit of it is vetoed, a new entry with it
// selected starts from the new-entry text, and copy and cut carry it whole;
// the data keeps it byte for byte wherever it goes.
#include <wx/listctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qvl_validate_data.h"
#include "qvl_validate_drive.h"
#include "qvl_validate_gui_checks.h"
#include "quorvel/gui_util.h"

namespace qvl_validate {
namespace {

const char kPath[] = "grp/list";
const char kNewStr[] = "newname";
const char kEmptyStr[] = "(empty)";
const std::vector<int> kCommands = {CtxCmdEdit,      CtxCmdClipClear,   CtxCmdCopy,
                                    CtxCmdCut,       CtxCmdPasteBefore, CtxCmdPasteAfter,
                                    CtxCmdNewBefore, CtxCmdNewAfter,    CtxCmdDelete};
// Ids no command has: the popup's own, the gaps between the commands, a
// dismissed menu's and some beyond.
const std::vector<int> kOtherIds = {0,  2,  10, 13, 15,
                                    16, 19, 23, 99, qvl_CGuiUtilCtxMenu::kDismissed};
// The dialog's entry is a GTK entry, which keeps at most 65,534 bytes: the
// list's bound lies a few bytes below 64 KiB. Values past both are made.
constexpr std::size_t kEntryCutMin = 65528, kEntryCutMax = 65536;
bool TooLong(const std::string& value) { return value.size() > kEntryCutMax; }

struct ListState {
    bool present = false;
    std::vector<std::string> values;
};

struct Clip {
    std::vector<std::string> strs;
    int chunks = 0;  // chunk objects, which this editor passes over
};

std::string Join(const std::vector<std::string>& v) {
    std::string out = "[";
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "," : "") + ("\"" + Brief(v[i]) + "\"");
    return out + "]";
}

std::string Quote(const std::string& s) { return Std(qvl_CUtilStrLit::Quote(Host(s))); }

class ObjArrayRun {
public:
    ObjArrayRun(const Module& module, CheckLog& log, bool req, uint64_t seed, int steps, bool wide)
        : m_module(module),
          m_log(log),
          m_req(req),
          m_rng(seed),
          m_steps(steps),
          m_step(log, std::string("prop_objarray req=") + (req ? "true" : "false"), seed),
          m_wide(wide),
          m_wideRng(seed ^ 0x5749444544415441ull) {}
    int Run();

private:
    bool Setup();
    void MakePool();
    void Step();

    void Select();
    void Command(int id, const char* how);
    void Popup(const char* how, wxEventType type);
    void RightDown();
    void LabelEdit(int line = -2);
    void LongStep();
    int LongLine() const;
    void ColumnDrag();
    void PutClip();
    void Switch(int index);

    std::vector<int> Selection() const;
    // Applies id to the model as the command table says, with the selection
    // as the command sees it; answers whether the entries were notified.
    bool Apply(int id, const std::vector<int>& sel);
    bool ExpectDialog(const std::string& start, const char* titleKey, const char* promptKey,
                      std::string& answer);
    void Notify();
    void Verify(const char* after, int notifiedBefore, int notifies);

    qvl_CUtilSnkChunk* Current() const {
        return m_cur < 0 ? nullptr : m_pool[std::size_t(m_cur)].Get();
    }
    bool Offers() const { return m_bench.ownerAttached && m_cur >= 0 && m_cur != 2; }

    const Module& m_module;
    CheckLog& m_log;
    const bool m_req;
    Rng m_rng;
    const int m_steps;
    StepLog m_step;
    Bench m_bench;
    ModalAnswers m_answers;
    Candidates m_candidates;
    wxListCtrl* m_list = nullptr;
    std::vector<qvl_CUtilPtr<qvl_CUtilSnkChunk>> m_pool;
    std::vector<ListState> m_model;
    int m_cur = -1;
    std::vector<std::string> m_entries;
    Clip m_clip;
    std::vector<int> m_popupSel;  // the selection when the menu was shown
    std::size_t m_dialogsSeen = 0;
    const bool m_wide;
    Rng m_wideRng;       // the long list's visits: the base sequence stays as it is until one
    int m_longAt = -1;   // the step at which the long list is shown
    int m_longLeft = 0;  // steps left on it

public:
    // What the run went through, for the figures.
    struct Tally {
        int dialogs = 0, offered = 0, changes = 0, menus = 0, longLoads = 0, longRefused = 0;
    } m_tally;
};

void ObjArrayRun::MakePool() {
    const std::vector<std::vector<std::string>> lists = {
        {"lamp", "door", ""}, {}, {"a", "b", "c", "d", "e"}};
    for (int i = 0; i < 3; ++i) {
        qvl_CUtilPtr<qvl_CUtilSnkChunk> c = NewChunk("validate:pool" + std::to_string(i));
        if (i != 2) AddField(c.Get(), "actor", {"actor1"});
        ListState s;
        if (i != 1) {
            const qvl_CUtilPtr<qvl_CUtilSnkChunk> sub =
                NewChunk("validate:pool" + std::to_string(i) + ":grp");
            AddField(sub.Get(), "list", lists[std::size_t(i)]);
            AddField(c.Get(), "grp", {}, {sub.Get()});
            s = ListState{true, lists[std::size_t(i)]};
        }
        m_pool.push_back(c);
        m_model.push_back(s);
    }
    if (!m_wide) return;
    const std::vector<std::string> list = {
        "a", LongValue("L:", kEntryCutMax + 1 + m_wideRng.Below(16)), "b"};
    qvl_CUtilPtr<qvl_CUtilSnkChunk> c = NewChunk("validate:pool3");
    AddField(c.Get(), "actor", {"actor1"});
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> sub = NewChunk("validate:pool3:grp");
    AddField(sub.Get(), "list", list);
    AddField(c.Get(), "grp", {}, {sub.Get()});
    m_pool.push_back(c);
    m_model.push_back(ListState{true, list});
    m_longAt = m_steps / 4 + int(m_wideRng.Below(uint32_t(m_steps / 2 + 1)));
}

// The first line too long to show, or -1.
int ObjArrayRun::LongLine() const {
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (TooLong(m_entries[i])) return int(i);
    return -1;
}

// On the long list: the long line selected alone, the edit command, a label
// edit of it, then copy, cut or a new entry with it selected, then back to
// one of the other chunks.
void ObjArrayRun::LongStep() {
    const int line = LongLine();
    const int left = m_longLeft--;
    if (left <= 1 || line < 0) {
        m_longLeft = 0;
        return Switch(int(m_wideRng.Below(3)));
    }
    if (left == 5) {
        for (long i = 0; i < m_list->GetItemCount(); ++i)
            m_list->SetItemState(i, i == line ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
        m_step.Begin(m_step.Steps() + 1,
                     "select the line too long to show, " + std::to_string(line));
        Pump();
        return Verify("a selection", m_bench.Notified(), 0);
    }
    if (left == 4) return Command(CtxCmdEdit, "menu id");
    if (left == 3) return LabelEdit(line);
    return Command(m_wideRng.Pick(std::vector<int>{CtxCmdCopy, CtxCmdCut, CtxCmdNewBefore}),
                   "menu id");
}

bool ObjArrayRun::Setup() {
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> desc =
        MakeDescription("prop_objarray", {{"field_path", kPath},
                                          {"req", m_req ? "true" : "false"},
                                          {"newstr", kNewStr},
                                          {"emptystr", kEmptyStr}});
    if (!m_candidates.Make(m_rng, m_bench.env, m_bench.owner, m_log)) return false;
    if (!m_bench.Build(m_module, "prop_objarray", desc.Get(), m_log)) return false;
    m_list = dynamic_cast<wxListCtrl*>(FindControl(m_bench.stage, "prop_objarray"));
    MakePool();
    m_answers.onPopup = [this] { m_popupSel = Selection(); };
    m_answers.pickPopup = [this](const PopupCall&) {
        return m_rng.Chance(85) ? m_rng.Pick(kCommands) : m_rng.Pick(kOtherIds);
    };
    m_answers.pickDialog = [this](const DialogCall& call, std::string& value) {
        if (m_rng.Chance(20)) return false;
        const uint32_t roll = m_rng.Below(100);
        if (roll < 30) return true;  // confirmed unchanged
        value = roll < 60 && !call.choices.empty() ? m_rng.Pick(call.choices) : RandomName(m_rng);
        return true;
    };
    m_bench.AttachOwner(true);
    Switch(0);
    return true;
}

std::vector<int> ObjArrayRun::Selection() const {
    std::vector<int> sel;
    for (long item = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); item != -1;
         item = m_list->GetNextItem(item, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
        sel.push_back(int(item));
    return sel;
}

// The next dialog must start from start, with the environment's texts and
// the sorted candidates (none without the owner's way to the actor).
bool ObjArrayRun::ExpectDialog(const std::string& start, const char* titleKey,
                               const char* promptKey, std::string& answer) {
    if (m_answers.dialogs.size() <= m_dialogsSeen) {
        m_step.Diverged("no dialog was shown, expected one starting from \"%s\"", start.c_str());
        return false;
    }
    const DialogCall& d = m_answers.dialogs[m_dialogsSeen++];
    const std::vector<std::string> offers =
        Offers() ? m_candidates.sorted : std::vector<std::string>();
    ++m_tally.dialogs;
    m_tally.offered += !offers.empty();
    if (d.start != start)
        m_step.Diverged("the dialog started from \"%s\", expected \"%s\"", d.start.c_str(),
                        start.c_str());
    if (d.title != std::string("text:") + titleKey || d.prompt != std::string("text:") + promptKey)
        m_step.Diverged("the dialog's title \"%s\" and prompt \"%s\" are not those of %s and %s",
                        d.title.c_str(), d.prompt.c_str(), titleKey, promptKey);
    if (d.choices != offers)
        m_step.Diverged("the dialog offered %s, expected %s", Join(d.choices).c_str(),
                        Join(offers).c_str());
    answer = d.answer;
    return d.confirmed;
}

bool ObjArrayRun::Apply(int id, const std::vector<int>& sel) {
    const int n = int(m_entries.size());
    const int single = sel.size() == 1 ? sel[0] : -1;
    const int before = n == 0 ? 0 : single;
    const int after = n == 0 ? 0 : single + 1;
    std::string answer;
    auto removeSelected = [&] {
        for (auto it = sel.rbegin(); it != sel.rend(); ++it)
            m_entries.erase(m_entries.begin() + *it);
    };
    auto paste = [&](int pos) {
        if (m_clip.strs.empty()) return false;
        m_entries.insert(m_entries.begin() + pos, m_clip.strs.begin(), m_clip.strs.end());
        return true;
    };
    auto newEntry = [&](int pos) {
        // A selected entry too long for the dialog's entry is no start for it.
        const std::string start = sel.size() == 1 && !TooLong(m_entries[std::size_t(sel[0])])
                                      ? m_entries[std::size_t(sel[0])]
                                      : kNewStr;
        if (!ExpectDialog(start, "dlg_newname_title", "dlg_newname_text", answer)) return false;
        m_entries.insert(m_entries.begin() + pos, answer);
        return true;
    };
    switch (id) {
        case CtxCmdEdit:
            // An entry too long to show takes no edits: no dialog opens.
            if (single >= 0 && TooLong(m_entries[std::size_t(single)])) {
                ++m_tally.longRefused;
                return false;
            }
            if (single < 0 || !ExpectDialog(m_entries[std::size_t(single)], "dlg_edit_title",
                                            "dlg_edit_text", answer))
                return false;
            m_entries[std::size_t(single)] = answer;
            return true;
        case CtxCmdClipClear: m_clip = Clip(); return false;
        case CtxCmdCopy:
        case CtxCmdCut:
            m_clip = Clip();
            for (const int i : sel) m_clip.strs.push_back(m_entries[std::size_t(i)]);
            if (sel.empty() || id == CtxCmdCopy) return false;
            removeSelected();
            return true;
        case CtxCmdPasteBefore: return before >= 0 && paste(before);
        case CtxCmdPasteAfter: return paste(after);
        case CtxCmdNewBefore: return before >= 0 && newEntry(before);
        case CtxCmdNewAfter: return newEntry(after);
        case CtxCmdDelete: removeSelected(); return true;
        default: return false;
    }
}

// A notified change writes the whole list, or removes the field when the
// list is empty and the field is not required.
void ObjArrayRun::Notify() {
    ++m_tally.changes;
    if (m_cur < 0) return;
    ListState& s = m_model[std::size_t(m_cur)];
    s.present = m_req || !m_entries.empty();
    s.values = s.present ? m_entries : std::vector<std::string>();
}

void ObjArrayRun::Verify(const char* after, int notifiedBefore, int notifies) {
    if (m_step.Broken()) return;
    if (m_answers.dialogs.size() != m_dialogsSeen)
        m_step.Diverged("after %s a dialog was shown that the command does not ask", after);
    std::vector<std::string> shown;
    for (long i = 0; i < m_list->GetItemCount(); ++i)
        shown.push_back(Std(qvl_GuiInterfEngStrOfWxStr(m_list->GetItemText(i))));
    std::vector<std::string> want;
    for (const std::string& e : m_entries) want.push_back(e.empty() ? kEmptyStr : e);
    // A line too long to show is drawn shortened.
    for (std::size_t i = 0; i < shown.size() && i < want.size(); ++i)
        if (TooLong(want[i]))
            shown[i] = ShownShortened(shown[i], want[i], kEntryCutMin, kEntryCutMax)
                           ? want[i]
                           : "not shortened: " + Brief(shown[i]);
    if (shown != want)
        m_step.Diverged("after %s the list shows %s, the model %s", after, Join(shown).c_str(),
                        Join(want).c_str());
    for (std::size_t i = 0; i < m_pool.size(); ++i) {
        const qvl_CUtilSnkField* f = FindPath(m_pool[i].Get(), kPath);
        const ListState& m = m_model[i];
        if ((f != nullptr) != m.present || (f && Strings(f->m_strs) != m.values))
            m_step.Diverged("after %s chunk %zu holds %s, the model %s", after, i,
                            f ? Join(Strings(f->m_strs)).c_str() : "no field",
                            m.present ? Join(m.values).c_str() : "no field");
        if ((i != 2) != (FindPath(m_pool[i].Get(), "actor") != nullptr))
            m_step.Diverged("after %s chunk %zu lost or gained its actor", after, i);
    }
    int chunks = 0;
    for (const Env::ClipItem& item : m_bench.env.clip) chunks += !item.isStr;
    if (m_bench.env.ClipStrings() != m_clip.strs || chunks != m_clip.chunks)
        m_step.Diverged("after %s the clipboard holds %s and %d chunks, the model %s and %d", after,
                        Join(m_bench.env.ClipStrings()).c_str(), chunks, Join(m_clip.strs).c_str(),
                        m_clip.chunks);
    const int told = m_bench.Notified() - notifiedBefore;
    // With no chunk set, whether a change is still reported is the editor's
    // choice: nothing can be written.
    const int want2 = m_bench.ownerAttached ? 2 * notifies : 0;
    if (told != want2 && !(m_cur < 0 && told == 0))
        m_step.Diverged("after %s the owner was told %d times, expected %d", after, told, want2);
    else if (told > 0 && m_bench.owner.order.compare(m_bench.owner.order.size() - 2, 2, "MU") != 0)
        m_step.Diverged("after %s the owner was not told modified, then updated", after);
}

void ObjArrayRun::Select() {
    const int n = m_list->GetItemCount();
    std::vector<bool> pick(std::size_t(n), false);
    const uint32_t roll = m_rng.Below(100);
    if (n > 0 && roll < 45)
        pick[m_rng.Below(uint32_t(n))] = true;
    else if (roll < 60)
        std::fill(pick.begin(), pick.end(), true);
    else if (roll < 85)
        for (int i = 0; i < n; ++i) pick[std::size_t(i)] = m_rng.Chance(35);
    std::string what = "select";
    for (int i = 0; i < n; ++i) {
        m_list->SetItemState(i, pick[std::size_t(i)] ? wxLIST_STATE_SELECTED : 0,
                             wxLIST_STATE_SELECTED);
        if (pick[std::size_t(i)]) what += " " + std::to_string(i);
    }
    m_step.Begin(m_step.Steps() + 1, what);
    Pump();
    const int before = m_bench.Notified();
    if (Selection().size() != std::size_t(std::count(pick.begin(), pick.end(), true)))
        m_step.Diverged("the list does not hold the selection made");
    Verify("a selection", before, 0);
}

void ObjArrayRun::Command(int id, const char* how) {
    const std::vector<int> sel = Selection();
    m_step.Begin(m_step.Steps() + 1, std::string(how) + " " + std::to_string(id) + " on " +
                                         std::to_string(sel.size()) + " selected of " +
                                         std::to_string(m_entries.size()));
    const int before = m_bench.Notified();
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(m_list);
    m_list->GetEventHandler()->ProcessEvent(event);
    Pump();
    int notifies = 0;
    if (id == CtxCmdPopup) {
        if (m_answers.popups.empty()) {
            m_step.Diverged("the popup command showed no menu");
            return;
        }
        notifies = Apply(m_answers.popups.back().answer, m_popupSel);
        m_answers.popups.clear();
        ++m_tally.menus;
    } else {
        notifies = Apply(id, sel);
    }
    if (notifies) Notify();
    Verify("the command", before, notifies);
}

void ObjArrayRun::Popup(const char* how, wxEventType type) {
    m_step.Begin(m_step.Steps() + 1, how);
    const int before = m_bench.Notified();
    const int n = m_list->GetItemCount();
    wxListEvent event(type, m_list->GetId());
    event.SetEventObject(m_list);
    event.SetIndex(type == wxEVT_LIST_ITEM_RIGHT_CLICK && n > 0 ? long(m_rng.Below(uint32_t(n)))
                                                                : -1);
    event.SetPoint(wxPoint(4, 4));
    m_list->GetEventHandler()->ProcessEvent(event);
    Pump();
    if (m_answers.popups.size() != 1) {
        m_step.Diverged("%s showed %zu menus, expected one", how, m_answers.popups.size());
        return;
    }
    const int chosen = m_answers.popups.back().answer;
    m_answers.popups.clear();
    ++m_tally.menus;
    m_step.Begin(m_step.Steps(), std::string(how) + ": chose " + std::to_string(chosen) + " on " +
                                     std::to_string(m_popupSel.size()) + " selected");
    const bool notifies = Apply(chosen, m_popupSel);
    if (notifies) Notify();
    Verify("the menu's command", before, notifies);
}

// On an empty list a right press asks for a first entry at once; on a list
// with entries it goes on to the native control.
void ObjArrayRun::RightDown() {
    m_step.Begin(m_step.Steps() + 1,
                 "right button down on " + std::to_string(m_entries.size()) + " entries");
    const int before = m_bench.Notified();
    const std::vector<int> sel = Selection();
    wxMouseEvent event(wxEVT_RIGHT_DOWN);
    event.SetEventObject(m_list);
    event.SetPosition(wxPoint(4, 4));
    m_list->GetEventHandler()->ProcessEvent(event);
    Pump();
    const bool notifies = m_entries.empty() && Apply(CtxCmdNewBefore, sel);
    if (notifies) Notify();
    if (!m_answers.popups.empty()) m_step.Diverged("a right press opened a context menu");
    Verify("a right press", before, notifies);
}

void ObjArrayRun::LabelEdit(int line) {
    const int n = int(m_entries.size());
    const int index = line >= -1         ? line
                      : m_rng.Chance(10) ? (m_rng.Chance(50) ? -1 : n)
                                         : (n > 0 ? int(m_rng.Below(uint32_t(n))) : 0);
    Rng& rng = line >= -1 ? m_wideRng : m_rng;
    const std::string name = RandomName(rng);
    const std::string text = rng.Chance(50) ? Quote(name) : name;
    m_step.Begin(m_step.Steps() + 1, "label edit of line " + std::to_string(index) + " to " + text);
    const int before = m_bench.Notified();
    wxListEvent event(wxEVT_LIST_END_LABEL_EDIT, m_list->GetId());
    event.SetEventObject(m_list);
    event.SetIndex(index);
    event.m_item.SetId(index);
    event.m_item.SetText(wxString::FromUTF8(text.data(), text.size()));
    m_list->GetEventHandler()->ProcessEvent(event);
    Pump();
    // The text is read as the host's string literal; a line the list lacks
    // changes nothing.
    const bool inside = index >= 0 && index < n;
    // A line drawn shortened was edited from that form: the edit is vetoed.
    const bool refused = inside && TooLong(m_entries[std::size_t(index)]);
    if (refused) {
        ++m_tally.longRefused;
        if (event.IsAllowed())
            m_step.Diverged("the label edit of a line too long to show was taken");
        return Verify("a label edit of a line too long to show", before, 0);
    }
    if (inside) {
        m_entries[std::size_t(index)] = Std(qvl_CUtilStrLit::Parse(Host(text)));
        Notify();
    }
    if (!event.IsAllowed()) m_step.Diverged("the label edit was vetoed");
    Verify("a label edit", before, inside);
}

void ObjArrayRun::ColumnDrag() {
    m_step.Begin(m_step.Steps() + 1, "column drag");
    const int before = m_bench.Notified();
    wxListEvent event(wxEVT_LIST_COL_BEGIN_DRAG, m_list->GetId());
    event.SetEventObject(m_list);
    event.m_col = 0;
    m_list->GetEventHandler()->ProcessEvent(event);
    if (event.IsAllowed()) m_step.Diverged("dragging the column edge was allowed");
    Verify("a column drag", before, 0);
}

// Another editor's copy: strings, and chunks that this editor passes over.
void ObjArrayRun::PutClip() {
    m_bench.env.clip.clear();
    m_clip = Clip();
    for (uint32_t k = m_rng.Below(4); k > 0; --k) {
        if (m_rng.Chance(25)) {
            m_bench.env.ClipPutChunk(m_rng.Chance(50) ? NewChunk("validate:clip").Get() : nullptr);
            ++m_clip.chunks;
        } else {
            m_clip.strs.push_back(RandomName(m_rng));
            m_bench.env.ClipPutStr(m_clip.strs.back());
        }
    }
    m_step.Begin(m_step.Steps() + 1, "clipboard now " + Join(m_clip.strs) + " and " +
                                         std::to_string(m_clip.chunks) + " chunks");
}

void ObjArrayRun::Switch(int index) {
    m_step.Begin(m_step.Steps() + 1,
                 "DepSetChunk(" +
                     (index < 0 ? std::string("null") : "chunk " + std::to_string(index)) + ")");
    const int before = m_bench.Notified();
    m_cur = index;
    m_bench.env.handler.Clear();
    m_bench.comp->DepSetChunk(Current());
    Pump();
    m_entries = m_cur >= 0 ? m_model[std::size_t(m_cur)].values : std::vector<std::string>();
    // Each entry too long to show is reported with the load.
    const int longs = int(std::count_if(m_entries.begin(), m_entries.end(), TooLong));
    m_tally.longLoads += longs > 0;
    const int told = m_bench.env.handler.Count("gui/actor/value_too_long");
    if (told != longs)
        m_step.Diverged(
            "loading %d entries too long to show gave %d reports gui/actor/value_too_long", longs,
            told);
    Verify("a chunk switch", before, 0);
}

void ObjArrayRun::Step() {
    if (m_longLeft > 0) return LongStep();
    if (m_wide && m_step.Steps() == m_longAt) {
        m_longLeft = 5;
        return Switch(3);
    }
    const uint32_t roll = m_rng.Below(100);
    // Long lists are cut down again, so that every command keeps meeting
    // empty, short and longer lists.
    const bool crowded = m_entries.size() > 24;
    if (roll < 20) {
        Select();
    } else if (roll < 55 || crowded) {
        const bool other = !crowded && m_rng.Chance(12);
        Command(crowded ? (m_rng.Chance(50) ? CtxCmdDelete : CtxCmdCut)
                : other ? m_rng.Pick(kOtherIds)
                        : m_rng.Pick(kCommands),
                "menu id");
    } else if (roll < 62) {
        Command(CtxCmdPopup, "menu id");
    } else if (roll < 68) {
        Popup("right click on an item", wxEVT_LIST_ITEM_RIGHT_CLICK);
    } else if (roll < 70) {
        Popup("right click on the column", wxEVT_LIST_COL_RIGHT_CLICK);
    } else if (roll < 74) {
        RightDown();
    } else if (roll < 82) {
        LabelEdit();
    } else if (roll < 83) {
        ColumnDrag();
    } else if (roll < 90) {
        PutClip();
    } else if (roll < 97) {
        Switch(m_rng.Chance(6) ? -1 : int(m_rng.Below(3)));
    } else {
        const bool attach = !m_bench.ownerAttached;
        m_step.Begin(m_step.Steps() + 1, attach ? "DepSetOwn(owner)" : "DepSetOwn(null)");
        m_bench.AttachOwner(attach);
    }
}

int ObjArrayRun::Run() {
    if (!Setup()) return 0;
    while (m_step.Steps() < m_steps && !m_step.Broken()) Step();
    m_bench.Tear();
    return m_step.Steps();
}

}  // namespace

int CheckModelObjArray(const Options& options, CheckLog& log) {
    AllocHooks hooks;
    Toolkit toolkit(log);
    if (!toolkit.Started()) return log.Finish();
    Module module;
    if (!module.OpenOrFail(options.module, log)) return log.Finish();
    const int steps = (options.steps + 1) / 2;
    int made = 0;
    ObjArrayRun::Tally all;
    for (const bool req : {false, true}) {
        const uint64_t seed =
            DeriveSeed(options.seed, req ? "model_objarray:req" : "model_objarray");
        ObjArrayRun run(module, log, req, seed, steps, options.wide);
        made += run.Run();
        all.dialogs += run.m_tally.dialogs;
        all.offered += run.m_tally.offered;
        all.changes += run.m_tally.changes;
        all.menus += run.m_tally.menus;
        all.longLoads += run.m_tally.longLoads;
        all.longRefused += run.m_tally.longRefused;
    }
    log.Note(
        "%d steps in 2 configurations (run seed %llu): %d changes, %d context menus, %d dialogs "
        "(%d offering names)",
        made, (unsigned long long)options.seed, all.changes, all.menus, all.dialogs, all.offered);
    if (options.wide)
        log.Note("wide data: %d loads of an entry too long to show, %d edits of it refused",
                 all.longLoads, all.longRefused);
    return log.Finish();
}

}  // namespace qvl_validate
