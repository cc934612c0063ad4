// minimal_host: the smallest host of the gui_actor module, as a guide for
// an integrator (docs/integrating.md holds the whole contract).
//   minimal_host [DIR]                 edit DIR/data.qvl, "Save" writes it back
//   minimal_host --self-test OUT [DIR] type into the combo box, save to OUT, check
// DIR holds descriptions.qvl (the editors to show), data.qvl (the chunk) and
// the resource files the candidates come from.
#include <dlfcn.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <wx/file.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include "quorvel/comp.h"
#include "quorvel/gui_interf.h"
#include "quorvel/util_snk.h"

namespace {

std::string g_dir = MINIMAL_HOST_DATA_DIR;
int g_reports = 0;

// Reports of the module and of the host calls: written to standard error.
struct Handler : qvl_CUtilMsgHandler {
    void MsgReport(const qvl_CUtilMsg& msg) override {
        ++g_reports;
        std::cerr << "report: " << qvl_UtilMsgRender(msg).GetText() << "\n";
    }
} g_handler;  // lives as long as the supplier and the components

// The environment: every call of it is the host's to answer. Held weakly by
// the components, so it must outlive them.
struct Env : qvl_CGuiInterfEnv {
    qvl_CUtilPtrArrayBase clipStrs, clipChunks;  // the host's clipboard
    qvl_CUtilMsgHandler* EnvGetMsgHandler() override { return &g_handler; }
    // Display texts of the dialogs: a real host translates key.
    qvl_CUtilStr EnvGetText(qvl_CUtilCoStr, qvl_CUtilCoStr key) override { return key.GetText(); }
    void EnvPrepareHelp(qvl_CUtilStr&, qvl_CUtilStr&) override {}
    void EnvShowHelp(wxWindow* parent, const qvl_CUtilStr& text, const qvl_CUtilStr&) override {
        wxMessageBox(qvl_GuiInterfWxStrOfEngStr(text), "Help", wxOK, parent);
    }
    void EnvClipClear() override { clipStrs.Reset(), clipChunks.Reset(); }
    void EnvClipAppendStr(qvl_CGuiInterfDataStr* obj) override { clipStrs.InsertBack(obj); }
    void EnvClipAppend(qvl_CUtilSnkChunk* chunk) override { clipChunks.InsertBack(chunk); }
    void EnvClipGetStr(qvl_CUtilArray<qvl_CUtilStr>& strs) override {
        for (int32_t i = 0; i < clipStrs.GetCount(); ++i)
            strs.InsertBack(static_cast<qvl_CGuiInterfDataStr*>(clipStrs.FetchAt(i))->GetStr());
    }
    void EnvClipGet(qvl_CUtilPtrArrayBase& chunks) override {
        for (int32_t i = 0; i < clipChunks.GetCount(); ++i)
            chunks.InsertBack(clipChunks.FetchAt(i));
    }
    // A resource name is the file DIR/NAME.qvl, which the module opens itself
    // (a real host also refuses names that leave its folder).
    qvl_CUtilStr EnvResNameConv(const qvl_CUtilStr& name) override { return name; }
    qvl_CUtilStr EnvResFileDefault(const qvl_CUtilStr& name) override {
        return (g_dir + "/" + name.GetText() + ".qvl").c_str();
    }
    qvl_CUtilStr EnvResFileLookup(const qvl_CUtilStr& name) override {
        const qvl_CUtilStr file = EnvResFileDefault(name);
        return wxFileExists(file.GetText()) ? file : qvl_CUtilStr();
    }
};

// The owner: told of every change (one per keystroke), it names the objects
// a dispatch table may target and gives an actor's chunk, which names the
// actor's resource file. Every other call keeps the neutral default.
struct Owner : qvl_CGuiInterfOwn {
    bool dirty = false;
    void OwnDepModified(qvl_CGuiInterfDep*) override { dirty = true; }
    bool OwnIsDirty() override { return dirty; }
    void OwnGetRefList(qvl_CUtilArray<qvl_CUtilStr>& refs, qvl_CGuiInterfDep*, bool) override {
        for (const char* name : {"guard_north", "guard_south", "guard_tower"})
            refs.InsertBack(name);
    }
    qvl_CUtilPtr<qvl_CUtilSnkChunk> OwnGetDepChunk(qvl_CUtilStr) override {
        return qvl_CUtilSnkText::ReadText(&g_handler, "owner", "res hall;", 9);
    }
};

qvl_CUtilPtr<qvl_CUtilSnkChunk> ReadChunk(const std::string& file) {
    bool ok = false;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> chunk =
        qvl_CUtilSnkText::ReadFile(&g_handler, "", file.c_str(), &ok);
    return ok ? chunk : qvl_CUtilPtr<qvl_CUtilSnkChunk>();  // never save what was not read whole
}

class HostFrame : public wxFrame {
public:
    HostFrame(qvl_CCompSuppl* suppl, const std::string& componentTag)
        : wxFrame(nullptr, wxID_ANY, "minimal_host"), m_data(ReadChunk(g_dir + "/data.qvl")) {
        auto* panel = new wxPanel(this);
        // The components' parent needs a sizer of its own, with three columns:
        // each component adds its help button, its label and its control.
        auto* grid = new wxFlexGridSizer(3, 4, 8);
        grid->AddGrowableCol(2);
        panel->SetSizer(grid);
        qvl_CUtilPtr<qvl_CUtilSnkChunk> descs = ReadChunk(g_dir + "/descriptions.qvl");
        for (int32_t i = 0; descs && m_data && i < descs->FieldCount(); ++i) {
            qvl_CUtilSnkField* field = descs->FieldAt(i);  // ident { description }
            qvl_CUtilPtr<qvl_CGuiInterfProp> prop =
                suppl->SupplCreate(&g_handler, field->m_info, field->m_name, componentTag.c_str());
            if (!prop) continue;  // the supplier has reported why
            prop->PropInit(&m_env, field->ChunkAt(0));
            prop->PropCreateWindow(panel, grid);
            m_controls.push_back(grid->GetItem(grid->GetItemCount() - 1)->GetWindow());
            prop->DepSetOwn(&m_owner);
            prop->DepSetChunk(m_data.Get());  // shown and edited in place
            m_props.push_back(prop);
        }
        auto* save = new wxButton(panel, wxID_SAVE);
        grid->Add(save);
        save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
            if (!Save(g_dir + "/data.qvl")) wxLogError("data.qvl could not be saved.");
        });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) { Release(), event.Skip(); });
        panel->Fit();
        Fit();
    }
    // Commits every open edit (a grid cell being typed in), then writes the chunk.
    bool Save(const std::string& file) {
        for (auto& prop : m_props) prop->DepFlush();
        const qvl_CUtilStr text = m_data ? qvl_CUtilSnkText::Write(m_data.Get()) : qvl_CUtilStr();
        wxFile out;  // the text is UTF-8: written as bytes
        return m_data && out.Create(file, true) && out.Write(text.GetText(), text.GetLen());
    }
    // Before the windows go: finish edits, detach the owner, release the components.
    void Release() {
        for (auto& prop : m_props) {
            prop->DepFinish();
            prop->DepSetOwn(nullptr);
        }
        m_props.clear();
    }
    wxWindow* Control(size_t i) const { return i < m_controls.size() ? m_controls[i] : nullptr; }

