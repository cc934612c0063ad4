// Every ident, over and over: made, initialised with a sound description,
// given windows, an owner and a chunk, then released with its windows. The
// hooks must give back every round what the round took, and the process's
// heap must not grow with the rounds (memory taken outside the hooks).
#include <cstdlib>
#include <string>

#include "qvl_validate_data.h"
#include "qvl_validate_gui.h"
#include "qvl_validate_gui_checks.h"
#include "qvl_validate_heap.h"
#include "qvl_validate_host.h"
#include "qvl_validate_module.h"

namespace qvl_validate {
namespace {

// The toolkit sets a few things up lazily the first time a kind of window is
// made (class registrations, GTK style and font caches, the grid's default
// renderers and editors). None of it goes through the module's hooks, but a
// module object can be kept alive by one of those caches for a round (a cell
// attribute held until the next idle time, say), so the balance is taken
// after these rounds and must then hold exactly after every round.
constexpr int kWarmupRounds = 3;
// After the warm-up the toolkit's caches (GTK styles, pango layouts) still
// grow by some 12 to 23 KiB over the first few hundred rounds of an ident and
// then stay; a leak of 256 bytes a round passes this within 1,000 rounds.
constexpr std::size_t kLifeHeapTolerance = 256 * 1024;

// The edited field of each kind, in its data shape and already in the form
// the editor writes, so that loading it changes nothing.
qvl_CUtilPtr<qvl_CUtilSnkChunk> MakeData(const Kind& kind) {
    qvl_CUtilPtr<qvl_CUtilSnkChunk> data = NewChunk(std::string("validate:data:") + kind.ident);
    switch (kind.shape) {
        case DataShape::String: AddField(data.Get(), "edited", {"target_a"}); break;
        case DataShape::StringList: AddField(data.Get(), "edited", {"a", "b", "c"}); break;
        case DataShape::DispatchTable: {
            const qvl_CUtilPtr<qvl_CUtilSnkChunk> e1 = NewChunk("validate:entry1");
            AddField(e1.Get(), "cmds", {"A"});
            AddField(e1.Get(), "targets", {"t1", "t2"});
            const qvl_CUtilPtr<qvl_CUtilSnkChunk> e2 = NewChunk("validate:entry2");
            AddField(e2.Get(), "cmds", {"B"});
            AddField(e2.Get(), "targets", {"t2"});
            AddField(e2.Get(), "newcmd", {"X"});
            AddField(data.Get(), "edited", {}, {e1.Get(), e2.Get()});
            break;
        }
    }
    return data;
}

struct Round {
    const Module& module;
    Env& env;
    Owner& owner;
    const std::string& ident;
    qvl_CUtilSnkChunk* desc;
    qvl_CUtilSnkChunk* data;
};

// One round; answers false when something was wrong (and logged).
bool RunRound(const Round& r, int number, CheckLog& log) {
    CheckLog::SetActivity(r.ident + (number < 0 ? " warm-up round " : " round ") +
                          std::to_string(std::abs(number)));
    const std::string before = Dump(r.data);
    const int notified = r.owner.modified + r.owner.updated;
    r.env.handler.Clear();
    qvl_CUtilPtr<qvl_CGuiInterfProp> comp = r.module.Make(r.ident.c_str(), &r.env.handler);
    if (!comp) {
        log.Fail("%s round %d: the supplier made no component", r.ident.c_str(), number);
        return false;
    }
    comp->PropInit(&r.env, r.desc);
    Stage stage;
    comp->PropCreateWindow(stage.Panel(), stage.Sizer());
    comp->DepSetOwn(&r.owner);
    comp->DepSetChunk(r.data);
    stage.Panel()->Layout();
    Pump();

    bool ok = true;
    if (const std::string wrong = DescribeWrongWindows(stage, r.ident); !wrong.empty()) {
        log.Fail("%s round %d: %s", r.ident.c_str(), number, wrong.c_str());
        ok = false;
    }
    if (!r.env.handler.reports.empty()) {
        log.Fail("%s round %d: a sound description and data were reported: %s", r.ident.c_str(),
                 number, r.env.handler.Summary().c_str());
        ok = false;
    }
    if (Dump(r.data) != before || r.owner.modified + r.owner.updated != notified) {
        log.Fail("%s round %d: loading changed the data or told the owner (%s -> %s)",
                 r.ident.c_str(), number, before.c_str(), Dump(r.data).c_str());
        ok = false;
    }
    // Both orders happen in an editor: a page closed with its windows first,
    // or the component dropped while its page is rebuilt.
    if (number % 2) {
        stage.Destroy();
        comp.Reset();
    } else {
        comp.Reset();
        stage.Destroy();
    }
    Pump();
    return ok;
}

}  // namespace

int CheckLifecycle(const Options& options, CheckLog& log) {
    AllocHooks hooks;
    Toolkit toolkit(log);
    if (!toolkit.Started()) return log.Finish();
    Module module;
    if (!module.OpenOrFail(options.module, log)) return log.Finish();
    Env env;
    Owner owner;
    for (const Kind& kind : Kinds()) {
        const char* ident = kind.ident;
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> desc = MakeDescription(ident);
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = MakeData(kind);
        const Round round{module, env, owner, ident, desc.Get(), data.Get()};
        bool ok = true;
        for (int i = 1; i <= kWarmupRounds && ok; ++i) ok = RunRound(round, -i, log);
        const AllocTally base = AllocHooks::Tally();
        HeapWatch heap(kLifeHeapTolerance);
        heap.Start();
        for (int i = 1; i <= options.lifeRounds && ok; ++i) {
            ok = RunRound(round, i, log);
            ok = ok && log.ExpectBalanced(base, AllocHooks::Tally(),
                                          std::string(ident) + " round " + std::to_string(i));
            ok = ok && heap.Expect(log, std::string(ident) + " after round " + std::to_string(i));
        }
        const AllocTally end = AllocHooks::Tally();
        log.ExpectNoWrongHook(base, end);
        log.Note(
            "%s: %d rounds after %d warm-up rounds, %lld objects through the hooks, the heap %+lld "
            "bytes",
            ident, options.lifeRounds, kWarmupRounds, (long long)(end.objNew - base.objNew),
            (long long)heap.Growth());
    }
    return log.Finish();
}

}  // namespace qvl_validate
