// Where the files the editor reads and writes may be: inside the project
// folder once every symbolic link on the way is followed, and plain files
// (a FIFO or a device would block a read or never end it). Resource names
// and the project's own files (classes.qvl, project.qvl, objects/*.qvl) are
// held to the same rule by this one check.
#pragma once
#include <string>

// path with every link followed, "" when it does not exist.
std::string qvl_EditorCanonical(const std::string& path);

struct qvl_CEditorConfined {
    std::string real;           // where path really is ("" when it does not exist)
    bool exists = false;        // path names something (links followed)
    const char* why = nullptr;  // why path may not be used, or null
};

// Checks path against the project folder root (any spelling; its canonical
// form is compared). A path that exists must lead to a plain file, or with
// folder true to a folder, inside root; one that does not exist must not
// lead out of root through the part of it that does.
qvl_CEditorConfined qvl_EditorConfine(const std::string& root, const std::string& path,
                                      bool folder = false);

// Whether a save may write path (the file a link leads to is the one
// replaced); false with the reason in error.
bool qvl_EditorMayWrite(const std::string& root, const std::string& path, std::string& error);
