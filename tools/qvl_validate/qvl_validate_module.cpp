#include "qvl_validate_module.h"

#include <dlfcn.h>

#include <cstdio>

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "qvl_validate_check.h"

namespace qvl_validate {

bool Module::Open(const std::string& path, std::string& error) {
    Close();
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* why = dlerror();
        error = why ? why : "dlopen failed";
        return false;
    }
    m_entrance =
        reinterpret_cast<qvl_CompModuleEntrance>(dlsym(m_handle, "Quorvel_Module_Entrance"));
    if (!m_entrance) {
        error = "no symbol Quorvel_Module_Entrance";
        Close();
        return false;
    }
    return true;
}

bool Module::OpenOrFail(const std::string& path, CheckLog& log) {
    std::string error;
    m_log = &log;
    if (Open(path, error)) return true;
    log.Fail("cannot load: %s", error.c_str());
    return false;
}

int Module::Close() {
    if (!m_handle) return 0;
    // A host must release every supplier and component and destroy their
    // windows before it unloads the module: their destructors are the
    // module's code. Unloading anyway would crash later, far from the cause.
    if (const std::vector<std::string> live = LiveObjects(); !live.empty()) {
        std::string list;
        for (const std::string& what : live) list += (list.empty() ? "" : ", ") + what;
        const char* fmt =
            "unload with %zu live objects of the module (%s): a host must release every component "
            "and destroy its windows first; the module is left loaded";
        if (m_log) {
            m_log->Fail(fmt, live.size(), list.c_str());
        } else {
            std::printf(fmt, live.size(), list.c_str());
            std::printf("\n");
        }
        m_handle = nullptr;
        m_entrance = nullptr;
        return -1;
    }
    m_made.clear();
    const int rc = dlclose(m_handle);
    m_handle = nullptr;
    m_entrance = nullptr;
    return rc;
}

qvl_CCompModuleCover* Module::Cover() const {
    qvl_CCompModuleCover* cover = nullptr;
    m_entrance(nullptr, 0, nullptr, &cover);
    return cover;
}

void Module::Track(const char* what, qvl_CUtilEyeBase* made) const {
    // Those already gone are dropped, so that the list stays as short as
    // what is alive however many rounds a check makes.
    m_made.remove_if([](const Made& m) { return !m.eye.Get(); });
    m_made.push_back(Made{what, {}});
    m_made.back().eye.Set(made);
}

qvl_CUtilPtr<qvl_CCompSuppl> Module::Suppl() const {
    qvl_CCompModuleCover* cover = Cover();
    if (!cover) return {};
    qvl_CUtilPtr<qvl_CCompSuppl> suppl =
        cover->CoverCreateSuppl(nullptr, qvl_CUtilStr("qvl_validate"), nullptr);
    if (suppl) Track("a supplier", suppl.Get());
    return suppl;
}

qvl_CUtilPtr<qvl_CGuiInterfProp> Module::Make(const char* ident,
                                              qvl_CUtilMsgHandler* handler) const {
    const qvl_CUtilPtr<qvl_CCompSuppl> suppl = Suppl();
    if (!suppl) return {};
    qvl_CUtilPtr<qvl_CGuiInterfProp> made =
        suppl->SupplCreate(handler, qvl_CUtilStr("qvl_validate:request"), qvl_CUtilStr(ident),
                           qvl_CUtilStr(kComponentTag));
    if (made) Track(ident, made.Get());
    return made;
}

namespace {

// Whether the object's class has its virtual table in the library at base:
// a class of the module, or a toolkit class the module instantiated (with
// its allocation hooks), so one whose destructor is the module's code.
bool OfLibrary(const void* object, const void* base) {
    const void* vtable = *static_cast<const void* const*>(object);
    Dl_info info{};
    return dladdr(vtable, &info) != 0 && info.dli_fbase == base;
}

void CollectWindows(wxWindow* w, const void* base, std::vector<std::string>& out) {
    if (OfLibrary(w, base))
        out.push_back("a window (" + wxString(w->GetClassInfo()->GetClassName()).utf8_string() +
                      ")");
    for (wxWindow* child : w->GetChildren()) CollectWindows(child, base, out);
}

}  // namespace

std::vector<std::string> Module::LiveObjects() const {
    std::vector<std::string> out;
    for (const Made& m : m_made)
        if (m.eye.Get())
            out.push_back(m.what == std::string("a supplier") ? m.what : "a component " + m.what);
    Dl_info info{};
    if (!m_entrance || !dladdr(reinterpret_cast<const void*>(m_entrance), &info)) return out;
    // Every window descends from a top-level one; those whose deletion is
    // only scheduled (Destroy) are still alive too.
    for (wxWindow* top : wxTopLevelWindows) CollectWindows(top, info.dli_fbase, out);
    for (wxObject* pending : wxPendingDelete)
        if (auto* w = dynamic_cast<wxWindow*>(pending);
            w && !w->GetParent() && !wxTopLevelWindows.Find(w))
            CollectWindows(w, info.dli_fbase, out);
    return out;
}

bool Module::IsLoaded(const std::string& path) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return false;
    dlclose(h);
    return true;
}

}  // namespace qvl_validate