private:
    Env m_env;  // environment and owner outlive the components below
    Owner m_owner;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> m_data;
    std::vector<qvl_CUtilPtr<qvl_CGuiInterfProp>> m_props;
    std::vector<wxWindow*> m_controls;  // each component's control, in order
};

// Lets the toolkit run until done() holds or ms milliseconds have passed.
bool WaitFor(const std::function<bool()>& done, int ms) {
    for (wxStopWatch watch; !done() && watch.Time() < ms; wxMilliSleep(10)) wxTheApp->Yield(true);
    return done();
}

bool Fail(const char* why) {
    std::cerr << "minimal_host: self-test: " << why << "\n";
    return false;
}

// The self-test: real keys into the combo box (the first editor), then save
// and compare with the chunk as read, the one field changed.
bool SelfTest(HostFrame* frame, const std::string& out) {
    auto* combo = wxDynamicCast(frame->Control(0), wxComboBox);
    if (!combo) return Fail("the first editor shows no combo box");
    if (!WaitFor([&] { return frame->IsShownOnScreen(); }, 5000)) return Fail("no window shown");
    frame->Raise();
    combo->SetFocus();
    WaitFor([&] { return wxWindow::FindFocus() == combo; }, 2000);
    combo->SelectAll();
    wxUIActionSimulator().Text("lever_east");
    if (!WaitFor([&] { return combo->GetValue() == "lever_east"; }, 5000))
        return Fail("the typed text did not arrive");
    qvl_CUtilPtr<qvl_CUtilSnkChunk> expected = ReadChunk(g_dir + "/data.qvl");
    if (!expected || !frame->Save(out)) return Fail("not saved");
    qvl_CUtilSnkAccess::SetStr(expected->FindField("opened_by"), "lever_east");
    qvl_CUtilPtr<qvl_CUtilSnkChunk> saved = ReadChunk(out);
    if (!saved || qvl_CUtilSnkText::Write(saved.Get()) != qvl_CUtilSnkText::Write(expected.Get()))
        return Fail("the saved text is not the data with the one edit");
    return g_reports == 0 || Fail("the module made reports");
}

