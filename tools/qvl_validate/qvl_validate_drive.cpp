/*
 * Supplies randomised component checks with a bench to build on, scripted answers to modal calls,
 * a temporary file of candidate names and a bounded step history. The modal seams reach their
 * answers through one global pointer, so a ModalAnswers object must live around the steps that
 * open a menu or dialog. Candidates links an actor chunk held by the owner to a file path held by
 * the environment. The text helpers at the end produce edit values and judge how long ones are
 * displayed.
 */
#include "qvl_validate_drive.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <fstream>

#include "qvl_validate_data.h"
#include "quorvel/gui_util.h"

namespace qvl_validate {

// ---- bench -----------------------------------------------------------------

bool Bench::Build(const Module& module, const std::string& ident, qvl_CUtilSnkChunk* desc,
                  CheckLog& log) {
    comp = module.Make(ident.c_str(), &env.handler);
    if (!comp) {
        log.Fail("the supplier made no %s", ident.c_str());
        return false;
    }
    comp->PropInit(&env, desc);
    comp->PropCreateWindow(stage.Panel(), stage.Sizer());
    stage.Panel()->Layout();
    // Having created a window is not enough: the editing control must be found under ident. On
    // this failure comp and its windows stay in place until Tear.
    if (!FindControl(stage, ident)) {
        log.Fail("%s built no editing control", ident.c_str());
        return false;
    }
    return true;
}

// Detaching passes a null owner but leaves the bench's Owner and its counters alone, so Notified
// can still be compared before and after.
void Bench::AttachOwner(bool attach) {
    comp->DepSetOwn(attach ? &owner : nullptr);
    ownerAttached = attach;
}

void Bench::Tear() {
    // The windows go first, while comp still holds its reference, and pending events are pumped
    // once both are released.
    stage.Destroy();
    comp.Reset();
    Pump();
}

// ---- modal answers ---------------------------------------------------------

namespace {

// The seams are plain functions without a context argument, so they find their object here. Only
// one ModalAnswers may live at a time: a second would take over the answers, and whichever ended
// first would clear the seams for both.
ModalAnswers* g_answers = nullptr;

int AnswerPopup(qvl_CGuiUtilCtxMenu& menu, wxWindow*, const wxPoint&) {
    PopupCall call;
    for (const wxMenuItem* item : menu.GetMenuItems())
        if (!item->IsSeparator()) call.items.emplace_back(item->GetId(), item->IsEnabled());
    // The hook runs before the picker, so it sees the state the chosen command will act on. The
    // call is recorded last, with its answer filled in.
    if (g_answers->onPopup) g_answers->onPopup();
    call.answer =
        g_answers->pickPopup ? g_answers->pickPopup(call) : qvl_CGuiUtilCtxMenu::kDismissed;
    g_answers->popups.push_back(call);
    return call.answer;
}

bool AnswerDialog(wxWindow*, qvl_CUtilStr& value, const qvl_CUtilArray<qvl_CUtilStr>& choices,
                  const qvl_CUtilStr& title, const qvl_CUtilStr& prompt) {
    DialogCall call;
    call.start = Std(value);
    call.title = Std(title);
    call.prompt = Std(prompt);
    call.choices = Strings(choices);
    // The picker edits a copy that starts as the current value. Without a picker the dialog counts
    // as cancelled, and a cancelled dialog leaves value untouched although the edited copy is
    // still recorded.
    std::string answer = call.start;
    call.confirmed = g_answers->pickDialog && g_answers->pickDialog(call, answer);
    call.answer = answer;
    g_answers->dialogs.push_back(call);
    if (call.confirmed) value = Host(answer);
    return call.confirmed;
}

}  // namespace

ModalAnswers::ModalAnswers() {
    g_answers = this;
    qvl_CGuiUtilCtxMenu::s_popupSeam = AnswerPopup;
    qvl_CGuiUtilStdDlg::s_comboBoxSeam = AnswerDialog;
}

ModalAnswers::~ModalAnswers() {
    qvl_CGuiUtilCtxMenu::s_popupSeam = nullptr;
    qvl_CGuiUtilStdDlg::s_comboBoxSeam = nullptr;
    g_answers = nullptr;
}

// ---- candidates ------------------------------------------------------------

namespace {

// Depth first, in file order: a matching field's strings, then whatever
// the chunk values of every field hold.
void Collect(const qvl_CUtilSnkChunk* chunk, std::vector<std::string>& out) {
    for (int32_t i = 0; i < chunk->FieldCount(); ++i) {
        const qvl_CUtilSnkField* f = chunk->FieldAt(i);
        if (Std(f->m_name) == "name") {
            const std::vector<std::string> strs = Strings(f->m_strs);
            out.insert(out.end(), strs.begin(), strs.end());
        }
        for (int32_t k = 0; k < f->m_chunks.GetCount(); ++k)
            Collect(static_cast<const qvl_CUtilSnkChunk*>(f->m_chunks.FetchAt(k)), out);
    }
}

void Fill(Rng& rng, qvl_CUtilSnkChunk* chunk, int depth) {
    static const std::vector<std::string> names = {"door", "lamp",   "crate", "Gate",
                                                   "gate", "lamp_2", "a",     "zz"};
    // Adding one gives every chunk at least one field, even when Below yields 0.
    for (uint32_t n = 1 + rng.Below(4); n > 0; --n) {
        const bool match = rng.Chance(45);
        std::vector<std::string> strs;
        for (uint32_t k = rng.Below(3); k > 0; --k) strs.push_back(rng.Pick(names));
        std::vector<qvl_CUtilSnkChunk*> subs;
        // subs carries raw pointers, so this reference keeps the nested chunk alive until AddField
        // has run.
        qvl_CUtilPtr<qvl_CUtilSnkChunk> sub;
        // The root is filled at depth 0 and nesting stops at depth 3, which bounds the recursion
        // to four levels of chunks.
        if (depth < 3 && rng.Chance(40)) {
            sub = NewChunk("validate:res");
            Fill(rng, sub.Get(), depth + 1);
            subs.push_back(sub.Get());
        }
        AddField(chunk, match ? "name" : "other", strs, subs);
    }
}

}  // namespace

Candidates::~Candidates() {
    // The path is set only once mkstemp has succeeded, so a Make that failed earlier leaves
    // nothing to remove.
    if (!file.empty()) unlink(file.c_str());
}

bool Candidates::Make(Rng& rng, Env& env, Owner& owner, CheckLog& log) {
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> tree = NewChunk("validate:res");
    Fill(rng, tree.Get(), 0);
    AddField(tree.Get(), "name", {"lamp", "crate"});  // never an empty offer
    // Duplicates are kept, so a name drawn twice is expected twice. The sort compares bytes, which
    // puts "Gate" before "crate".
    Collect(tree.Get(), sorted);
    std::sort(sorted.begin(), sorted.end());

    const std::string text = Std(qvl_CUtilSnkText::Write(tree.Get()));
    if (text.empty()) {
        log.Fail("the host's text writer gave nothing for a resource tree");
        return false;
    }
    char path[] = "/tmp/qvl_validate_res_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        log.Fail("cannot make a resource file in /tmp");
        return false;
    }
    // mkstemp has already created the file and written its final name into path. The descriptor is
    // not needed, since the stream below reopens the file by name.
    close(fd);
    file = path;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before its path is published in the lookup.
    std::ofstream(file, std::ios::binary) << text;

