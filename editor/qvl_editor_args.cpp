/*
 * Reads the command line into a qvl_CEditorArgs and finds the sample project. The toolkit's parser
 * handles syntax and help, and the rules between options are then checked by hand. The parse does
 * not look for a default project: args.project stays empty when no folder is named, and
 * qvl_EditorDefaultProject is a separate step.
 */
#include "qvl_editor_args.h"

#include <sys/stat.h>

#include <wx/cmdline.h>
#include <wx/msgout.h>

#include "qvl_locate.h"

namespace {

constexpr const char kSampleProject[] = "examples/demo";

bool IsFolder(const std::string& path) {
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Says what is wrong with the command line; answers the exit code of a usage error.
int UsageError(const char* what) {
    wxMessageOutput::Get()->Printf("qvl_editor: %s\n", what);
    return 2;
}

}  // namespace

int qvl_EditorParseArgs(int argc, char** argv, qvl_CEditorArgs& args) {
    static const wxCmdLineEntryDesc desc[] = {
        {wxCMD_LINE_SWITCH, "h", "help", "show this help", wxCMD_LINE_VAL_NONE,
         wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, nullptr, "info", "print what the module says about itself and exit",
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_SWITCH, nullptr, "check",
         "read the project as the editor does and print each problem as FILE:LINE:COLUMN: "
         "error|warning: TEXT, without a display; exit 0 without errors, 1 with errors, 2 when "
         "the project cannot be read",
         wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_OPTION, nullptr, "module",
         "the module to load (default: gui_actor.so next to the editor, else the installed one)",
         wxCMD_LINE_VAL_STRING, 0},
        {wxCMD_LINE_PARAM, nullptr, nullptr, "project folder (with --info: the module)",
         wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0}};
    // The toolkit is not started yet: usage and errors go to standard error.
    if (!wxMessageOutput::Get()) wxMessageOutput::Set(new wxMessageOutputStderr);
    wxCmdLineParser parser(desc, argc, argv);
    // Parse(true) prints the usage itself and answers -1 when help was asked for, 0 when the line
    // is well formed and a positive number on a syntax error.
    switch (parser.Parse(true)) {
        case -1: return 0;
        case 0: break;
        default: return 2;
    }
    args.info = parser.Found("info");
    args.check = parser.Found("check");
    wxString module;
    if (parser.Found("module", &module)) args.module = module.utf8_string();
    const std::string param =
        parser.GetParamCount() > 0 ? parser.GetParam(0).utf8_string() : std::string();
    if (args.check && args.info) return UsageError("--check and --info cannot be used together");
    // The parser cannot demand the folder, since the parameter is optional for the other modes.
    if (args.check && param.empty())
        return UsageError("--check needs the project folder: qvl_editor --check PROJECT_DIR");
    // --info has always taken the module as its one argument.
    if (args.info && args.module.empty())
        args.module = param;
    else
        args.project = param;
    // With "--info a.so" the module is a.so and the project stays empty; with "--info --module
    // a.so b" the module is a.so and b lands in args.project.
    return -1;
}

std::string qvl_EditorDefaultProject() {
    if (IsFolder(kSampleProject)) return kSampleProject;
    // An installed editor opens the sample installed with it.
    const std::string installed = qvl_LocateInstalledSample(qvl_LocateProgramDir());
    if (!installed.empty()) return installed;
#ifdef QVL_SOURCE_DIR
    const std::string inSource = std::string(QVL_SOURCE_DIR) + "/" + kSampleProject;
    if (IsFolder(inSource)) return inSource;
#endif
    // The answer is never empty, but this last one names a folder that was not found above.
    return kSampleProject;
}
