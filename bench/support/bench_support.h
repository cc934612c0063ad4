// What the benchmark programs share: an environment and an owner that lead
// the candidate collector to one resource file, and the main of the
// programs that need the toolkit.
#pragma once
#include <functional>

#include "quorvel/gui_interf.h"
#include "quorvel/util_msg.h"

namespace qvl_bench {

// An environment that maps every resource to one file and drops every
// report, so that the figures are the module's alone.
class ResEnv : public qvl_CGuiInterfEnv {
public:
    qvl_CUtilMsgHandler* EnvGetMsgHandler() override { return &m_handler; }
    qvl_CUtilStr EnvGetText(qvl_CUtilCoStr, qvl_CUtilCoStr) override { return {}; }
    void EnvPrepareHelp(qvl_CUtilStr&, qvl_CUtilStr&) override {}
    void EnvShowHelp(wxWindow*, const qvl_CUtilStr&, const qvl_CUtilStr&) override {}
    void EnvClipClear() override {}
    void EnvClipAppendStr(qvl_CGuiInterfDataStr*) override {}
    void EnvClipAppend(qvl_CUtilSnkChunk*) override {}
    void EnvClipGetStr(qvl_CUtilArray<qvl_CUtilStr>&) override {}
    void EnvClipGet(qvl_CUtilPtrArrayBase&) override {}
    qvl_CUtilStr EnvResFileDefault(const qvl_CUtilStr&) override { return m_file; }
    qvl_CUtilStr EnvResFileLookup(const qvl_CUtilStr&) override { return m_file; }
    qvl_CUtilStr EnvResNameConv(const qvl_CUtilStr& name) override { return name; }

    qvl_CUtilStr m_file;

private:
    qvl_CUtilMsgHandlerNull m_handler;
};

// An owner that resolves every actor to one chunk naming the resource
// "props", and counts the changes reported to it.
class ResOwner : public qvl_CGuiInterfOwn {
public:
    ResOwner();
    void OwnDepModified(qvl_CGuiInterfDep*) override { ++m_modified; }
    qvl_CUtilPtr<qvl_CUtilSnkChunk> OwnGetDepChunk(qvl_CUtilStr) override { return m_actor; }

    int m_modified = 0;

private:
    qvl_CUtilPtr<qvl_CUtilSnkChunk> m_actor;
};

// Starts the toolkit, runs the benchmarks the command line selects inside an
// active event loop, and shuts both down. beforeToolkitEnds frees what the
// benchmarks kept of the toolkit's (windows), while it still runs. Answers
// the program's exit status; without a display it reports and answers 1.
int RunGuiBenchmarks(int argc, char** argv, const std::function<void()>& beforeToolkitEnds = {});

}  // namespace qvl_bench
