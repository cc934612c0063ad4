// The checks of the module frame: loading, the export table, the entrance
// and cover, repeated load and unload, and the supplier's refusals. None of
// them needs the toolkit.
#include "qvl_validate_frame_checks.h"

#include <elf.h>

#include <cstring>
#include <string>
#include <vector>

#include "qvl_validate_elf.h"
#include "qvl_validate_heap.h"
#include "qvl_validate_host.h"
#include "qvl_validate_module.h"
#include "qvl_kinds.h"
#include "quorvel/sys.h"

namespace qvl_validate {
namespace {

constexpr const char kVersionCheckLocation[] = "src/gui/actor/gui_actor_versioncheck";

// What the host's observers saw; a check resets it before it loads.
struct Observed {
    std::vector<std::string> checkLocations;
    std::vector<std::string> checkTags;
    std::vector<qvl_CCompModuleCover*> built;
    std::vector<qvl_CCompModuleCover*> destroyed;
} g_seen;

void OnVersionCheck(const char* location, const char* tag) {
    g_seen.checkLocations.push_back(location ? location : "(null)");
    g_seen.checkTags.push_back(tag ? tag : "(null)");
}

void OnCover(qvl_CCompModuleCover* cover, bool built) {
    (built ? g_seen.built : g_seen.destroyed).push_back(cover);
}

// Empties the records and keeps their storage.
void ClearSeen() {
    g_seen.checkLocations.clear();
    g_seen.checkTags.clear();
    g_seen.built.clear();
    g_seen.destroyed.clear();
}

void Observe() {
    g_seen = Observed();
    qvl_SysVersionCheckObserver = OnVersionCheck;
    qvl_CompCoverObserver = OnCover;
}

}  // namespace

int CheckLoad(const Options& options, CheckLog& log) {
    Observe();
    Module module;
    std::string error;
    if (!module.Open(options.module, error)) {
        log.Fail("dlopen(RTLD_NOW | RTLD_LOCAL) refused the module: %s", error.c_str());
        return log.Finish();
    }
    if (g_seen.checkLocations.size() != 1) {
        log.Fail("the load-time version check ran %zu times, not once",
                 g_seen.checkLocations.size());
    } else {
        if (g_seen.checkLocations[0] != kVersionCheckLocation)
            log.Fail("version check location \"%s\", expected \"%s\"",
                     g_seen.checkLocations[0].c_str(), kVersionCheckLocation);
        if (g_seen.checkTags[0] != qvl_SysInterfaceTag())
            log.Fail("version check tag \"%s\", the host's is \"%s\"", g_seen.checkTags[0].c_str(),
                     qvl_SysInterfaceTag());
    }
    if (!g_seen.built.empty()) log.Fail("the cover was built at load, before any entrance call");
    if (const int rc = module.Close(); rc != 0) log.Fail("dlclose answered %d", rc);
    if (!g_seen.destroyed.empty()) log.Fail("a cover was destroyed although none was built");
    if (Module::IsLoaded(options.module)) log.Fail("the module stays mapped after dlclose");
    return log.Finish();
}

int CheckExports(const Options& options, CheckLog& log) {
    std::vector<ElfSymbol> symbols;
    std::string error;
    if (!ReadExportedSymbols(options.module, symbols, error)) {
        log.Fail("cannot read the dynamic symbol table: %s", error.c_str());
        return log.Finish();
    }
    bool entrance = false;
    for (const ElfSymbol& s : symbols) {
        if (s.name == "Quorvel_Module_Entrance") {
            entrance = true;
            if (s.type != STT_FUNC) log.Fail("Quorvel_Module_Entrance is not a function symbol");
            if (s.bind != STB_GLOBAL) log.Fail("Quorvel_Module_Entrance is not of global binding");
            continue;
        }
        const char* kind = s.bind == STB_WEAK         ? "weak"
                           : s.bind == STB_GNU_UNIQUE ? "unique"
                                                      : "global";
        log.Fail("exports %s symbol %s besides the entrance", kind, s.name.c_str());
    }
    if (!entrance) log.Fail("Quorvel_Module_Entrance is not exported");
    log.Note("%zu defined global symbols in .dynsym", symbols.size());
    return log.Finish();
}

namespace {

constexpr int kBuf = 100;
constexpr char kUntouched = 0x5A;

struct EntranceCall {
    int32_t size = -1;
    char buf[kBuf];
    qvl_CCompModuleCover* cover = nullptr;
    EntranceCall() { std::memset(buf, kUntouched, sizeof buf); }
};

// The tag lands in buf as strncpy(buf, tag, bufSize) would leave it.
void ExpectStrncpy(CheckLog& log, const EntranceCall& call, int32_t bufSize) {
    const char* tag = qvl_SysInterfaceTag();
    const int32_t len = int32_t(std::strlen(tag));
    const int32_t written = bufSize > 0 ? (bufSize < kBuf ? bufSize : kBuf) : 0;
    for (int32_t i = 0; i < kBuf; ++i) {
        const char want = i >= written ? kUntouched : i < len ? tag[i] : '\0';
        if (call.buf[i] == want) continue;
        log.Fail("bufSize %d: byte %d is 0x%02x, expected 0x%02x", bufSize, i,
                 unsigned(uint8_t(call.buf[i])), unsigned(uint8_t(want)));
        return;
    }
}

}  // namespace

int CheckEntrance(const Options& options, CheckLog& log) {
    Observe();
    Module module;
    if (!module.OpenOrFail(options.module, log)) return log.Finish();
    const qvl_CompModuleEntrance entrance = module.Entrance();
    if (std::strlen(qvl_SysInterfaceTag()) != 35)
        log.Fail("the host's interface tag is not 35 characters");

    entrance(nullptr, 0, nullptr, nullptr);  // builds the cover only
    EntranceCall full;
    entrance(&full.size, kBuf, full.buf, &full.cover);
    if (full.size != 36) log.Fail("tag size %d, expected 36", full.size);
    if (!full.cover) log.Fail("the entrance gave no cover");
    // A module bound to "kBuf" bytes writes the tag and zeros up to kBuf.
    ExpectStrncpy(log, full, kBuf);

    for (const int32_t bufSize : {36, 35, 10, 1, 0, -1, -36}) {
        EntranceCall call;
        CheckLog::SetActivity("the entrance with bufSize " + std::to_string(bufSize));
        entrance(&call.size, bufSize, call.buf, &call.cover);
        ExpectStrncpy(log, call, bufSize);
        if (call.size != 36) log.Fail("bufSize %d: tag size %d, expected 36", bufSize, call.size);
        if (call.cover != full.cover) log.Fail("bufSize %d: a different cover address", bufSize);
    }
    for (int i = 0; i < 3; ++i)
        if (module.Cover() != full.cover) log.Fail("call %d gave a different cover address", i);
    if (g_seen.built.size() != 1)
        log.Fail("the cover was built %zu times, expected once", g_seen.built.size());

    if (full.cover) {
        const std::string name1 = Std(full.cover->CoverGetName());
        const std::string name2 = Std(full.cover->CoverGetName());
        if (name1 != "gui_actor" || name2 != "gui_actor")
            log.Fail("CoverGetName gave \"%s\" and \"%s\", expected \"gui_actor\"", name1.c_str(),
                     name2.c_str());
        const std::string version = Std(full.cover->CoverGetVersion());
        if (version.empty()) log.Fail("CoverGetVersion gave an empty build tag");
        log.Note("build tag \"%s\"", version.c_str());
        const qvl_CUtilPtr<qvl_CCompSuppl> a = module.Suppl();
        const qvl_CUtilPtr<qvl_CCompSuppl> b = module.Suppl();
        if (!a || !b)
            log.Fail("CoverCreateSuppl gave no supplier");
        else if (a.Get() == b.Get())
            log.Fail("two CoverCreateSuppl calls gave the same supplier");
        else if (a->RefGetCount() != 1)
            log.Fail("a new supplier holds %d references, expected 1", a->RefGetCount());
    }
    if (const int rc = module.Close(); rc != 0) log.Fail("dlclose answered %d", rc);
    if (g_seen.destroyed.size() != 1 || (full.cover && g_seen.destroyed[0] != full.cover))
        log.Fail("unload destroyed %zu covers, expected the one built", g_seen.destroyed.size());
    return log.Finish();
}

// The first loads map the module's dependencies' lazily made state (the
// loader's link map and TLS slots, libstdc++'s and the host's statics); the
// heap is watched from the end of these cycles on.
constexpr int kReloadWarmupCycles = 3;
// A load cycle gives back all it takes: the heap stays within a few pages of
// where it was (malloc's own bookkeeping moves). A leak of 64 bytes a
// component passes this within the default 100 cycles. Under a sanitizer
// its runtime keeps some hundred bytes at every load of a library (one
// holding a static string alone takes 83 bytes a cycle), so there the heap
// is left to LeakSanitizer's check at the end of the check.
constexpr std::size_t kReloadHeapTolerance = 16 * 1024;

int CheckReload(const Options& options, CheckLog& log) {
    Observe();
    AllocHooks hooks;
    const AllocTally base = AllocHooks::Tally();
    HeapWatch heap(kReloadHeapTolerance, true);
    for (int cycle = 1; cycle <= options.loadCycles && !log.Failed(); ++cycle) {
        if (cycle == kReloadWarmupCycles + 1) heap.Start();
        // Each cycle's records only: kept across cycles, they would be a
        // heap growth of the validator's own.
        ClearSeen();
        CheckLog::SetActivity("load cycle " + std::to_string(cycle));
        {
            Module module;
            std::string error;
            if (!module.Open(options.module, error)) {
                log.Fail("cycle %d: cannot load: %s", cycle, error.c_str());
                break;
            }
            qvl_CCompModuleCover* cover = module.Cover();
            if (!cover || module.Cover() != cover) log.Fail("cycle %d: no stable cover", cycle);
            if (cover && Std(cover->CoverGetName()) != "gui_actor")
                log.Fail("cycle %d: wrong module name", cycle);
            {
                Handler handler;
                for (const qvl_kinds::Kind& kind : qvl_kinds::Kinds())
                    if (!module.Make(kind.ident, &handler))
                        log.Fail("cycle %d: no %s component", cycle, kind.ident);
            }
            if (const int rc = module.Close(); rc != 0)
                log.Fail("cycle %d: dlclose answered %d", cycle, rc);
        }
        if (Module::IsLoaded(options.module))
            log.Fail("cycle %d: the module stays mapped after dlclose", cycle);
        if (g_seen.built.size() != 1) log.Fail("cycle %d: the cover was not built once", cycle);
        if (g_seen.destroyed.size() != 1 || g_seen.built.size() != 1 ||
            g_seen.destroyed[0] != g_seen.built[0])
            log.Fail("cycle %d: unloading did not destroy the cover", cycle);
        log.ExpectBalanced(base, AllocHooks::Tally(), "after cycle " + std::to_string(cycle));
        if (cycle > kReloadWarmupCycles) heap.Expect(log, "after cycle " + std::to_string(cycle));
    }
    log.ExpectNoWrongHook(base, AllocHooks::Tally());
    const AllocTally end = AllocHooks::Tally();
    const std::string grown = heap.Started()
                                  ? std::to_string(heap.Growth()) + " bytes after the " +
                                        std::to_string(kReloadWarmupCycles) + " warm-up cycles"
                                  : std::string("left to LeakSanitizer");
    log.Note(
        "%d load/unload cycles, %lld objects and %lld arrays allocated through the hooks; the heap "
        "%s, "
        "%zu KiB resident",
        options.loadCycles, (long long)(end.objNew - base.objNew),
        (long long)(end.arrNew - base.arrNew), grown.c_str(), Resident() / 1024);
    return log.Finish();
}

namespace {

// Asks for ident in version and expects null and exactly one report of id.
void ExpectRefused(CheckLog& log, qvl_CCompSuppl& suppl, const std::string& ident,
                   const std::string& version, const char* id) {
    CheckLog::SetActivity("SupplCreate of \"" + ident + "\" in version \"" + version + "\"");
    Handler handler;
    const qvl_CUtilPtr<qvl_CGuiInterfProp> made = suppl.SupplCreate(
        &handler, qvl_CUtilStr("qvl_validate:refusal"), Host(ident), Host(version));
    if (made)
        log.Fail("ident \"%s\" version \"%s\" gave a component", ident.c_str(), version.c_str());
    if (handler.reports.size() != 1 || handler.Count(id) != 1)
        log.Fail("ident \"%s\" version \"%s\": expected one report %s, got %s", ident.c_str(),
                 version.c_str(), id, handler.Summary().c_str());
}

}  // namespace

int CheckIdents(const Options& options, CheckLog& log) {
    Module module;
    if (!module.OpenOrFail(options.module, log)) return log.Finish();
    CheckLog::SetActivity("CoverCreateSuppl");
    const qvl_CUtilPtr<qvl_CCompSuppl> suppl = module.Suppl();
    if (!suppl) {
        log.Fail("no supplier");
        return log.Finish();
    }
    const char* unknown = "comp/suppl.unknown_ident";
    const char* mismatch = "comp/suppl.version_mismatch";
    int refusals = 0;
    for (const char* ident :
         {"", "prop_ob", "prop_objarrayx", "PROP_OBJ", "prop_dispatch ", "prop_obj\n"}) {
        ExpectRefused(log, *suppl, ident, kComponentTag, unknown);
        ++refusals;
    }
    // Only whole idents match: every kind's ident cut short by one character
    // or with one appended is refused as well.
    for (const qvl_kinds::Kind& kind : qvl_kinds::Kinds()) {
        const std::string ident = kind.ident;
        for (const std::string& near : {ident.substr(0, ident.size() - 1), ident + "x"}) {
            ExpectRefused(log, *suppl, near, kComponentTag, unknown);
            ++refusals;
        }
    }
    const std::string fullTag = qvl_SysInterfaceTag();
    for (const qvl_kinds::Kind& kind : qvl_kinds::Kinds()) {
        const char* ident = kind.ident;
        for (const std::string& version :
             {std::string(), std::string("quorvel_c164x12"), std::string("quorvel_c164x12v"),
              std::string("QUORVEL_C164X12U"), fullTag}) {
            ExpectRefused(log, *suppl, ident, version, mismatch);
            ++refusals;
        }
    }
    // The version is checked first: an unknown ident in a wrong version gets
    // only the version's report.
    ExpectRefused(log, *suppl, "prop_ob", "quorvel_c164x12v", mismatch);
    ++refusals;
    for (const qvl_kinds::Kind& kind : qvl_kinds::Kinds()) {
        const char* ident = kind.ident;
        Handler handler;
        const qvl_CUtilPtr<qvl_CGuiInterfProp> a = module.Make(ident, &handler);
        const qvl_CUtilPtr<qvl_CGuiInterfProp> b = module.Make(ident, &handler);
        if (!a || !b)
            log.Fail("%s in the right version gave no component", ident);
        else if (a.Get() == b.Get())
            log.Fail("two %s requests gave the same component", ident);
        if (!handler.reports.empty())
            log.Fail("%s in the right version was reported: %s", ident, handler.Summary().c_str());
    }
    log.Note("%d requests refused as expected", refusals);
    return log.Finish();
}

}  // namespace qvl_validate
