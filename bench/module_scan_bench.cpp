// What a plug-in validator does when it scans the module: dlopen of the
// built gui_actor.so, the entrance, the supplier, each of the three
// components made, initialised with a complete description and released,
// then dlclose. A validator gives a module 100 ms for this.
//
// BM_ModuleScan times the scan inside this process, the libraries it needs
// already loaded. The BM_Process* benchmarks time it as a validator meets it,
// whole processes started and waited for: the floor is a process that loads
// the same toolkit and host libraries and starts the toolkit and ends it;
// ours is the same program doing one scan in between (bench/helpers/
// scan_process.cpp). They need a display, as the toolkit does.
#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "module_scan.h"

extern char** environ;

namespace {

void BM_ModuleScan(benchmark::State& state) {
    qvl_test::RecordingEnv env;
    const std::vector<qvl_bench::ScanComponent> components = qvl_bench::ScanComponents();
    for (auto _ : state) {
        std::string wrong;
        try {
            wrong = qvl_bench::ScanModule(env, components);
        } catch (const std::exception& e) {  // no module file, or no entrance in it
            wrong = e.what();
        }
        if (!wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            return;
        }
        env.calls.clear();
        env.helpPrepared.clear();
    }
    // dlclose may keep a library loaded; then only the first scan paid for it.
    void* still = dlopen(QVL_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (still) {
        dlclose(still);
        state.SkipWithError("gui_actor.so stays loaded after dlclose");
    }
}
BENCHMARK(BM_ModuleScan)->Unit(benchmark::kMillisecond)->UseRealTime();

using Clock = std::chrono::steady_clock;

// Starts the scan process (with --scan when scan), its output dropped, and
// waits for it; answers its wall-clock time, or throws with what went wrong.
Clock::duration RunProcess(bool scan) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string path = QVL_SCAN_PROCESS_PATH, flag = "--scan";
    std::vector<char*> args{&path[0]};
    if (scan) args.push_back(&flag[0]);
    args.push_back(nullptr);
    const Clock::time_point start = Clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + path);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("cannot wait for " + path);
    }
    const Clock::duration took = Clock::now() - start;
    const std::string command = path + (scan ? " --scan" : "");
    if (WIFSIGNALED(status)) {
        throw std::runtime_error(command + " ended by signal " + std::to_string(WTERMSIG(status)));
    }
    if (WEXITSTATUS(status) != 0) {
        throw std::runtime_error(command + " failed (exit status " +
                                 std::to_string(WEXITSTATUS(status)) +
                                 "; 2: no display); run it by hand to see why");
    }
    return took;
}

void RunProcesses(benchmark::State& state, bool scan) {
    try {
        for (auto _ : state) {
            state.SetIterationTime(std::chrono::duration<double>(RunProcess(scan)).count());
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

void BM_ProcessToolkitStart(benchmark::State& state) { RunProcesses(state, false); }
BENCHMARK(BM_ProcessToolkitStart)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_ProcessModuleScan(benchmark::State& state) { RunProcesses(state, true); }
BENCHMARK(BM_ProcessModuleScan)->Unit(benchmark::kMillisecond)->UseManualTime();

// Both processes in every iteration, in turn and each first every other
// time, so that the machine's other work slows both alike. Counters:
// "ratio", the scan process's time over the floor's, and "added_s", what
// the scan adds to a process, in seconds a scan.
void BM_ProcessScanPaired(benchmark::State& state) {
    Clock::duration ours{}, floor{};
    bool oursFirst = true;
    try {
        for (auto _ : state) {
            for (int turn = 0; turn < 2; ++turn) {
                const bool isOurs = (turn == 0) == oursFirst;
                (isOurs ? ours : floor) += RunProcess(isOurs);
            }
            oursFirst = !oursFirst;
        }
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["ratio"] = double(ours.count()) / double(floor.count());
    state.counters["added_s"] =
        std::chrono::duration<double>(ours - floor).count() / double(state.iterations());
}
BENCHMARK(BM_ProcessScanPaired)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
