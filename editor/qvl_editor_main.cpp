// qvl_editor: the demo host editor.
#include <wx/cmdline.h>
#include <wx/init.h>

#include <iostream>

#include "qvl_info.h"
#include "qvl_module.h"

int main(int argc, char** argv) {
    wxInitializer init(argc, argv);
    if (!init.IsOk()) {
        std::cerr << "qvl_editor: the toolkit could not start\n";
        return 1;
    }
    static const wxCmdLineEntryDesc desc[] = {
        {wxCMD_LINE_SWITCH, "h", "help", "show this help", wxCMD_LINE_VAL_NONE, wxCMD_LINE_OPTION_HELP},
        {wxCMD_LINE_SWITCH, nullptr, "info", "print what the module says about itself and exit", wxCMD_LINE_VAL_NONE, 0},
        {wxCMD_LINE_PARAM, nullptr, nullptr, "module", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL},
        {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0}};
    wxCmdLineParser parser(desc, argc, argv);
    // -1: the help was asked for and shown; above 0: the usage was wrong.
    const int parsed = parser.Parse();
    if (parsed < 0) return 0;
    if (parsed > 0) return 2;
    std::string module = qvl_CEditorModule::DefaultPath();
    if (parser.GetParamCount() > 0) module = parser.GetParam(0).utf8_string();
    return qvl_EditorPrintModuleInfo(module, std::cout, std::cerr);
}
