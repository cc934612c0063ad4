/*
 * Runs the editor as a child process and drives it from outside through xdotool, reading back its
 * state from the layout file named in its environment. The constructor prepares the artifacts
 * directory, then Start spawns the editor with its output going to a log. The waiting methods poll
 * through Until, which shares one deadline, and mostly stop early once IsRunning finds the child
 * gone. IsRunning also reaps the child and clears m_pid, so the exit code is kept in m_exitCode.
 * Input goes wherever the pointer or the focus is, so a caller waits for the window or layout
 * first and clicks or types afterwards.
 */
#include "e2e_driver.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <thread>

#include "run_process.h"

extern char** environ;

namespace qvl_e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The full path of a program on PATH ("" when there is none).
std::string Which(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string full = dir + "/" + name;
        if (access(full.c_str(), X_OK) == 0) return full;
    }
    return std::string();
}

// A file that cannot be opened reads as "", so a layout not yet written parses to a default
// Layout.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// Polls cond every few milliseconds until it holds or the deadline passes.
bool Until(const std::function<bool()>& cond) {
    const Clock::time_point end =
        Clock::now() + std::chrono::milliseconds(EditorSession::kDeadlineMs);
    while (!cond()) {
        // One last look at the deadline: a state reached during the final sleep still counts.
        if (Clock::now() >= end) return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The arguments of an xdotool search for visible windows of pid whose name
// matches nameRegex. xdotool joins its conditions with "or" unless told
// --all, and then every window of the editor would match any name.
std::vector<std::string> SearchArgs(pid_t pid, const std::string& nameRegex, bool sync) {
    std::vector<std::string> args{"search", "--all",  "--onlyvisible", "--pid", std::to_string(pid),
                                  "--name", nameRegex};
    // The option belongs to the search command, so it goes in right after that word and before the
    // conditions.
    if (sync) args.insert(args.begin() + 1, "--sync");
    return args;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(line);
    return lines;
}

Rect ReadRect(std::istringstream& in) {
    // A line with too few numbers leaves the remaining members at 0, which IsEmpty reports when
    // the width or height is among them.
    Rect r;
    in >> r.x >> r.y >> r.w >> r.h;
    return r;
}

std::string Rest(std::istringstream& in) {
    std::string rest;
    // Skips the blanks before the text but keeps those inside it, so names and titles may hold
    // spaces.
    std::getline(in >> std::ws, rest);
    return rest;
}

}  // namespace

const Rect* Layout::Object(const std::string& name) const {
    // The answer points into objects, so it lasts only until this Layout is changed or read again.
    for (const auto& [objectName, rect] : objects)
        if (objectName == name) return &rect;
    return nullptr;
}

int Layout::PropIndex(const std::string& ident, int nth) const {
    // nth counts down on matching idents only, since && skips the decrement for the others. With
    // idents a, b, a and nth 1, index 0 lowers nth to 0 and index 2 is returned.
    for (std::size_t i = 0; i < props.size(); ++i)
        if (props[i].ident == ident && nth-- == 0) return int(i);
    return -1;
}

const Layout::Prop* Layout::PropOf(const std::string& ident, int nth) const {
    const int index = PropIndex(ident, nth);
    return index < 0 ? nullptr : &props[std::size_t(index)];
}

// Each line is a kind, its numbers and, for some kinds, a text that runs to the end of the line.
// Numbers must be read before Rest, which takes all that is left. Lines of an unknown kind are
// ignored.
Layout ParseLayout(const std::string& text) {
    Layout layout;
    for (const std::string& line : Lines(text)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "title") {
            layout.title = Rest(in);
        } else if (kind == "shown") {
            layout.shown = Rest(in);
        } else if (kind == "window") {
            std::string name;
            in >> name;
            layout.windows[name] = ReadRect(in);
        } else if (kind == "object") {
            int index = 0;
            in >> index;
            const Rect r = ReadRect(in);
            layout.objects.emplace_back(Rest(in), r);
        } else if (kind == "prop") {
            std::size_t index = 0;
            std::string part;
            in >> index >> part;
            const Rect r = ReadRect(in);
            // Grows the list to fit, so the lines may come in any order: index 2 in an empty list
            // makes three entries, and the first two keep an empty ident until their own lines
            // come.
            if (layout.props.size() <= index) layout.props.resize(index + 1);
            layout.props[index].parts[part] = r;
            layout.props[index].ident = Rest(in);
        } else if (kind == "cell") {
            int prop = 0, row = 0, col = 0;
            in >> prop >> row >> col;
            layout.cells[prop][{row, col}] = ReadRect(in);
        } else if (kind == "grid") {
            int prop = 0, editing = 0;
            Layout::Grid g;
            in >> prop >> g.rows >> g.row >> g.col >> editing;
            g.editing = editing != 0;
            layout.grids[prop] = g;
        } else if (kind == "text") {
            int prop = 0;
            in >> prop;
            std::string rest;
            std::getline(in, rest);
            // Only the one separating space is dropped, not all blanks as Rest would do: leading
            // spaces are part of the combo's text. After "text 0", a remainder of two spaces and
            // "ab" gives one space and "ab".
            layout.texts[prop] = rest.empty() ? rest : rest.substr(1);
        } else if (kind == "status") {
            layout.status = Rest(in);
        } else if (kind == "filter") {
            layout.filter = Rest(in);
        } else if (kind == "focusin") {
            layout.focusIn = Rest(in);
        } else if (kind == "item") {
            int prop = 0, row = 0;
            in >> prop >> row;
            // The row number is read only to step over it; rows are stored in the order of their
            // lines.
            layout.items[prop].push_back(ReadRect(in));
        } else if (kind == "message") {
            int index = 0;
            in >> index;
            layout.messages.push_back(ReadRect(in));
        } else if (kind == "focus") {
            layout.hasFocus = true;
            layout.focus = ReadRect(in);
        }
    }
    return layout;
}

