// The editor's project check (qvl_editor --check PROJECT), for a game
// project's CI: the project is read as the editor reads it, each property
// component is set up from its description as the panel sets it up (without
// its windows, so no display is needed), and every dispatch target is held
// against the reference names the editor offers the grid.
//
// Each report is one line on standard output,
//   FILE:LINE:COLUMN: error|warning: TEXT [ID]
// or, for a report that points at no place in a file, FILE: error|warning: ...
// FILE is the project folder as given joined with the file's name inside it.
// Lines come in file order (project.qvl, classes.qvl, then the rest by name)
// and, within a file, by place.
#pragma once
#include <ostream>
#include <string>
#include <vector>

// How heavy a report of the check is.
enum class qvl_EEditorCheckLevel { error, warning };

// One report of the check, before it is printed.
struct qvl_CEditorCheckReport {
    std::string id;       // the report's kind ("util/snk/extract.unknown_key")
    std::string text;     // rendered: placeholders filled
    std::string context;  // where it points (FILE:LINE:COLUMN, FILE or "")
};

// Errors: files that cannot be read or did not read whole, unknown classes
// (objects of a class the class file does not describe, descriptions of a
// component the module does not make), required description keys that are
// missing, and dangling names. Every other report is a warning.
qvl_EEditorCheckLevel qvl_EditorCheckLevelOf(const std::string& id);

// The report as its line (without the newline). projectArg is the project
// folder as the user gave it.
std::string qvl_EditorCheckLine(const qvl_CEditorCheckReport& report,
                                const std::string& projectArg);

// The reports in the order they are printed: file order, then place, then
// the order they were made in.
void qvl_EditorCheckSort(std::vector<qvl_CEditorCheckReport>& reports);

// Checks the project in projectArg with the module at modulePath. Prints the
// reports on out; a project or module that cannot be used at all is said on
// err. Answers the exit code: 0 without errors, 1 with errors, 2 when the
// project (or the module) cannot be read at all.
int qvl_EditorCheckProject(const std::string& projectArg, const std::string& modulePath,
                           std::ostream& out, std::ostream& err);
