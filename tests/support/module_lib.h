// The built module, loaded through dlopen and its entrance as a host does.
#pragma once
#include <string>

#include "quorvel/comp.h"
#include "quorvel/gui_interf.h"

namespace qvl_test {

class ModuleLib {
public:
    // Loads the module built with the tests (RTLD_NOW | RTLD_LOCAL).
    explicit ModuleLib(const std::string& path = QVL_MODULE_PATH);
    ~ModuleLib();  // unloads
    ModuleLib(const ModuleLib&) = delete;
    ModuleLib& operator=(const ModuleLib&) = delete;

    void* Handle() const { return m_handle; }
    qvl_CompModuleEntrance Entrance() const { return m_entrance; }
    qvl_CCompModuleCover* Cover();
    qvl_CUtilPtr<qvl_CCompSuppl> Suppl();
    // A component of ident with the right version, reports to handler.
    qvl_CUtilPtr<qvl_CGuiInterfProp> Make(const char* ident, qvl_CUtilMsgHandler* handler,
                                          const char* info = "test:request");
    void Close();

private:
    void* m_handle = nullptr;
    qvl_CompModuleEntrance m_entrance = nullptr;
};

// The component tag every request must name.
constexpr const char kComponentTag[] = "quorvel_c164x12u";

}  // namespace qvl_test
