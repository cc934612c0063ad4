// Writing a file so that a crash, a full disk or a failing write never
// leaves it half-written: the new content goes to a temporary file in the
// same folder, is flushed to the disk, and is then renamed over the old file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Replaces the content of path with data. A path that is a symbolic link is
// followed, so the link stays a link. The file keeps its permissions (a new
// one gets 0666 less the umask). On failure answers false with a sentence in
// error; the old file is then untouched and no temporary file is left.
bool qvl_EditorWriteFileAtomic(const std::string& path, const std::string& data,
                               std::string& error);

// How large a file the editor reads whole may be unless the project's
// settings say otherwise: 256 MiB.
constexpr std::uint64_t qvl_kEditorMaxFileBytes = std::uint64_t(256) << 20;

// The whole content of a plain file of at most maxBytes bytes, read into one
// string of the size the open file has (no second copy); false with a
// sentence in error when it cannot be read, is no plain file (a FIFO, a
// device or a folder is refused at once, never waited on) or is larger.
// With followLink false a link at the end of path is refused too.
bool qvl_EditorReadWholeFile(const std::string& path, std::string& data, std::string& error,
                             std::uint64_t maxBytes = qvl_kEditorMaxFileBytes,
                             bool followLink = true);

// What a file was when the editor read it: before a save writes the file it
// compares this with the file on disk, so that a change made meanwhile (a
// second editor, a hand edit) is never overwritten without a word.
struct qvl_CEditorFileStamp {
    uint64_t size = 0;
    int64_t mtimeNs = 0;  // the modification time, in nanoseconds since the epoch
    uint64_t hash = 0;    // 64-bit FNV-1a of the bytes
    // The same content; the time alone (a touch) is no change.
    bool SameBytes(const qvl_CEditorFileStamp& other) const {
        return size == other.size && hash == other.hash;
    }
};

// 64-bit FNV-1a of size bytes at data.
uint64_t qvl_EditorHashBytes(const char* data, std::size_t size);
// The stamp of bytes read from a file whose modification time was mtimeNs.
qvl_CEditorFileStamp qvl_EditorStampOfBytes(const std::string& data, int64_t mtimeNs);
// The modification time of path (links followed), or 0 when it has none.
int64_t qvl_EditorModTimeNs(const std::string& path);
// The stamp of the file as it is on disk now; false with a sentence in error
// when it cannot be read.
bool qvl_EditorStampOf(const std::string& path, qvl_CEditorFileStamp& stamp, std::string& error,
                       std::uint64_t maxBytes = qvl_kEditorMaxFileBytes);

// A save killed half-way (a crash, SIGKILL) leaves its temporary file
// ".NAME.saving.XXXXXX" beside the file NAME. Removes such leftovers of the
// files at paths (beside each, and beside the file a link leads to): only
// regular files named exactly so. Answers the paths removed (without remove:
// the paths found, and nothing is removed).
std::vector<std::string> qvl_EditorRemoveLeftoverTemps(const std::vector<std::string>& paths,
                                                       bool remove = true);

// A file size limit (ulimit -f) sends SIGXFSZ to a process that writes past
// it, which kills the process by default; ignored, the write fails with
// EFBIG and is reported like a full disk. The editor calls this at start.
void qvl_EditorIgnoreFileSizeSignal();
