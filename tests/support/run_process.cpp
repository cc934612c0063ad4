/*
 * Runs a program to its end and returns its output, error text and exit code. The child writes
 * into two temporary files instead of pipes, so it cannot block on a full pipe while the parent
 * waits.
 */
#include "run_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace qvl_test {
namespace {

// A temporary file the child writes into; read and removed afterwards.
class TempFile {
public:
    TempFile() {
        char name[] = "/tmp/qvl_run_XXXXXX";
        m_fd = mkstemp(name);
        // Taken after mkstemp, which replaces the X's in name with the real ending.
        m_path = name;
    }
    ~TempFile() {
        if (m_fd >= 0) close(m_fd);
        std::remove(m_path.c_str());
    }
    int Fd() const { return m_fd; }
    std::string Read() const {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    int m_fd = -1;
    std::string m_path;
};

}  // namespace

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args) {
    ProcessResult result;
    TempFile out, err;
    if (out.Fd() < 0 || err.Fd() < 0) return result;

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    // The pointers lead into program and args, which outlive the spawn; the list has to end with a
    // null.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.Fd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.Fd(), STDERR_FILENO);
    pid_t pid = 0;
    // Does not search PATH, so program has to be a path. Failure comes back as the return value.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        result.err = "cannot start " + program;
        return result;
    }
    int status = 0;
    // A child ended by a signal leaves exitCode at its initial value; one that calls exit(3) gives
    // 3.
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    result.out = out.Read();
    result.err = err.Read();
    return result;
}

}  // namespace qvl_test
