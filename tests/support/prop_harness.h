// A component made by the loaded module's supplier and built into a shown
// test frame the way the editor sets one up: PropInit, PropCreateWindow,
// then the owner and the chunk. The fixtures of the three editors build on
// it; each keeps its own environment and owner and hands them in.
#pragma once
#include <string>

#include "gui_test.h"
#include "module_lib.h"
#include "recording_env.h"

namespace qvl_test {

class PropHarness {
public:
    explicit PropHarness(std::string ident);
    // The windows and the component go before the module is unloaded.
    ~PropHarness();
    PropHarness(const PropHarness&) = delete;
    PropHarness& operator=(const PropHarness&) = delete;

    // A fresh frame; the previous one and the component are gone.
    void NewFrame();
    // The frame and the component gone (the component's code lives in the
    // module, so both go while it is loaded).
    void Close();
    // Through the supplier: a component reporting to env's handler, PropInit
    // with desc, PropCreateWindow on the frame (made when there is none);
    // then lets the frame settle. False when the supplier made none.
    bool Build(RecordingEnv& env, const qvl_CUtilPtr<qvl_CUtilSnkChunk>& desc);
    // DepSetOwn(owner) when there is one; then the chunk becomes data and
    // goes to DepSetChunk (a null one too: the editor's "no object").
    void Attach(qvl_CGuiInterfOwn* owner, const qvl_CUtilPtr<qvl_CUtilSnkChunk>& chunk);

    ModuleLib lib;
    TestFrame* frame = nullptr;
    qvl_CUtilPtr<qvl_CGuiInterfProp> prop;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> data;

private:
    std::string m_ident;
};

}  // namespace qvl_test
