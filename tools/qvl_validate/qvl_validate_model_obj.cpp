// Random edits on "prop_obj", each checked against a reference model of the
// edited field: after typed text the field holds that text, or is removed
// when the text equals the description's "default" and "req" is false;
// loading a chunk shows the field (or the default) and writes nothing.
//
// With wide data on (--wide 1, the default), a fourth chunk holds a value
// too long for the combo's entry (64 KiB and a few bytes), shown once a run
// at a step drawn from a sequence of its own: it is shown shortened with an
// ellipsis and reported with the load, typing and a focus gain change
// nothing (no list is offered, the owner is not told), and the data keeps it
// byte for byte. (The entry takes about 0.2 s to lay out such a text, so the
// visit is a few steps long.)
#include <wx/combobox.h>

#include <string>
#include <vector>

#include "qvl_validate_data.h"
#include "qvl_validate_drive.h"
#include "qvl_validate_gui_checks.h"

namespace qvl_validate {
namespace {

const char kPath[] = "obj/ref";
// A GTK entry keeps at most 65,534 bytes, so the combo shortens values past
// its own bound a few bytes below that (an ellipsis must fit), while other
// controls shorten past 64 KiB. Values past both are generated; the cut
// shown may lie anywhere between.
constexpr std::size_t kEntryCutMin = 65528, kEntryCutMax = 65536;
bool TooLong(const std::string& value) { return value.size() > kEntryCutMax; }

struct Config {
    bool req;
    std::string def;
};

struct FieldState {
    bool present = false;
    std::string value;
    std::string info;  // the original field's info; empty once the editor made it anew
};

class ObjRun {
public:
    ObjRun(const Module& module, CheckLog& log, const Config& config, uint64_t seed, int steps,
           bool wide)
        : m_module(module),
          m_log(log),
          m_config(config),
          m_rng(seed),
          m_steps(steps),
          m_step(log,
                 "prop_obj req=" + std::string(config.req ? "true" : "false") + " default=\"" +
                     config.def + "\"",
                 seed),
          m_wide(wide),
          m_wideRng(seed ^ 0x5749444544415441ull) {}

    // Answers the number of steps made.
    int Run();

private:
    bool Setup();
    void MakePool();
    void Step();
    void Type(const std::string& text);
    void Switch(int index);
    void Focus();
    void Jump();
    void Verify(const char* after, int notifiedBefore, int expectNotify);
    FieldState Commit(const FieldState& was, const std::string& text) const;
    FieldState Read(int index) const;
    qvl_CUtilSnkChunk* Current() const {
        return m_cur < 0 ? nullptr : m_pool[std::size_t(m_cur)].Get();
    }
    std::string Shown() const { return Std(qvl_GuiInterfEngStrOfWxStr(m_combo->GetValue())); }

    const Module& m_module;
    CheckLog& m_log;
    const Config m_config;
    Rng m_rng;
    const int m_steps;
    StepLog m_step;
    Bench m_bench;
    Candidates m_candidates;
    wxComboBox* m_combo = nullptr;
    std::vector<qvl_CUtilPtr<qvl_CUtilSnkChunk>> m_pool;
    std::vector<FieldState> m_model;
    int m_cur = -1;
    std::string m_value;  // what the combo must show and would commit
    const bool m_wide;
    Rng m_wideRng;       // the long chunk's visits: the base sequence stays as it is
    int m_longAt = -1;   // the step at which the long chunk is shown
    int m_longLeft = 0;  // steps left on it
    void LongStep();