    const qvl_CUtilPtr<qvl_CUtilSnkChunk> actor = NewChunk("validate:actor");
    AddField(actor.Get(), "res", {"resA"});
    // The chain runs from "actor1" to this chunk, from its "res" field to "resA", and from
    // "conv:resA" to the file path. The keys must agree for the names to be reached.
    owner.chunks["actor1"] = actor;
    env.lookup["conv:resA"] = file;
    return true;
}

// ---- step log ----------------------------------------------------------------

void StepLog::Begin(int step, const std::string& what) {
    m_step = step;
    m_history.push_back(std::to_string(step) + ": " + what);
    CheckLog::SetActivity(m_run + " step " + m_history.back());
    // Trimming after the push keeps the current step in the history. With steps counted from 1,
    // beginning step 13 drops step 1 and leaves 2 to 13.
    if (m_history.size() > kHistory) m_history.pop_front();
}

void StepLog::Diverged(const char* fmt, ...) {
    // Only the first divergence is printed, because later ones may merely follow from it. Messages
    // longer than the buffer are truncated by vsnprintf.
    if (m_broken) return;
    m_broken = true;
    char text[4096];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    m_log.Fail("%s, seed %llu, step %d: %s", m_run.c_str(), (unsigned long long)m_seed, m_step,
               text);
    std::printf("    steps that led there:\n");
    for (const std::string& h : m_history) std::printf("      %s\n", h.c_str());
    std::fflush(stdout);
}

