// qvl_validate [MODULE]: a conformance run against a built module. Every check
// runs in a child process of its own; the run ends with "N passed, M failed"
// and exits non-zero when any check failed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "qvl_locate.h"
#include "qvl_validate_frame_checks.h"
#include "qvl_validate_gui_checks.h"
#include "qvl_validate_runner.h"

namespace qvl_validate {
namespace {

// The order here is both the order of the run and that of --list. The names are what --only is
// matched against, and --list pads them to 16 columns, so a longer name would push its description
// out of line.
const CheckSpec kChecks[] = {
    {"load", "loads with RTLD_NOW | RTLD_LOCAL; the load-time check runs once; unloads", CheckLoad},
    {"exports", "the dynamic symbol table exports Quorvel_Module_Entrance only", CheckExports},
    {"entrance", "the entrance's tag, size and stable cover; name, build tag, suppliers",
     CheckEntrance},
    {"reload", "repeated dlopen/dlclose: the cover destroyed each time, hooks balanced",
     CheckReload},
    {"idents", "unknown idents and wrong versions refused with one report each", CheckIdents},
    {"lifecycle",
     "every ident made, initialised, given windows and a chunk, released; hooks balanced",
     CheckLifecycle},
    {"descriptions", "random descriptions reported key by key, without a crash", CheckDescriptions},
    {"model_obj", "random edits and chunk switches on prop_obj against a reference model",
     CheckModelObj},
    {"model_objarray", "random commands on prop_objarray against a reference model",
     CheckModelObjArray},
    {"model_dispatch", "random commands on prop_dispatch against a reference model",
     CheckModelDispatch},
};

// The defaults are read from freshly made Options, so the text follows a change of the struct by
// itself. The arguments must stay in the order of the conversions in the format: a new option
// needs its line and its value at the same place in both.
void Usage() {
    std::printf(
        "usage: qvl_validate [options] [MODULE]\n"
        "  MODULE            the module to check (default: gui_actor.so next to the\n"
        "                    validator, else the installed one)\n"
        "  --seed N          base seed of the pseudo-random checks (default %llu)\n"
        "  --load-cycles N   dlopen/dlclose cycles (default %d)\n"
        "  --life-rounds N   lifecycle rounds per ident (default %d)\n"
        "  --desc-rounds N   random descriptions per ident (default %d)\n"
        "  --steps N         random command steps per editor (default %d)\n"
        "  --timeout S       seconds one check may take (default %d)\n"
        "  --memory MIB      data one check may map, 0 for no bound (default %d)\n"
        "  --step-memory MIB resident growth a check may reach after any of its steps, 0 for\n"
        "                    no bound (default %d)\n"
        "  --wide 0|1        the dispatch model also loads a table too wide and values too long\n"
        "                    to show whole (default %d)\n"
        "  --only A,B        run only the named checks\n"
        "  --list            list the checks\n",
        (unsigned long long)Options().seed, Options().loadCycles, Options().lifeRounds,
        Options().descRounds, Options().steps, Options().timeoutSec, Options().memoryMiB,
        Options().stepMemoryMiB, int(Options().wide));
}

// Accepts text only when strtoll consumed it to the end, so "12x" is refused. Base 0 also takes
// hexadecimal and octal: "0x10" gives 16 and "010" gives 8. The upper bound keeps the value within
// the int that most callers' options are cast to. On failure out is left as it was.
bool ParseCount(const char* text, long long min, long long& out) {
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older error would
    // otherwise refuse a good number.
    errno = 0;
    const long long v = std::strtoll(text, &end, 0);
    if (errno != 0 || !end || *end != '\0' || v < min || v > 100000000) return false;
    out = v;
    return true;
}

// Both sides are wrapped in commas so that only whole names match: "model_obj" is not found in
// ",model_objarray,". Blanks count as part of a name, so the list must be written without them.
bool Selected(const std::string& only, const char* name) {
    if (only.empty()) return true;
    return ("," + only + ",").find(std::string(",") + name + ",") != std::string::npos;
}

// Parses argv into options; answers 0 to go on, else the exit status.
int ParseArgs(int argc, char** argv, Options& options, std::string& only) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--list") {
            for (const CheckSpec& c : kChecks) std::printf("%-16s %s\n", c.name, c.what);
            // Negative means stop with success; main turns it into exit status 0, while 2 is
            // passed on as a usage error.
            return -1;
        }
        if (arg == "-h" || arg == "--help") {
            Usage();
            return -1;
        }
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test. Whatever lacks the two dashes is taken as the module, and the last one
        // given wins.
        if (arg.rfind("--", 0) != 0) {
            options.module = arg;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "qvl_validate: %s needs a value\n", arg.c_str());
            return 2;
        }
        const char* value = argv[++i];
        long long n = 0;
        // Zero has a meaning for these four: a plain seed, no memory bound, or the wide table left
        // out. The counts and the timeout start at 1, so "--steps 0" ends with status 2 while
        // "--memory 0" is accepted.
        const bool zeroAllowed =
            arg == "--seed" || arg == "--memory" || arg == "--step-memory" || arg == "--wide";
        const bool seed = arg == "--seed";
        if (arg == "--only") {
            only = value;
        } else if (!ParseCount(value, zeroAllowed ? 0 : 1, n)) {
            std::fprintf(stderr, "qvl_validate: bad value \"%s\" for %s\n", value, arg.c_str());
            return 2;
        } else if (seed) {
            options.seed = uint64_t(n);
        } else if (arg == "--load-cycles") {
            options.loadCycles = int(n);
        } else if (arg == "--life-rounds") {
            options.lifeRounds = int(n);
        } else if (arg == "--desc-rounds") {
            options.descRounds = int(n);
        } else if (arg == "--steps") {
            options.steps = int(n);
        } else if (arg == "--timeout") {
            options.timeoutSec = int(n);
        } else if (arg == "--memory") {
            options.memoryMiB = int(n);
        } else if (arg == "--step-memory") {
            options.stepMemoryMiB = int(n);
        } else if (arg == "--wide") {
            // ParseCount has let through anything up to its own limit, so the narrower range of
            // this switch is enforced here.
            if (n > 1) {
                std::fprintf(stderr, "qvl_validate: bad value \"%s\" for --wide (0 or 1)\n", value);
                return 2;
            }
            options.wide = n == 1;
        } else {
            std::fprintf(stderr, "qvl_validate: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    // Without one, the module of this build or of this installed tree.
    if (options.module.empty()) options.module = qvl_LocateModule(qvl_LocateProgramDir());
    return 0;
}

}  // namespace
}  // namespace qvl_validate

