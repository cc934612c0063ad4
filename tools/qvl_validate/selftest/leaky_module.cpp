// A module that keeps the rules the frame checks test, builds the windows the
// lifecycle check expects, and leaks on purpose, so that the validator's own
// test can see the leak checks fail:
// - every "prop_obj" component mallocs a block in its constructor and never
//   frees it (no allocation hook sees it; only the heap grows);
// - the first "prop_dispatch" component given windows after a load also opens
//   a frame of the module's own class that nobody closes;
// - the first "prop_objarray" component given windows after a load keeps a
//   reference to itself, so it is never destroyed.
// The last two are alive when the host unloads the module.
#include <cstdlib>
#include <cstring>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "quorvel/comp.h"
#include "quorvel/gui_interf.h"
#include "quorvel/gui_util.h"

namespace {

constexpr const char kTag[] = "quorvel_c164x12u_fwin32vc7x1release";
constexpr std::size_t kLeakBytes = 4096;

void* volatile s_lastLeak = nullptr;
bool s_frameLeft = false;
bool s_selfKept = false;

class LeftFrame : public wxFrame {
public:
    LeftFrame() : wxFrame(nullptr, wxID_ANY, "left open") {}
};

class Component : public qvl_CGuiInterfProp {
public:
    explicit Component(const std::string& ident) : m_ident(ident) {
        if (ident == "prop_obj") {
            // Touched, so that the block is really taken; the pointer is
            // overwritten, so the block is lost.
            void* block = std::malloc(kLeakBytes);
            std::memset(block, 1, kLeakBytes);
            s_lastLeak = block;
        }
    }
    void PropInit(qvl_CGuiInterfEnv* env, qvl_CUtilSnkChunk*) override { m_env = env; }
    void PropCreateWindow(wxWindow* parent, wxSizer* sizer) override {
        if (!parent || !sizer) return;
        sizer->Add(
            new qvl_CGuiUtilHelpButton(parent, m_env, qvl_CUtilStr("help"), qvl_CUtilStr("info")));
        sizer->Add(new wxStaticText(parent, wxID_ANY, "label"));
        sizer->Add(MakeControl(parent));
        if (m_ident == "prop_dispatch" && !s_frameLeft) {
            s_frameLeft = true;
            new LeftFrame();
        }
        if (m_ident == "prop_objarray" && !s_selfKept) {
            s_selfKept = true;
            RefAddOf(this);
        }
    }

private:
    wxWindow* MakeControl(wxWindow* parent) const {
        if (m_ident == "prop_obj") return new wxComboBox(parent, wxID_ANY);
        if (m_ident == "prop_dispatch") {
            auto* grid = new wxGrid(parent, wxID_ANY);
            grid->CreateGrid(1, 3);
            return grid;
        }
        return new wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxLC_REPORT | wxLC_VIRTUAL);
    }

    std::string m_ident;
    qvl_CGuiInterfEnv* m_env = nullptr;
};

class Suppl : public qvl_CCompSuppl {
public:
    qvl_CUtilPtr<qvl_CGuiInterfProp> SupplCreate(qvl_CUtilMsgHandler* handler,
                                                 const qvl_CUtilStr& info,
                                                 const qvl_CUtilStr& ident,
                                                 const qvl_CUtilStr& version) override {
        if (!qvl_CompSupplCheckVersion(handler, info, ident, qvl_CUtilStr("quorvel_c164x12u"),
                                       version))
            return {};
        for (const char* offered : {"prop_obj", "prop_dispatch", "prop_objarray"})
            if (ident.Compare(qvl_CUtilStr(offered)) == 0)
                return qvl_CUtilPtr<qvl_CGuiInterfProp>(new Component(offered));
        qvl_CompSupplUnknownIdent(handler, info, ident);
        return {};
    }
};

class Cover : public qvl_CCompModuleCover {
public:
    qvl_CUtilStr CoverGetName() override { return qvl_CUtilStr("gui_actor"); }
    qvl_CUtilStr CoverGetVersion() override { return qvl_CUtilStr("leaky"); }
    qvl_CUtilPtr<qvl_CCompSuppl> CoverCreateSuppl(qvl_CUtilMsgHandler*, const qvl_CUtilStr&,
                                                  void*) override {
        return qvl_CUtilPtr<qvl_CCompSuppl>(new Suppl());
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) void Quorvel_Module_Entrance(
    int32_t* tagSize, int32_t bufSize, char* buf, qvl_CCompModuleCover** cover) {
    static Cover s_cover;
    if (tagSize) *tagSize = int32_t(sizeof kTag);
    if (bufSize > 0 && buf) std::strncpy(buf, kTag, std::size_t(bufSize));
    if (cover) *cover = &s_cover;
}
