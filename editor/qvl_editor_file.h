// Writing a file so that a crash, a full disk or a failing write never
// leaves it half-written: the new content goes to a temporary file in the
// same folder, is flushed to the disk, and is then renamed over the old file.
#pragma once
#include <cstdint>
#include <string>

// Replaces the content of path with data. A path that is a symbolic link is
// followed, so the link stays a link. The file keeps its permissions (a new
// one gets 0666 less the umask). On failure answers false with a sentence in
// error; the old file is then untouched and no temporary file is left.
bool qvl_EditorWriteFileAtomic(const std::string& path, const std::string& data, std::string& error);

// How large a file the editor reads whole may be unless the project's
// settings say otherwise: 256 MiB.
constexpr std::uint64_t qvl_kEditorMaxFileBytes = std::uint64_t(256) << 20;

// The whole content of a plain file of at most maxBytes bytes, read into one
// string of the size the open file has (no second copy); false with a
// sentence in error when it cannot be read, is no plain file (a FIFO, a
// device or a folder is refused at once, never waited on) or is larger.
// With followLink false a link at the end of path is refused too.
bool qvl_EditorReadWholeFile(const std::string& path, std::string& data, std::string& error,
                             std::uint64_t maxBytes = qvl_kEditorMaxFileBytes, bool followLink = true);