EditorSession::EditorSession(const std::string& project, const std::string& artifacts)
    : m_project(project), m_artifacts(artifacts) {
    std::error_code ec;
    // Deletes everything under artifacts, so no layout or log of an earlier run can be taken for
    // this one's. The caller must pass a directory that holds nothing else.
    std::filesystem::remove_all(artifacts, ec);
    std::filesystem::create_directories(artifacts, ec);
    m_layoutPath = artifacts + "/layout.txt";
    m_logPath = artifacts + "/editor.log";
}

EditorSession::~EditorSession() {
    if (!IsRunning()) return;
    kill(m_pid, SIGTERM);
    // The polling reaps the child if SIGTERM ends it. Otherwise m_pid is still our child, and
    // after SIGKILL the blocking waitpid collects it so that no zombie stays behind.
    if (!Until([this] { return !IsRunning(); })) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

bool EditorSession::Start() {
    std::vector<std::string> words{QVL_EDITOR_PATH, "--module", QVL_MODULE_PATH, m_project};
    std::vector<char*> argv;
    // argv holds pointers into words, so words must stay alive and unchanged until the spawn.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    std::vector<std::string> envWords{"QVL_EDITOR_LAYOUT=" + m_layoutPath};
    // An inherited QVL_EDITOR_LAYOUT is left out, so the child sees just the entry above. 18 is
    // the length of the name with its equals sign.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QVL_EDITOR_LAYOUT=", 18) != 0) envWords.emplace_back(*e);
    std::vector<char*> envp;
    // Pointers are taken only once envWords is complete, because a later append could move the
    // strings.
    for (std::string& w : envWords) envp.push_back(w.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_logPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Must follow the open: stderr becomes a copy of the stdout that already leads to the log.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // The child takes the limit with it; this process has it only meanwhile.
    struct rlimit saved {};
    const bool limited = m_fileSizeLimit >= 0 && getrlimit(RLIMIT_FSIZE, &saved) == 0;
    if (limited) {
        struct rlimit small = saved;
        // Only the soft limit is lowered. With the hard limit untouched, this process can raise
        // its own back after the spawn without privileges.
        small.rlim_cur = rlim_t(m_fileSizeLimit);
        setrlimit(RLIMIT_FSIZE, &small);
    }
    const int spawned = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    if (limited) setrlimit(RLIMIT_FSIZE, &saved);
    posix_spawn_file_actions_destroy(&actions);
    // After a failed spawn the pid is not to be relied on; -1 makes IsRunning answer false, so
    // nothing is signalled.
    if (spawned != 0) m_pid = -1;
    return spawned == 0;
}

bool EditorSession::IsRunning() {
    if (m_pid <= 0) return false;
    int status = 0;
    // WNOHANG makes this a poll: 0 means still running, the pid means ended and now reaped. A
    // child can be reaped only once, so the exit code is stored here.
    const pid_t done = waitpid(m_pid, &status, WNOHANG);
    if (done == 0) return true;
    // An end by a signal has no exit code and gives -1, as does a failed waitpid.
    m_exitCode = done == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    m_pid = -1;
    return false;
}

int EditorSession::WaitForExit() {
    Until([this] { return !IsRunning(); });
    return IsRunning() ? -1 : m_exitCode;
}

bool EditorSession::Xdo(const std::vector<std::string>& args, std::string* out) {
    static const std::string timeout = Which("timeout");
    static const std::string xdotool = Which("xdotool");
    // timeout takes its limit in seconds first and then the command: 30000 ms becomes "30". An
    // xdotool stopped by it exits non-zero, so Xdo answers false.
    std::vector<std::string> all{std::to_string(kDeadlineMs / 1000), xdotool};
    all.insert(all.end(), args.begin(), args.end());
    const qvl_test::ProcessResult run = qvl_test::RunProcess(timeout, all);
    if (out) *out = run.out;
    return run.exitCode == 0;
}

std::string EditorSession::WaitForWindow(const std::string& nameRegex) {
    std::string out;
    if (!IsRunning()) return std::string();
    // --sync waits until such a window is there; the deadline of Xdo bounds it.
    if (!Xdo(SearchArgs(m_pid, nameRegex, true), &out)) return std::string();
    const std::vector<std::string> ids = Lines(out);
    return ids.empty() ? std::string() : ids.front();
}

bool EditorSession::WaitForNoWindow(const std::string& nameRegex) {
    return Until([&] {
        std::string out;
        // An ended editor has no windows left, so the wait is over at once.
        if (!IsRunning()) return true;
        Xdo(SearchArgs(m_pid, nameRegex, false), &out);
        return Lines(out).empty();
    });
}

std::vector<std::string> EditorSession::Popups() {
    std::vector<std::string> popups;
    std::string out;
    if (!IsRunning()) return popups;
    // Menus are windows of their own without a title of their own; the
    // toolkit's tiny helper windows are not menus.
    Xdo(SearchArgs(m_pid, "^qvl_editor$", false), &out);
    for (const std::string& id : Lines(out)) {
        const Rect r = Geometry(id);
        // A window that vanished since the search has an empty Rect from Geometry and is dropped
        // here too.
        if (r.w > 20 && r.h > 20) popups.push_back(id);
    }
    return popups;
}

bool EditorSession::WaitForPopupGone(const std::string& popup) {
    return Until([&] {
        const std::vector<std::string> now = Popups();
        return std::find(now.begin(), now.end(), popup) == now.end();
    });
}

Rect EditorSession::Geometry(const std::string& windowId) {
    std::string geometry;
    Rect r;
    if (!Xdo({"getwindowgeometry", "--shell", windowId}, &geometry)) return r;
    for (const std::string& line : Lines(geometry)) {
        // rfind with position 0 tests for a prefix, and the offset skips it: "WIDTH=640" is read
        // from character 6 and gives 640.
        if (line.rfind("X=", 0) == 0) r.x = std::atoi(line.c_str() + 2);
        if (line.rfind("Y=", 0) == 0) r.y = std::atoi(line.c_str() + 2);
        if (line.rfind("WIDTH=", 0) == 0) r.w = std::atoi(line.c_str() + 6);
        if (line.rfind("HEIGHT=", 0) == 0) r.h = std::atoi(line.c_str() + 7);
    }
    return r;
}

std::string EditorSession::WaitForPopup(const std::vector<std::string>& before) {
    std::string found;
    Until([&] {
        for (const std::string& id : Popups()) {
            // before must be taken with Popups ahead of the action that opens the menu; a popup
            // already in it is passed over until the deadline.
            if (std::find(before.begin(), before.end(), id) != before.end()) continue;
            found = id;
            return true;
        }
        // Ends the wait early when the editor is gone; found is then still empty.
        return !IsRunning();
    });
    return found;
}

Layout EditorSession::ReadLayout() const { return ParseLayout(ReadFile(m_layoutPath)); }

bool EditorSession::WaitForLayout(const std::function<bool(const Layout&)>& pred, Layout& layout) {
    return Until([&] {
        // layout keeps the last reading even on failure, so a caller can report it. pred may be
        // handed a default Layout while the file is absent or empty.
        layout = ReadLayout();
        return IsRunning() && pred(layout);
    });
}

void EditorSession::MoveTo(int x, int y) {
    // "mousemove --sync" waits for the pointer to move, and one already
    // there never does: xdotool would wait for its own time-out.
    std::string out;
    Xdo({"getmouselocation", "--shell"}, &out);
    // If the query gives no position, -1 differs from any on-screen target and the move is made.
    int atX = -1, atY = -1;
    for (const std::string& line : Lines(out)) {
        if (line.rfind("X=", 0) == 0) atX = std::atoi(line.c_str() + 2);
        if (line.rfind("Y=", 0) == 0) atY = std::atoi(line.c_str() + 2);
    }
    if (atX == x && atY == y) return;
    Xdo({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
}

void EditorSession::ClickAt(int x, int y, int button) {
    MoveTo(x, y);
    Xdo({"click", std::to_string(button)});
}

void EditorSession::Click(const Rect& at, int button) {
    ClickAt(at.CenterX(), at.CenterY(), button);
}

void EditorSession::DoubleClick(const Rect& at) {
    MoveTo(at.CenterX(), at.CenterY());
    // Both clicks come from one xdotool call, 80 ms apart, so no process start can stretch the gap
    // between them.
    Xdo({"click", "--repeat", "2", "--delay", "80", "1"});
}

// Keys go to the focused window, so Focus or a click comes first. The argument is one xdotool key
// name or combination, such as "ctrl+a".
void EditorSession::Key(const std::string& keys) { Xdo({"key", keys}); }

void EditorSession::Type(const std::string& text) { Xdo({"type", "--delay", "25", text}); }

void EditorSession::Focus(const std::string& windowId) { Xdo({"windowfocus", "--sync", windowId}); }

bool EditorSession::Shot(const std::string& name) {
    std::ostringstream file;
    // The counter numbers the pictures in the order taken, padded to two digits: the first is
    // "01-" and the name. It advances even when no picture can be made.
    file << m_artifacts << '/' << std::setw(2) << std::setfill('0') << ++m_shots << '-' << name
         << ".png";
    static const std::string import = Which("import");
    if (import.empty()) return false;
    return qvl_test::RunProcess(import, {"-window", "root", file.str()}).exitCode == 0;
}

std::string EditorSession::LogText() const { return ReadFile(m_logPath); }

}  // namespace qvl_e2e
