#include "qvl_editor_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string Why(const std::string& what, const std::string& path) {
    return what + " \"" + path + "\": " + std::strerror(errno);
}

// The file a save must replace: the target of a link, else path itself.
std::string SaveTarget(const std::string& path) {
    char resolved[PATH_MAX];
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && realpath(path.c_str(), resolved))
        return resolved;
    return path;
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, const std::string& data) {
    const char* at = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = write(fd, at, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        at += n;
        left -= std::size_t(n);
    }
    return true;
}

// The permissions a new file would get: 0666 less the umask.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// A rename is durable only once the folder itself is on the disk.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

bool qvl_EditorWriteFileAtomic(const std::string& path, const std::string& data, std::string& error) {
    const std::string target = SaveTarget(path);
    const std::string folder = FolderOf(target);
    std::string pattern = folder + "/." + BaseOf(target) + ".saving.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');

    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error = Why("cannot make a temporary file in", folder);
        return false;
    }
    const std::string temp(name.data());
    struct stat old;
    const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : NewFileMode();

    bool ok = fchmod(fd, mode) == 0 || errno == EPERM;
    if (!ok) error = Why("cannot set the permissions of", temp);
    if (ok && !WriteAll(fd, data)) {
        ok = false;
        error = Why("cannot write", temp);
    }
    if (ok && fsync(fd) != 0) {
        ok = false;
        error = Why("cannot flush", temp);
    }
    if (close(fd) != 0 && ok) {
        ok = false;
        error = Why("cannot close", temp);
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = Why("cannot replace", target);
    }
    if (!ok) {
        unlink(temp.c_str());
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool qvl_EditorReadWholeFile(const std::string& path, std::string& data, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = Why("cannot open", path);
        return false;
    }
    std::ostringstream all;
    all << in.rdbuf();
    if (in.bad()) {
        error = Why("cannot read", path);
        return false;
    }
    data = all.str();
    return true;
}