int main(int argc, char** argv) {
    using namespace qvl_validate;
    Options options;
    std::string only;
    if (const int rc = ParseArgs(argc, argv, options, only); rc != 0) return rc < 0 ? 0 : rc;

    std::printf("qvl_validate %s (seed %llu)\n", options.module.c_str(),
                (unsigned long long)options.seed);
    int passed = 0, failed = 0;
    // One failed check does not stop the run; the rest still execute and the totals decide the
    // exit status.
    for (const CheckSpec& check : kChecks) {
        if (!Selected(only, check.name)) continue;
        std::printf("[ RUN  ] %s: %s\n", check.name, check.what);
        const Outcome out = RunInChild(check, options);
        if (out.passed) {
            ++passed;
            // The division drops the remainder: a peak of 2047 KiB prints as 1 MiB.
            std::printf("[  OK  ] %s (%.2f s, %ld MiB)\n", check.name, out.seconds,
                        out.peakKiB / 1024);
        } else {
            ++failed;
            std::printf("[ FAIL ] %s: %s (%.2f s, %ld MiB)\n", check.name, out.detail.c_str(),
                        out.seconds, out.peakKiB / 1024);
        }
        // Output to a pipe or file is buffered in blocks, so without this the results would not
        // show up as each check ends.
        std::fflush(stdout);
    }
    // A --only that matches nothing at all would otherwise end as "0 passed, 0 failed" with status
    // 0, which a script would read as success.
    if (passed + failed == 0) {
        std::fprintf(stderr, "qvl_validate: --only names no check\n");
        return 2;
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