    bool Shortened() const { return TooLong(m_value); }

public:
    // What the run went through, for the figures.
    struct Tally {
        int edits = 0, removals = 0, offers = 0, jumps = 0, longLoads = 0, longEdits = 0;
    } m_tally;
};

void ObjRun::MakePool() {
    const char* values[] = {"lamp", nullptr, "door"};
    for (int i = 0; i < 3; ++i) {
        qvl_CUtilPtr<qvl_CUtilSnkChunk> c = NewChunk("validate:pool" + std::to_string(i));
        if (i != 2) AddField(c.Get(), "actor", {"actor1"});
        FieldState s;
        if (values[i]) {
            const qvl_CUtilPtr<qvl_CUtilSnkChunk> sub =
                NewChunk("validate:pool" + std::to_string(i) + ":obj");
            qvl_CUtilSnkField* f = AddField(sub.Get(), "ref", {values[i]});
            AddField(c.Get(), "obj", {}, {sub.Get()});
            s = FieldState{true, values[i], Std(f->m_info)};
        }
        m_pool.push_back(c);
        m_model.push_back(s);
    }
    if (!m_wide) return;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> c = NewChunk("validate:pool3");
    AddField(c.Get(), "actor", {"actor1"});
    const std::string value = LongValue("L:", kEntryCutMax + 1 + m_wideRng.Below(16));
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> sub = NewChunk("validate:pool3:obj");
    qvl_CUtilSnkField* f = AddField(sub.Get(), "ref", {value});
    AddField(c.Get(), "obj", {}, {sub.Get()});
    m_pool.push_back(c);
    m_model.push_back(FieldState{true, value, Std(f->m_info)});
    m_longAt = m_steps / 4 + int(m_wideRng.Below(uint32_t(m_steps / 2 + 1)));
}

// On the long value: typed text, the shown text again and a focus gain, then
// back to one of the other chunks.
void ObjRun::LongStep() {
    switch (m_longLeft--) {
        case 4: {
            const std::string text = RandomName(m_wideRng);
            m_step.Begin(m_step.Steps() + 1, "type \"" + text + "\" over a value too long to show");
            return Type(text);
        }
        case 3:
            m_step.Begin(m_step.Steps() + 1,
                         "type the shown text again over a value too long to show");
            return Type(Shown());
        case 2:
            m_step.Begin(m_step.Steps() + 1, "focus on a value too long to show");
            return Focus();
        default: {
            const int index = int(m_wideRng.Below(3));
            m_step.Begin(m_step.Steps() + 1, "DepSetChunk(chunk " + std::to_string(index) + ")");
            return Switch(index);
        }
    }
}

bool ObjRun::Setup() {
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> desc =
        MakeDescription("prop_obj", {{"field_path", kPath},
                                     {"req", m_config.req ? "true" : "false"},
                                     {"default", m_config.def}});
    if (!m_candidates.Make(m_rng, m_bench.env, m_bench.owner, m_log)) return false;
    if (!m_bench.Build(m_module, "prop_obj", desc.Get(), m_log)) return false;
    m_combo = dynamic_cast<wxComboBox*>(FindControl(m_bench.stage, "prop_obj"));
    MakePool();
    m_bench.AttachOwner(true);
    Switch(0);
    return true;
}

FieldState ObjRun::Commit(const FieldState& was, const std::string& text) const {
    if (!m_config.req && text == m_config.def) return FieldState();
    FieldState now;
    now.present = true;
    now.value = text;
    now.info = was.present ? was.info : std::string();
    return now;
}

FieldState ObjRun::Read(int index) const {
    FieldState s;
    const qvl_CUtilSnkField* f = FindPath(m_pool[std::size_t(index)].Get(), kPath);
    if (!f) return s;
    s.present = true;
    s.value = f->m_strs.GetCount() == 1 ? Std(f->m_strs.RefAt(0))
                                        : "<" + std::to_string(f->m_strs.GetCount()) + " strings>";
    s.info = Std(f->m_info);
    return s;
}

// expectNotify: the number of owner calls, or -1 for "an even number, at
// least two" (the toolkit may report one text change as two updates).
void ObjRun::Verify(const char* after, int notifiedBefore, int expectNotify) {
    for (std::size_t i = 0; i < m_pool.size() && !m_step.Broken(); ++i) {
        const FieldState got = Read(int(i));
        const FieldState& want = m_model[i];
        if (got.present != want.present || (want.present && got.value != want.value))
            m_step.Diverged("after %s chunk %zu holds %s, the model %s", after, i,
                            got.present ? ("\"" + got.value + "\"").c_str() : "no field",
                            want.present ? ("\"" + want.value + "\"").c_str() : "no field");
        const qvl_CUtilSnkField* actor = FindPath(m_pool[i].Get(), "actor");
        if ((i != 2) != (actor != nullptr))
            m_step.Diverged("after %s chunk %zu lost or gained its actor", after, i);
    }
    const std::string shown = Shown();
    const bool right =
        Shortened() ? ShownShortened(shown, m_value, kEntryCutMin, kEntryCutMax) : shown == m_value;
    if (!right)
        m_step.Diverged("after %s the combo shows \"%s\", expected \"%s\"%s", after,
                        Brief(shown).c_str(), Brief(m_value).c_str(),
                        Shortened() ? " shortened" : "");
    const int told = m_bench.Notified() - notifiedBefore;
    const bool even =
        told % 2 == 0 && m_bench.owner.order.size() >= std::size_t(told) &&
        (told == 0 || m_bench.owner.order.compare(m_bench.owner.order.size() - 2, 2, "MU") == 0);
    if (expectNotify >= 0 ? told != expectNotify : (told < 2 || !even))
        m_step.Diverged(
            "after %s the owner was told %d times, expected %s", after, told,
            expectNotify >= 0 ? std::to_string(expectNotify).c_str() : "an even number from 2");
}

void ObjRun::Type(const std::string& text) {
    const int before = m_bench.Notified();
    m_combo->SetValue(wxString::FromUTF8(text.data(), text.size()));
    Pump();
    if (Shortened()) {
        // A value shown shortened takes no edit: it stays, and nobody is told.
        ++m_tally.longEdits;
        Verify("typing over a value too long to show", before, 0);
        return;
    }
    m_value = text;
    if (m_cur >= 0) m_model[std::size_t(m_cur)] = Commit(m_model[std::size_t(m_cur)], text);
    // SetValue sends one text update, also for an unchanged text: one
    // modified and one updated. With no chunk there is nowhere to write, and
    // whether the change is still passed on to the owner is the editor's choice.
    const bool quiet = m_cur < 0 && m_bench.Notified() == before;
    ++m_tally.edits;
    m_tally.removals += m_cur >= 0 && !m_model[std::size_t(m_cur)].present;
    Verify("typing", before, m_bench.ownerAttached && !quiet ? 2 : 0);
}

void ObjRun::Switch(int index) {
    const int before = m_bench.Notified();
    m_cur = index;
    m_bench.env.handler.Clear();
    m_bench.comp->DepSetChunk(Current());
    Pump();
    const FieldState& s = m_cur >= 0 ? m_model[std::size_t(m_cur)] : FieldState();
    m_value = s.present ? s.value : m_config.def;
    m_tally.longLoads += Shortened();
    const int told = m_bench.env.handler.Count("gui/actor/value_too_long");
    if (told != (Shortened() ? 1 : 0))
        m_step.Diverged("loading a value of %zu bytes gave %d reports gui/actor/value_too_long",
                        m_value.size(), told);
    Verify("a chunk switch", before, 0);
}

// A gain of focus refills the list from the resource file; the text stays.
// Should refilling disturb the text, the combo puts its value back, which is
// then written like an edit: the owner's calls tell which of the two it was.
void ObjRun::Focus() {
    const int before = m_bench.Notified();
    wxFocusEvent event(wxEVT_SET_FOCUS, m_combo->GetId());
    event.SetEventObject(m_combo);
    m_combo->GetEventHandler()->ProcessEvent(event);
    Pump();
    // A value shown shortened takes no pick from the list either: none is offered.
    const bool reached = m_bench.ownerAttached && m_cur >= 0 && m_cur != 2 && !Shortened();
    const std::vector<std::string> want =
        reached ? m_candidates.sorted : std::vector<std::string>();
    m_tally.offers += reached;
    std::vector<std::string> got;
    for (unsigned i = 0; i < m_combo->GetCount(); ++i)
        got.push_back(Std(qvl_GuiInterfEngStrOfWxStr(m_combo->GetString(i))));
    if (got != want)
        m_step.Diverged(
            "after a focus gain the list holds %zu items, the resource file offers %zu (sorted)",
            got.size(), want.size());
    const bool rewrote = m_bench.Notified() != before;
    if (rewrote && m_cur >= 0)
        m_model[std::size_t(m_cur)] = Commit(m_model[std::size_t(m_cur)], m_value);
    Verify("a focus gain", before, rewrote ? -1 : 0);
}

void ObjRun::Jump() {
    const int before = m_bench.Notified();
    const FieldState& s = m_cur >= 0 ? m_model[std::size_t(m_cur)] : FieldState();
    const bool own = s.present && !s.info.empty() && m_rng.Chance(60);
    const bool got = m_bench.comp->DepJumpToInfo(Host(own ? s.info : "validate:elsewhere"));
    Pump();
    m_tally.jumps += got;
    if (got != own)
        m_step.Diverged("DepJumpToInfo answered %s, expected %s", got ? "true" : "false",
                        own ? "true" : "false");
    Verify("a jump", before, 0);
}

void ObjRun::Step() {
    if (m_longLeft > 0) return LongStep();
    if (m_wide && m_step.Steps() == m_longAt) {
        m_step.Begin(m_step.Steps() + 1, "DepSetChunk(chunk 3, a value too long to show)");
        m_longLeft = 4;
        return Switch(3);
    }
    const uint32_t roll = m_rng.Below(100);
    if (roll < 50) {
        const std::string text = m_rng.Chance(20) ? m_config.def : RandomName(m_rng);
        m_step.Begin(m_step.Steps() + 1, "type \"" + text + "\"");
        Type(text);
    } else if (roll < 62) {
        const int index = m_rng.Chance(8) ? -1 : int(m_rng.Below(3));
        m_step.Begin(m_step.Steps() + 1,
                     "DepSetChunk(" +
                         (index < 0 ? std::string("null") : "chunk " + std::to_string(index)) +
                         ")");
        Switch(index);
    } else if (roll < 75) {
        m_step.Begin(m_step.Steps() + 1, "focus");
        Focus();
    } else if (roll < 82) {
        const bool attach = !m_bench.ownerAttached;
        m_step.Begin(m_step.Steps() + 1, attach ? "DepSetOwn(owner)" : "DepSetOwn(null)");
        m_bench.AttachOwner(attach);
    } else if (roll < 90) {
        m_step.Begin(m_step.Steps() + 1, "DepJumpToInfo");
        Jump();
    } else {
        m_step.Begin(m_step.Steps() + 1, "type the shown text again");
        Type(m_value);
    }
}

int ObjRun::Run() {
    if (!Setup()) return 0;
    while (m_step.Steps() < m_steps && !m_step.Broken()) Step();
    m_bench.Tear();
    return m_step.Steps();
}

}  // namespace

int CheckModelObj(const Options& options, CheckLog& log) {
    AllocHooks hooks;
    Toolkit toolkit(log);
    if (!toolkit.Started()) return log.Finish();
    Module module;
    if (!module.OpenOrFail(options.module, log)) return log.Finish();
    ModalAnswers answers;
    const Config configs[] = {{false, "default"}, {true, "default"}, {false, ""}};
    const int steps = (options.steps + 2) / 3;
    int made = 0;
    ObjRun::Tally all;
    for (const Config& config : configs) {
        const uint64_t seed = DeriveSeed(
            options.seed, std::string("model_obj:") + (config.req ? "req:" : "") + config.def);
        ObjRun run(module, log, config, seed, steps, options.wide);
        made += run.Run();
        all.edits += run.m_tally.edits;
        all.removals += run.m_tally.removals;
        all.offers += run.m_tally.offers;
        all.jumps += run.m_tally.jumps;
        all.longLoads += run.m_tally.longLoads;
        all.longEdits += run.m_tally.longEdits;
    }
    log.Note(
        "%d steps in 3 configurations (run seed %llu): %d edits (%d removing the field), %d focus "
        "gains "
        "offering names, %d jumps to the field",
        made, (unsigned long long)options.seed, all.edits, all.removals, all.offers, all.jumps);
    if (options.wide)
        log.Note("wide data: %d loads of a value too long to show, %d edits of it refused",
                 all.longLoads, all.longEdits);
    return log.Finish();
}

}  // namespace qvl_validate
