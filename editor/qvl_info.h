// The editor's module-information mode: what a module says about itself.
#pragma once
#include <ostream>
#include <string>

// Loads the module, prints its tags, name, build tag and which of the
// property editors the host knows of (qvl_kinds.h) its supplier makes.
// Answers the process's exit code.
int qvl_EditorPrintModuleInfo(const std::string& modulePath, std::ostream& out, std::ostream& err);
