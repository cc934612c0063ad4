// The process the module scan benchmark starts, over and over:
//   qvl_bench_scan_process            starts the toolkit and ends it
//   qvl_bench_scan_process --scan     the same, with one module scan between
// Both are one program, so both load the same toolkit and host libraries;
// what the second costs beyond the first is the scan's, start-up included.
// Exit status 0 when all went well, 2 when the toolkit did not start, 3 when
// the scan went wrong (the reason on stderr).
#include <cstdio>
#include <cstring>
#include <exception>

#include <wx/app.h>
#include <wx/init.h>

#include "module_scan.h"

namespace {

class ScanApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

int Scan() {
    qvl_test::RecordingEnv env;
    std::string wrong;
    try {
        wrong = qvl_bench::ScanModule(env, qvl_bench::ScanComponents());
    } catch (const std::exception& e) {  // no module file, or no entrance in it
        wrong = e.what();
    }
    if (wrong.empty()) return 0;
    std::fprintf(stderr, "qvl_bench_scan_process: %s\n", wrong.c_str());
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    const bool scan = argc > 1 && std::strcmp(argv[1], "--scan") == 0;
    int toolkitArgc = 1;  // the toolkit sees no argument of ours
    wxApp::SetInstance(new ScanApp());
    if (!wxEntryStart(toolkitArgc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "qvl_bench_scan_process: cannot start the toolkit (no display?)\n");
        return 2;
    }
    const int status = scan ? Scan() : 0;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
