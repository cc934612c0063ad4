/*
 * Works out paths from the running program's own folder and returns them as plain strings, opening
 * nothing. Installed places come from relative paths fixed at build time and count only when they
 * exist.
 */
#include "qvl_locate.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char kModuleFile[] = "gui_actor.so";

bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The folder programDir/relative with its ".." resolved, or "" when there is none.
std::string Folder(const std::string& programDir, const char* relative) {
    char resolved[PATH_MAX] = {};
    const std::string path = programDir + "/" + relative;
    // realpath fails on a path that does not exist, so a missing folder and a plain file both give
    // "".
    if (!realpath(path.c_str(), resolved) || !IsFolder(resolved)) return std::string();
    return resolved;
}

}  // namespace

std::string qvl_LocateProgramDir() {
    char self[PATH_MAX] = {};
    // readlink adds no terminator, so the text is cut by n: "/opt/q/bin/tool" gives "/opt/q/bin".
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return ".";
    const std::string path(self, std::size_t(n));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string qvl_LocateModule(const std::string& programDir) {
    const std::string beside = programDir + "/" + kModuleFile;
    if (IsFile(beside)) return beside;
    const std::string folder = Folder(programDir, QVL_BIN_TO_MODULE);
    const std::string installed = folder + "/" + kModuleFile;
    // With folder empty, installed would read "/gui_actor.so", so the emptiness test keeps a file
    // in the root from being taken.
    return !folder.empty() && IsFile(installed) ? installed : beside;
}

std::string qvl_LocateInstalledSample(const std::string& programDir) {
    return Folder(programDir, QVL_BIN_TO_SAMPLE);
}
