/*
 * Owns the frame and the component and keeps their lifetimes inside the module's. Attach needs a
 * Build that answered true, since it uses prop directly.
 */
#include "prop_harness.h"

#include <utility>

namespace qvl_test {

PropHarness::PropHarness(std::string ident) : m_ident(std::move(ident)) {}

PropHarness::~PropHarness() { Close(); }

void PropHarness::NewFrame() {
    Close();
    frame = new TestFrame();
}

void PropHarness::Close() {
    // Nulling the pointer afterwards makes Close repeatable, as when a derived destructor and this
    // class's both call it.
    delete frame;
    frame = nullptr;
    prop.Reset();
}

bool PropHarness::Build(RecordingEnv& env, const qvl_CUtilPtr<qvl_CUtilSnkChunk>& desc) {
    prop = lib.Make(m_ident.c_str(), &env.handler);
    if (!prop) return false;
    prop->PropInit(&env, desc.Get());
    if (!frame) frame = new TestFrame();
    prop->PropCreateWindow(frame->Panel(), frame->Sizer());
    frame->Settle();
    return true;
}

void PropHarness::Attach(qvl_CGuiInterfOwn* owner, const qvl_CUtilPtr<qvl_CUtilSnkChunk>& chunk) {
    if (owner) prop->DepSetOwn(owner);
    // Kept here first, because the component is handed only a raw pointer.
    data = chunk;
    prop->DepSetChunk(data.Get());
}

}  // namespace qvl_test
