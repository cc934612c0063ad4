#include "qvl_editor_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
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

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

// Reads the open file fd whole into data, which is left alone on failure.
bool ReadOpenFile(int fd, const std::string& path, std::uint64_t maxBytes, std::string& data,
                  std::string& error) {
    struct stat st;
    if (fstat(fd, &st) != 0) {
        error = Why("cannot look at", path);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "\"" + path + "\" is no plain file but " + KindOf(st.st_mode);
        return false;
    }
    const std::uint64_t size = std::uint64_t(st.st_size);
    if (size > maxBytes) {
        error = "\"" + path + "\" holds " + std::to_string(size) +
                " bytes, more than the limit of " + std::to_string(maxBytes >> 20) +
                " MiB (max_file_mib in project.qvl)";
        return false;
    }
    std::string all(std::size_t(size), '\0');
    std::size_t got = 0;
    while (got < all.size()) {
        const ssize_t n = read(fd, &all[got], all.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Why("cannot read", path);
            return false;
        }
        if (n == 0) break;  // it shrank meanwhile
        got += std::size_t(n);
    }
    all.resize(got);
    // A file that grew since fstat is read on, up to the limit.
    char more[65536];
    for (;;) {
        const ssize_t n = read(fd, more, sizeof more);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Why("cannot read", path);
            return false;
        }
        if (n == 0) break;
        if (all.size() + std::size_t(n) > maxBytes) {
            error = "\"" + path + "\" grew past the limit of " + std::to_string(maxBytes >> 20) +
                    " MiB while it was read (max_file_mib in project.qvl)";
            return false;
        }
        all.append(more, std::size_t(n));
    }
    data.swap(all);
    return true;
}

}  // namespace

bool qvl_EditorWriteFileAtomic(const std::string& path, const std::string& data,
                               std::string& error) {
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

bool qvl_EditorReadWholeFile(const std::string& path, std::string& data, std::string& error,
                             std::uint64_t maxBytes, bool followLink) {
    // Without O_NONBLOCK opening a FIFO waits for a writer, for ever; what
    // was opened is then judged on the descriptor itself, so that nothing
    // can be swapped in between a look at the name and the open.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = open(path.c_str(), flags);
    if (fd < 0) {
        error = !followLink && errno == ELOOP ? "\"" + path + "\" is a symbolic link"
                                              : Why("cannot open", path);
        return false;
    }
    const bool ok = ReadOpenFile(fd, path, maxBytes, data, error);
    close(fd);
    return ok;
}

uint64_t qvl_EditorHashBytes(const char* data, std::size_t size) {
    uint64_t hash = 14695981039346656037ull;
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

qvl_CEditorFileStamp qvl_EditorStampOfBytes(const std::string& data, int64_t mtimeNs) {
    qvl_CEditorFileStamp stamp;
    stamp.size = data.size();
    stamp.mtimeNs = mtimeNs;
    stamp.hash = qvl_EditorHashBytes(data.data(), data.size());
    return stamp;
}

int64_t qvl_EditorModTimeNs(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 0;
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool qvl_EditorStampOf(const std::string& path, qvl_CEditorFileStamp& stamp, std::string& error,
                       std::uint64_t maxBytes) {
    // The time first: a change made while the bytes are read shows in them.
    const int64_t mtime = qvl_EditorModTimeNs(path);
    std::string data;
    if (!qvl_EditorReadWholeFile(path, data, error, maxBytes)) return false;
    stamp = qvl_EditorStampOfBytes(data, mtime);
    return true;
}

namespace {

// Whether name is ".BASE.saving." followed by the six letters or digits
// that mkstemp puts in place of XXXXXX.
bool IsLeftoverName(const std::string& name, const std::string& base) {
    const std::string head = "." + base + ".saving.";
    if (name.size() != head.size() + 6 || name.compare(0, head.size(), head) != 0) return false;
    for (std::size_t i = head.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// Removes the leftovers of the files bases in folder: one pass over the folder.
void RemoveLeftoversIn(const std::string& folder, const std::set<std::string>& bases, bool remove,
                       std::vector<std::string>& removed) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        const std::size_t mark = name.rfind(".saving.");
        if (name.size() < 2 || name[0] != '.' || mark == std::string::npos) continue;
        const std::string base = name.substr(1, mark - 1);
        if (bases.count(base) == 0 || !IsLeftoverName(name, base)) continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        // Never a link, a folder or anything else of that name.
        if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (!remove || unlink(path.c_str()) == 0) removed.push_back(path);
    }
    closedir(dir);
}

}  // namespace

std::vector<std::string> qvl_EditorRemoveLeftoverTemps(const std::vector<std::string>& paths,
                                                       bool remove) {
    // A save's temporary file lies beside the file it replaces: the target of a link.
    std::map<std::string, std::set<std::string>> folders;
    for (const std::string& path : paths) {
        folders[FolderOf(path)].insert(BaseOf(path));
        const std::string target = SaveTarget(path);
        if (target != path) folders[FolderOf(target)].insert(BaseOf(target));
    }
    std::vector<std::string> removed;
    for (const auto& [folder, bases] : folders) RemoveLeftoversIn(folder, bases, remove, removed);
    return removed;
}

void qvl_EditorIgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }
