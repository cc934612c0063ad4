#include "qvl_validate_module.h"

#include <dlfcn.h>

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
    m_entrance = reinterpret_cast<qvl_CompModuleEntrance>(dlsym(m_handle, "Quorvel_Module_Entrance"));
    if (!m_entrance) {
        error = "no symbol Quorvel_Module_Entrance";
        Close();
        return false;
    }
    return true;
}

bool Module::OpenOrFail(const std::string& path, CheckLog& log) {
    std::string error;
    if (Open(path, error)) return true;
    log.Fail("cannot load: %s", error.c_str());
    return false;
}

int Module::Close() {
    if (!m_handle) return 0;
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

qvl_CUtilPtr<qvl_CCompSuppl> Module::Suppl() const {
    qvl_CCompModuleCover* cover = Cover();
    if (!cover) return {};
    return cover->CoverCreateSuppl(nullptr, qvl_CUtilStr("qvl_validate"), nullptr);
}

qvl_CUtilPtr<qvl_CGuiInterfProp> Module::Make(const char* ident, qvl_CUtilMsgHandler* handler) const {
    const qvl_CUtilPtr<qvl_CCompSuppl> suppl = Suppl();
    if (!suppl) return {};
    return suppl->SupplCreate(handler, qvl_CUtilStr("qvl_validate:request"), qvl_CUtilStr(ident),
                              qvl_CUtilStr(kComponentTag));
}

bool Module::IsLoaded(const std::string& path) {
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!h) return false;
    dlclose(h);
    return true;
}

}  // namespace qvl_validate