// ---- helpers -----------------------------------------------------------------

const qvl_CUtilSnkField* FindPath(const qvl_CUtilSnkChunk* chunk, const std::string& path) {
    std::size_t at = 0;
    // For "a/b" the first pass finds field a and moves to its first chunk with at = 2; the second
    // finds no slash and returns field b, or null. A null chunk ends the walk with null.
    while (chunk) {
        const std::size_t slash = path.find('/', at);
        const std::string step =
            path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        const qvl_CUtilSnkField* f = chunk->FindField(step.c_str());
        if (!f || slash == std::string::npos) return f;
        chunk = f->ChunkAt(0);
        at = slash + 1;
    }
    return nullptr;
}

std::string RandomName(Rng& rng) {
    static const std::vector<std::string> names = {"door",
                                                   "lamp",
                                                   "crate",
                                                   "gate",
                                                   "",
                                                   " ",
                                                   "a b",
                                                   "\xc3\xa9t\xc3\xa9",
                                                   "\xe5\xad\x97",
                                                   "q\"uote",
                                                   "back\\slash",
                                                   "newstr",
                                                   "default"};
    if (rng.Chance(70)) return rng.Pick(names);
    // The leading letter keeps a generated name from being empty when no further letters are
    // drawn.
    std::string s = "n";
    for (uint32_t k = rng.Below(8); k > 0; --k) s += char('a' + rng.Below(26));
    return s;
}

std::string LongValue(const std::string& head, std::size_t bytes) {
    std::string out = head;
    while (out.size() < bytes) out += "long_\xc3\xa9\xe5\xad\x97_";
    // Moving back over continuation bytes puts the cut at the start of a character, and 'x' fills
    // the gap. With an empty head and bytes = 9, the cut moves from 9 to 7, before the three-byte
    // character, and two 'x' bytes restore the length.
    std::size_t end = bytes;
    while (end > 0 && (uint8_t(out[end]) & 0xC0) == 0x80) --end;
    out.resize(end);
    out.resize(bytes, 'x');
    return out;
}

bool ShownShortened(const std::string& shown, const std::string& value, std::size_t minCut,
                    std::size_t maxCut) {
    static const std::string ellipsis = "\xE2\x80\xA6";
    const std::size_t e = ellipsis.size();
    if (shown.size() < e || shown.compare(shown.size() - e, e, ellipsis) != 0) return false;
    const std::size_t cut = shown.size() - e;
    // A cut at or past the end of value means nothing was left out, so an ellipsis there is wrong.
    // The test also keeps value[cut] below in range.
    if (cut < minCut || cut > maxCut || cut >= value.size()) return false;
    // A cut inside a character would leave a continuation byte next.
    if ((uint8_t(value[cut]) & 0xC0) == 0x80) return false;
    return value.compare(0, cut, shown, 0, cut) == 0;
}

std::string Brief(const std::string& value) {
    // A value of 64 bytes is shown whole; one of 65 becomes its byte count and first 12 bytes.
    if (value.size() <= 64) return value;
    return "<" + std::to_string(value.size()) + " bytes: " + value.substr(0, 12) + "...>";
}

}  // namespace qvl_validate
