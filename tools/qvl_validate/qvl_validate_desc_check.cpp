// Random descriptions: every key of a component sound, missing, of the wrong
// kind or huge, with unknown keys among them, in random order. Each problem
// must be reported once, naming its key, and the component must still build
// its windows and load a chunk without a crash.
#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "qvl_validate_data.h"
#include "qvl_validate_gui.h"
#include "qvl_validate_gui_checks.h"
#include "qvl_validate_host.h"
#include "qvl_validate_module.h"
#include "qvl_validate_rng.h"

namespace qvl_validate {
namespace {

const char kMissing[] = "util/snk/extract.missing_key";
const char kUnknown[] = "util/snk/extract.unknown_key";
const char kExtract[] = "util/snk/extract.";

// One field of a generated description and what its key must get.
struct FieldPlan {
    std::string key;
    std::vector<std::string> strs;
    bool withChunk = false;
    const char* expectId = nullptr;  // exactly one report of it names the key
    bool quiet = false;              // no extractor report may name the key
};

struct Case {
    std::vector<FieldPlan> fields;   // in the description's order
    std::vector<FieldPlan> missing;  // keys left out
    std::string shape;               // for failure messages
};

std::string RandomText(Rng& rng, std::size_t len) {
    static const std::vector<std::string> pieces = {"a",
                                                    "z",
                                                    "Q",
                                                    "0",
                                                    "_",
                                                    "/",
                                                    " ",
                                                    "\"",
                                                    "\\",
                                                    "\t",
                                                    "\xc3\xa9",
                                                    "\xe5\xad\x97",
                                                    "\xf0\x9f\x98\x80",
                                                    "\n"};
    std::string s;
    while (s.size() < len) s += rng.Pick(pieces);
    return s;
}

std::string SoundText(Rng& rng, const KeySpec& k) {
    switch (k.kind) {
        case KeyKind::Bool: return rng.Pick(std::vector<std::string>{"true", "false", "1", "0"});
        case KeyKind::Int: return std::to_string(rng.Range(-5, 40));
        case KeyKind::Str: break;
    }
    return RandomText(rng, rng.Below(12));
}

const char* WrongKindId(KeyKind kind) {
    switch (kind) {
        case KeyKind::Int: return "util/snk/extract.not_an_int";
        case KeyKind::Bool: return "util/snk/extract.not_a_bool";
        case KeyKind::Str: break;
    }
    return "util/snk/extract.not_a_string";
}

// A value the key's kind does not allow: none or two values, a chunk, or
// text that is no number or truth value.
void MakeWrongKind(Rng& rng, const KeySpec& k, FieldPlan& f) {
    f.expectId = WrongKindId(k.kind);
    switch (rng.Below(4)) {
        case 0: f.strs = {}; return;
        case 1: f.strs = {SoundText(rng, k), SoundText(rng, k)}; return;
        case 2: f.strs = {SoundText(rng, k)}, f.withChunk = true; return;
        default: break;
    }
    if (k.kind == KeyKind::Int)
        f.strs = {rng.Pick(std::vector<std::string>{"abc", "12x", "4.5", "99999999999", ""})};
    else if (k.kind == KeyKind::Bool)
        f.strs = {rng.Pick(std::vector<std::string>{"maybe", "2", "truth", ""})};
    else
        f.strs = {}, f.withChunk = true;
}

// Keys whose text is never laid out on screen while the windows are hidden.
bool IsUnshown(const std::string& key) {
    return key == "help" || key == "field_path" || key == "newstr" || key.rfind("select_", 0) == 0;
}

// Huge but of the right kind: the extractor accepts it, so whether anything
// is reported is the component's business; it must only survive it. Texts
// that a label or a text entry shows stay at a few KiB: the toolkit's own
// layout of a longer single label takes seconds and proves nothing about
// the module.
void MakeHuge(Rng& rng, const KeySpec& k, FieldPlan& f) {
    if (k.kind == KeyKind::Int)
        f.strs = {rng.Pick(std::vector<std::string>{"2147483647", "-2147483648", "100000"})};
    else if (k.kind == KeyKind::Bool)
        f.strs = {"true"}, f.quiet = true;
    else
        f.strs = {
            RandomText(rng, IsUnshown(k.key) ? 65536 + rng.Below(196608) : 1024 + rng.Below(3072))};
}

Case MakeCase(Rng& rng, const std::string& ident) {
    Case c;
    for (const KeySpec& k : DescriptionKeys(ident)) {
        FieldPlan f;
        f.key = k.key;
        const uint32_t roll = rng.Below(100);
        if (roll < 45) {
            f.strs = {SoundText(rng, k)};
            f.quiet = true;
        } else if (roll < 65) {
            f.expectId = k.required ? kMissing : nullptr;
            f.quiet = !k.required;
            c.missing.push_back(f);
            c.shape += " -" + f.key;
            continue;
        } else if (roll < 88) {
            MakeWrongKind(rng, k, f);
        } else {
            MakeHuge(rng, k, f);
        }
        c.shape += (f.expectId ? " ~" : f.quiet ? " " : " !") + f.key;
        // A huge number is short enough to show, and it is what matters.
        if (!f.expectId && !f.quiet && k.kind == KeyKind::Int) c.shape += "=" + f.strs[0];
        c.fields.push_back(f);
    }
    for (uint32_t n = rng.Below(4); n > 0; --n) {
        FieldPlan f;
        f.key = "x_" + std::to_string(rng.Below(1000000));
        if (std::any_of(c.fields.begin(), c.fields.end(),
                        [&](const FieldPlan& o) { return o.key == f.key; }))
            continue;
        f.strs = {SoundText(rng, KeySpec{"", KeyKind::Str, false})};
        f.withChunk = rng.Chance(30);
        f.expectId = kUnknown;
        c.shape += " +" + f.key;
        c.fields.push_back(f);
    }
    for (std::size_t i = c.fields.size(); i > 1; --i)
        std::swap(c.fields[i - 1], c.fields[rng.Below(uint32_t(i))]);
    return c;
}

qvl_CUtilPtr<qvl_CUtilSnkChunk> BuildDescription(const Case& c, const std::string& ident) {
    qvl_CUtilPtr<qvl_CUtilSnkChunk> desc = NewChunk("validate:random:" + ident);
    for (const FieldPlan& f : c.fields) {
        const qvl_CUtilPtr<qvl_CUtilSnkChunk> sub = NewChunk("validate:random:sub");
        if (f.withChunk) AddField(sub.Get(), "inner", {"x"});
        AddField(desc.Get(), f.key, f.strs,
                 f.withChunk ? std::vector<qvl_CUtilSnkChunk*>{sub.Get()}
                             : std::vector<qvl_CUtilSnkChunk*>{});
    }
    return desc;
}

// Compares the extractor's reports with the plan, key by key.
void ExpectReports(CheckLog& log, const Handler& handler, const Case& c, const std::string& where) {
    auto expect = [&](const FieldPlan& f) {
        if (f.expectId && handler.CountNaming(f.expectId, f.key) != 1)
            log.Fail("%s: key \"%s\" needs one report %s; got %s", where.c_str(), f.key.c_str(),
                     f.expectId, handler.Summary().c_str());
        if (!f.quiet) return;
        for (const Report& r : handler.reports)
            if (r.id.rfind(kExtract, 0) == 0 &&
                r.rendered.find("\"" + f.key + "\"") != std::string::npos)
                log.Fail("%s: sound key \"%s\" was reported: %s", where.c_str(), f.key.c_str(),
                         r.rendered.c_str());
    };
    for (const FieldPlan& f : c.fields) expect(f);
    for (const FieldPlan& f : c.missing) expect(f);
}

// Data for the component to load: nothing, an empty chunk, or a chunk whose
// edited field holds what its kind does not expect.
qvl_CUtilPtr<qvl_CUtilSnkChunk> MakeData(Rng& rng) {
    const uint32_t roll = rng.Below(4);
    if (roll == 0) return {};
    qvl_CUtilPtr<qvl_CUtilSnkChunk> data = NewChunk("validate:random:data");
    if (roll == 1) return data;
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> sub = NewChunk("validate:random:data:sub");
    AddField(sub.Get(), "cmds", {"c"});
    AddField(data.Get(), "edited",
             roll == 2 ? std::vector<std::string>{"v", "w"} : std::vector<std::string>{},
             {sub.Get()});
    return data;
}

// Builds, loads and drops one component of ident from case c.
void RunCase(const Module& module, const std::string& ident, const Case& c,
             const std::string& where, Rng& rng, Env& env, Owner& owner, CheckLog& log) {
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> desc = BuildDescription(c, ident);
    const qvl_CUtilPtr<qvl_CUtilSnkChunk> data = MakeData(rng);
    env.handler.Clear();
    qvl_CUtilPtr<qvl_CGuiInterfProp> comp = module.Make(ident.c_str(), &env.handler);
    if (!comp) {
        log.Fail("%s: no component", where.c_str());
        return;
    }
    comp->PropInit(&env, desc.Get());
    ExpectReports(log, env.handler, c, where);
    Stage stage;
    comp->PropCreateWindow(stage.Panel(), stage.Sizer());
    comp->DepSetOwn(&owner);
    comp->DepSetChunk(data.Get());
    stage.Panel()->Layout();
    Pump();
    if (!FindControl(stage, ident)) log.Fail("%s: no editing control was built", where.c_str());
    stage.Destroy();
    comp.Reset();
    Pump();
}

}  // namespace

int CheckDescriptions(const Options& options, CheckLog& log) {
    AllocHooks hooks;
    Toolkit toolkit(log);
    if (!toolkit.Started()) return log.Finish();
    Module module;
    if (!module.OpenOrFail(options.module, log)) return log.Finish();
    const uint64_t seed = DeriveSeed(options.seed, "descriptions");
    log.Note("seed %llu (run seed %llu), %d descriptions per ident", (unsigned long long)seed,
             (unsigned long long)options.seed, options.descRounds);
    Rng rng(seed);
    Env env;
    Owner owner;
    int cases = 0;
    for (const Kind& kind : Kinds()) {
        const char* ident = kind.ident;
        for (int round = 1; round <= options.descRounds; ++round) {
            const Case c = MakeCase(rng, ident);
            const std::string where =
                std::string(ident) + " case " + std::to_string(round) + " [" + c.shape + " ]";
            // A description is data: nothing in it may make the component
            // throw. After a throw the windows are in no known state, so the
            // run stops there.
            CheckLog::SetActivity(where);
            try {
                RunCase(module, ident, c, where, rng, env, owner, log);
            } catch (const std::bad_alloc&) {
                log.Fail("%s: out of memory (std::bad_alloc) building the component",
                         where.c_str());
                return log.Finish();
            } catch (const std::exception& e) {
                log.Fail("%s: exception building the component: %s", where.c_str(), e.what());
                return log.Finish();
            }
            ++cases;
        }
    }
    log.Note("%d random descriptions built and loaded", cases);
    return log.Finish();
}

}  // namespace qvl_validate
