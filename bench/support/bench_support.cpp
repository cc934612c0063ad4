/*
 * Builds the owner's one chunk and runs benchmarks that need wxWidgets, which is started and
 * stopped by hand because the benchmark library drives the run.
 */
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

namespace qvl_bench {

ResOwner::ResOwner() : m_actor(new qvl_CUtilSnkChunk()) {
    qvl_CUtilPtr<qvl_CUtilSnkField> res(new qvl_CUtilSnkField(qvl_CUtilStr("res")));
    res->m_strs.InsertBack(qvl_CUtilStr("props"));
    m_actor->AddField(res.Get());
}

namespace {

// No command line of the toolkit's: the benchmark library has read its own.
class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

}  // namespace

int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& beforeToolkitEnds) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows and any other argument ends the run here, so the
    // toolkit gets just the program name.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    wxApp::SetInstance(new BenchApp());
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the toolkit (run under xvfb-run)\n");
        return 1;
    }
    {
        wxGUIEventLoop loop;
        wxEventLoopActivator activate(&loop);
        benchmark::RunSpecifiedBenchmarks();
        // Must run inside this scope: after it the event loop is gone and wxEntryCleanup follows.
        if (beforeToolkitEnds) beforeToolkitEnds();
    }
    benchmark::Shutdown();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}

}  // namespace qvl_bench
