// The module under test, loaded as a host loads it: dlopen with RTLD_NOW |
// RTLD_LOCAL, then its one entrance, its cover and a supplier.
#pragma once
#include <list>
#include <string>
#include <vector>

#include "quorvel/comp.h"
#include "quorvel/gui_interf.h"

namespace qvl_validate {

class CheckLog;

// The component tag every request must name. The idents are the host's
// list of kinds (qvl_kinds.h).
constexpr const char kComponentTag[] = "quorvel_c164x12u";

class Module {
public:
    Module() = default;
    ~Module() { Close(); }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // False with the loader's or the lookup's reason in error.
    bool Open(const std::string& path, std::string& error);
    // As Open, failing the check with the reason when the module cannot be
    // loaded; a later Close reports a broken unload contract to log.
    bool OpenOrFail(const std::string& path, CheckLog& log);
    // 0 on success, else dlclose's result. While a supplier or component
    // the module made, or a window of one of its classes, is still alive, the
    // module is not unloaded (their code would be gone when they are
    // destroyed): the check fails naming them, and -1 is answered.
    int Close();
    bool IsOpen() const { return m_handle != nullptr; }

    qvl_CompModuleEntrance Entrance() const { return m_entrance; }
    qvl_CCompModuleCover* Cover() const;
    qvl_CUtilPtr<qvl_CCompSuppl> Suppl() const;
    // A component of ident in the right version; reports go to handler.
    qvl_CUtilPtr<qvl_CGuiInterfProp> Make(const char* ident, qvl_CUtilMsgHandler* handler) const;

    // What of the module is still alive: the suppliers and components it
    // made (by ident) and the windows of its classes; empty when none.
    std::vector<std::string> LiveObjects() const;

    // Whether the library at path is still mapped in this process.
    static bool IsLoaded(const std::string& path);

private:
    // A weak reference to something the module made, with what it is.
    struct Made {
        std::string what;
        qvl_CUtilEye<qvl_CUtilEyeBase> eye;
    };
    void Track(const char* what, qvl_CUtilEyeBase* made) const;

    void* m_handle = nullptr;
    qvl_CompModuleEntrance m_entrance = nullptr;
    CheckLog* m_log = nullptr;
    mutable std::list<Made> m_made;
};

}  // namespace qvl_validate
