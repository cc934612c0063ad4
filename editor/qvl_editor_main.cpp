// qvl_editor: the demo host editor.
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#include <clocale>
#include <iostream>

#include "qvl_editor_app.h"
#include "qvl_editor_args.h"
#include "qvl_editor_check.h"
#include "qvl_editor_env.h"
#include "qvl_editor_file.h"
#include "qvl_editor_project.h"
#include "qvl_info.h"
#include "qvl_module.h"

int main(int argc, char** argv) {
    // Arguments are converted with the user's character set.
    std::setlocale(LC_CTYPE, "");
    // A file size limit fails a save with a report instead of killing the editor.
    qvl_EditorIgnoreFileSizeSignal();
    qvl_CEditorArgs args;
    const int parsed = qvl_EditorParseArgs(argc, argv, args);
    if (parsed >= 0) return parsed;
    const std::string modulePath =
        args.module.empty() ? qvl_CEditorModule::DefaultPath() : args.module;

    if (args.info) {
        wxInitializer init(argc, argv);
        if (!init.IsOk()) {
            std::cerr << "qvl_editor: the toolkit could not start\n";
            return 1;
        }
        return qvl_EditorPrintModuleInfo(modulePath, std::cout, std::cerr);
    }

    // The check sets the components up without windows: the toolkit starts
    // as for a console program and needs no display.
    if (args.check) {
        wxInitializer init(argc, argv);
        if (!init.IsOk()) {
            std::cerr << "qvl_editor: the toolkit could not start\n";
            return 2;
        }
        return qvl_EditorCheckProject(args.project, modulePath, std::cout, std::cerr);
    }

    // Everything that can be wrong with the arguments is said before any
    // window opens.
    const std::string project = args.project.empty() ? qvl_EditorDefaultProject() : args.project;
    std::string error;
    if (!qvl_CEditorProject::CheckFolder(project, error)) {
        std::cerr << "qvl_editor: " << error << "\n";
        return 1;
    }
    qvl_CEditorModule module;
    if (!module.Load(modulePath, error)) {
        std::cerr << "qvl_editor: " << error << "\n";
        return 1;
    }
    // Reports of the cover go to standard error, as no window is up yet.
    qvl_CEditorEnv startEnv;
    qvl_CUtilPtr<qvl_CCompSuppl> suppl = module.GetCover()->CoverCreateSuppl(
        startEnv.EnvGetMsgHandler(), qvl_CUtilStr("qvl_editor"), nullptr);
    if (!suppl) {
        std::cerr << "qvl_editor: the module \"" << modulePath << "\" made no component supplier\n";
        return 1;
    }
    const std::string tag = module.GetComponentTag();
    // Until the toolkit is up its complaints go to standard error: shown in a
    // message box they would need the display that may be what is missing.
    wxLog::SetActiveTarget(new wxLogStderr);
    wxLog::DisableTimestamp();
    wxApp::SetInstance(new qvl_CEditorApp(suppl.Get(), qvl_CUtilStr(tag.c_str()), project));
    int rc = wxEntry(argc, argv);
    // The toolkit or the main window did not start; the reason is said.
    if (rc < 0) rc = 1;
    // The application has released the components and the supplier; the
    // module is unloaded after the last reference to anything of it.
    suppl.Reset();
    return rc;
}
