// The demo editor's start, whole process: from the exec to its first window
// on screen, on the sample project, against the least a wxWidgets program
// does to show one window.
//
//   BM_EditorStart       qvl_editor on a copy of examples/demo, run with
//                        QVL_EDITOR_EXIT_WHEN_SHOWN
//   BM_EditorStartWithPanel  the same until the first object's property
//                        panel is built too (QVL_EDITOR_EXIT_WHEN_SHOWN=panel)
//   BM_EditorStartPaired both in every iteration, in turn; counter "ratio"
//   BM_FirstFrameAnchor  the anchor (bench/support/first_frame_anchor.cpp):
//                        wxEntry, one frame of the editor's size shown
//
// Both programs are started the same way (posix_spawn, the same environment
// and X server, standard output on a pipe) and say "shown" at the first idle
// time with their window on screen; each iteration's time runs from the
// spawn to that word. The process then closes its window and exits, outside
// the timing; an iteration whose program did not say "shown" or did not
// exit with 0 fails the benchmark. The display comes from DISPLAY.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A copy of the sample project, removed when the program ends: the editor
// writes nothing when it only starts, but the tracked sample stays out of reach.
class SampleCopy {
public:
    SampleCopy() {
        std::string pattern = (fs::temp_directory_path() / "qvl_bench_start.XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        m_dir = pattern + "/demo";
        std::error_code ec;
        fs::copy(QVL_SAMPLE_DIR, m_dir, fs::copy_options::recursive, ec);
        if (ec) m_dir.clear();
    }
    ~SampleCopy() {
        std::error_code ec;
        if (!m_dir.empty()) fs::remove_all(fs::path(m_dir).parent_path(), ec);
    }
    const std::string& Dir() const { return m_dir; }

private:
    std::string m_dir;
};

// Runs the program with args until it says "shown"; answers the seconds from
// the spawn to it, or a negative figure when it failed.
double TimeToShown(const std::vector<std::string>& args, const char* when) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.emplace_back(std::string("QVL_EDITOR_EXIT_WHEN_SHOWN=") + when);
    std::vector<char*> argv, envp;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    std::string said;
    char buf[64];
    double seconds = -1;
    for (;;) {
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        said.append(buf, std::size_t(n));
        if (said.find("shown\n") != std::string::npos) {
            seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            break;
        }
    }
    // The rest of the output is drained so that the program never blocks on it.
    while (read(out[0], buf, sizeof buf) > 0) {
    }
    close(out[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return seconds;
}

void Run(benchmark::State& state, const std::vector<std::string>& args, const char* when = "1") {
    if (!getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY: run under xvfb-run");
        return;
    }
    int shown = 0;
    for (auto _ : state) {
        const double seconds = TimeToShown(args, when);
        if (seconds < 0) {
            state.SkipWithError((args[0] + " did not show its window and exit cleanly").c_str());
            return;
        }
        ++shown;
        state.SetIterationTime(seconds);
    }
    state.counters["shown"] = shown;
}

void BM_EditorStart(benchmark::State& state) {
    static const SampleCopy sample;
    if (sample.Dir().empty()) {
        state.SkipWithError("the sample could not be copied");
        return;
    }
    Run(state, {QVL_EDITOR_PATH, sample.Dir()});
}

// The same start until the first object's panel is built as well: the
// editor puts its window up before it builds the panel.
void BM_EditorStartWithPanel(benchmark::State& state) {
    static const SampleCopy sample;
    if (sample.Dir().empty()) {
        state.SkipWithError("the sample could not be copied");
        return;
    }
    Run(state, {QVL_EDITOR_PATH, sample.Dir()}, "panel");
}

void BM_FirstFrameAnchor(benchmark::State& state) { Run(state, {QVL_FIRST_FRAME_PATH}); }

// Both starts in every iteration, in turn and each first every other time,
// so that the machine's other work slows both alike; "ratio" is the
// editor's total over the anchor's.
void BM_EditorStartPaired(benchmark::State& state) {
    static const SampleCopy sample;
    if (sample.Dir().empty() || !getenv("DISPLAY")) {
        state.SkipWithError("no sample copy or no DISPLAY");
        return;
    }
    const std::vector<std::string> editor = {QVL_EDITOR_PATH, sample.Dir()};
    const std::vector<std::string> anchor = {QVL_FIRST_FRAME_PATH};
    double ours = 0, theirs = 0;
    int turn = 0;
    for (auto _ : state) {
        double a = 0, b = 0;
        if (turn++ % 2 == 0) {
            a = TimeToShown(editor, "1");
            b = TimeToShown(anchor, "1");
        } else {
            b = TimeToShown(anchor, "1");
            a = TimeToShown(editor, "1");
        }
        if (a < 0 || b < 0) {
            state.SkipWithError("a program did not show its window and exit cleanly");
            return;
        }
        ours += a;
        theirs += b;
        state.SetIterationTime(a + b);
    }
    state.counters["ratio"] = ours / theirs;
}

// A start takes a few hundred milliseconds: ten of them a repetition.
BENCHMARK(BM_EditorStartPaired)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorStart)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorStartWithPanel)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameAnchor)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
