/*
 * Decides whether a path may be used for a project by comparing canonical paths, so that spelling
 * and links do not matter. An existing path is judged by where it really is, a missing one by its
 * deepest existing ancestor.
 */
#include "qvl_editor_confine.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

namespace {

bool IsInside(const std::string& path, const std::string& folder) {
    // "/" already ends in the separator that the general test looks for after the folder.
    if (folder == "/") return path.size() > 1 && path[0] == '/';
    // The separator matters: without it /a/bc would pass as inside /a/b.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The deepest part of path that exists, canonical ("" when none does).
std::string CanonicalExisting(std::string path) {
    // For /p/objects/new/x.qvl with only /p/objects present, two names are cut off before realpath
    // succeeds.
    for (;;) {
        const std::string canonical = qvl_EditorCanonical(path);
        if (!canonical.empty()) return canonical;
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || slash == 0) return std::string();
        path.erase(slash);
    }
}

}  // namespace

std::string qvl_EditorCanonical(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

qvl_CEditorConfined qvl_EditorConfine(const std::string& root, const std::string& path,
                                      bool folder) {
    qvl_CEditorConfined result;
    const std::string base = qvl_EditorCanonical(root);
    struct stat st;
    // When stat fails st stays unset, so the type tests below ask for exists first.
    result.exists = stat(path.c_str(), &st) == 0;
    // A link may lead out of the folder: compare where the file really is.
    const std::string real = result.exists ? qvl_EditorCanonical(path) : CanonicalExisting(path);
    if (base.empty() || real.empty() || !(real == base || IsInside(real, base))) {
        result.why = "it leads out of the project folder";
        return result;
    }
    if (result.exists && folder && !S_ISDIR(st.st_mode)) {
        result.why = "it is no folder";
        return result;
    }
    if (result.exists && !folder && !S_ISREG(st.st_mode)) {
        result.why = "it is no plain file";
        return result;
    }
    if (result.exists) result.real = real;
    return result;
}

bool qvl_EditorMayWrite(const std::string& root, const std::string& path, std::string& error) {
    const qvl_CEditorConfined confined = qvl_EditorConfine(root, path);
    // A file that does not exist yet passes too, so new files can be saved.
    if (!confined.why) return true;
    error = confined.why;
    return false;
}
