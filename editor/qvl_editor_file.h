// Writing a file so that a crash, a full disk or a failing write never
// leaves it half-written: the new content goes to a temporary file in the
// same folder, is flushed to the disk, and is then renamed over the old file.
#pragma once
#include <string>

// Replaces the content of path with data. A path that is a symbolic link is
// followed, so the link stays a link. The file keeps its permissions (a new
// one gets 0666 less the umask). On failure answers false with a sentence in
// error; the old file is then untouched and no temporary file is left.
bool qvl_EditorWriteFileAtomic(const std::string& path, const std::string& data, std::string& error);

// The whole content of a file; false with a sentence in error when it
// cannot be read.
bool qvl_EditorReadWholeFile(const std::string& path, std::string& data, std::string& error);