class App : public wxApp {
public:
    bool OnInit() override {
        std::string selfTest;
        for (int i = 1; i < argc; ++i) {
            if (argv[i] == "--self-test" && i + 1 < argc)
                selfTest = argv[++i].utf8_string();
            else
                g_dir = argv[i].utf8_string();
        }
        // Load the module, enter it and check that it speaks this host's interface.
        void* lib = dlopen(QUORVEL_GUI_ACTOR_MODULE, RTLD_NOW | RTLD_LOCAL);
        auto entrance =
            lib ? reinterpret_cast<qvl_CompModuleEntrance>(dlsym(lib, "Quorvel_Module_Entrance"))
                : nullptr;
        int32_t tagSize = 0;
        char tag[64] = {};
        qvl_CCompModuleCover* cover = nullptr;
        if (entrance) entrance(&tagSize, sizeof tag, tag, &cover);
        if (!cover || std::strcmp(tag, qvl_SysInterfaceTag()) != 0) {
            std::cerr << "minimal_host: cannot use " << QUORVEL_GUI_ACTOR_MODULE << "\n";
            return false;
        }
        m_suppl = cover->CoverCreateSuppl(&g_handler, "minimal_host", nullptr);
        // Components are asked for with the interface tag up to its second '_'.
        const std::string full = tag;
        auto* frame =
            new HostFrame(m_suppl.Get(), full.substr(0, full.find('_', full.find('_') + 1)));
        frame->Show();
        if (!selfTest.empty())
            CallAfter([this, frame, selfTest] {
                m_exit = SelfTest(frame, selfTest) ? 0 : 1;
                std::cout << "minimal_host: self-test " << (m_exit == 0 ? "passed" : "FAILED")
                          << "\n";
                frame->Close();
            });
        // The module stays loaded until the process ends: a host that unloads
        // it must first release every component and destroy their windows.
        return true;
    }
    int OnRun() override {
        wxApp::OnRun();
        return m_exit;
    }
    // The windows and components are gone by now; the supplier goes last.
    int OnExit() override {
        m_suppl = nullptr;
        return 0;
    }

private:
    qvl_CUtilPtr<qvl_CCompSuppl> m_suppl;
    int m_exit = 0;
};

}  // namespace

wxIMPLEMENT_APP(App);
