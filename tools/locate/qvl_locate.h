// Where the project's programs find the module and the sample project, so
// that they run alike from the build tree (everything in one folder) and
// from an installed tree (bin/, lib/quorvel/modules/, share/quorvel/),
// wherever that tree was put.
#pragma once
#include <string>

// The folder of the running program ("." when it cannot be told).
std::string qvl_LocateProgramDir();

// The module for a program in programDir: gui_actor.so beside it when that
// file is there (the build tree), else the installed module relative to it
// when that is there; otherwise the path beside it, so that the refusal
// names the place looked at first.
std::string qvl_LocateModule(const std::string& programDir);

// The installed sample project for a program in programDir, or "" when
// there is none.
std::string qvl_LocateInstalledSample(const std::string& programDir);
