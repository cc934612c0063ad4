// The editor's command line:
//   qvl_editor [--module PATH] [PROJECT_DIR]   edit a project
//   qvl_editor --info [--module PATH | PATH]   print what the module says about itself
//   qvl_editor --check [--module PATH] PROJECT_DIR
//                                              report the project's problems (no display)
#pragma once
#include <string>

struct qvl_CEditorArgs {
    bool info = false;
    bool check = false;
    std::string module;   // the module to load; "" for the one next to the program
    std::string project;  // the project folder; "" for the default
};

// Reads the command line with the toolkit's parser. Answers -1 when the
// editor is to go on, otherwise the exit code (0 after --help, 2 after a
// usage error, which has been shown on standard error).
int qvl_EditorParseArgs(int argc, char** argv, qvl_CEditorArgs& args);

// The sample project: examples/demo in the current folder when it is there,
// else the one installed with the editor, else the one in the source tree
// the editor was built from.
std::string qvl_EditorDefaultProject();
