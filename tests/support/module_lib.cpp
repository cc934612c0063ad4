/*
 * Loads a shared library, keeps its entrance function and makes components through the chain
 * Cover, Suppl and Make. Each call walks that chain anew and nothing made is kept here, so objects
 * whose code lives in the module have to be released before Close.
 */
#include "module_lib.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace qvl_test {

ModuleLib::ModuleLib(const std::string& path) {
    m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) throw std::runtime_error(std::string("dlopen: ") + dlerror());
    m_entrance =
        reinterpret_cast<qvl_CompModuleEntrance>(dlsym(m_handle, "Quorvel_Module_Entrance"));
    if (!m_entrance) throw std::runtime_error("no Quorvel_Module_Entrance");
}

ModuleLib::~ModuleLib() { Close(); }

void ModuleLib::Close() {
    if (m_handle) dlclose(m_handle);
    // Nulled so that the destructor can call Close again after a test already did.
    m_handle = nullptr;
    m_entrance = nullptr;
}

qvl_CCompModuleCover* ModuleLib::Cover() {
    qvl_CCompModuleCover* cover = nullptr;
    m_entrance(nullptr, 0, nullptr, &cover);
    return cover;
}

qvl_CUtilPtr<qvl_CCompSuppl> ModuleLib::Suppl() {
    return Cover()->CoverCreateSuppl(nullptr, qvl_CUtilStr("test"), nullptr);
}

qvl_CUtilPtr<qvl_CGuiInterfProp> ModuleLib::Make(const char* ident, qvl_CUtilMsgHandler* handler,
                                                 const char* info) {
    return Suppl()->SupplCreate(handler, qvl_CUtilStr(info), qvl_CUtilStr(ident),
                                qvl_CUtilStr(kComponentTag));
}

}  // namespace qvl_test
