/*
 * Loads a module, prints what it says about itself, then tries its supplier on every kind the host
 * knows. The listing goes to out, while load errors and the module's own reports go to err. The
 * result is 0 only if every kind was made; a failed load, a missing supplier or a single missing
 * kind gives 1.
 */
#include "qvl_info.h"

#include "qvl_kinds.h"
#include "qvl_module.h"
#include "quorvel/gui_interf.h"

namespace {

// Prints reports of the module's checks as they come.
class qvl_CEditorStreamHandler : public qvl_CUtilMsgHandler {
public:
    explicit qvl_CEditorStreamHandler(std::ostream& out) : m_out(out) {}
    void MsgReport(const qvl_CUtilMsg& msg) override {
        m_out << "report: " << qvl_UtilMsgRender(msg).GetText() << "\n";
    }

private:
    std::ostream& m_out;
};

}  // namespace

int qvl_EditorPrintModuleInfo(const std::string& modulePath, std::ostream& out, std::ostream& err) {
    qvl_CEditorModule module;
    std::string error;
    if (!module.Load(modulePath, error)) {
        err << "qvl_editor: " << error << "\n";
        return 1;
    }
    qvl_CCompModuleCover* cover = module.GetCover();
    out << "module:        " << module.GetPath() << "\n";
    out << "interface tag: " << module.GetInterfaceTag() << "\n";
    out << "tag size:      " << module.GetTagSize() << "\n";
    out << "name:          " << cover->CoverGetName().GetText() << "\n";
    out << "build tag:     " << cover->CoverGetVersion().GetText() << "\n";

    // Declared after module and before suppl, so on return the supplier is released first, then
    // the handler, and the module is unloaded last.
    qvl_CEditorStreamHandler handler(err);
    const qvl_CUtilStr info("qvl_editor --info");
    qvl_CUtilPtr<qvl_CCompSuppl> suppl = cover->CoverCreateSuppl(&handler, info, nullptr);
    if (!suppl) {
        err << "qvl_editor: the module made no supplier\n";
        return 1;
    }
    const qvl_CUtilStr version(module.GetComponentTag().c_str());
    int missing = 0;
    // The module cannot be asked what it makes, only whether it makes a
    // kind: every kind the host knows is asked for.
    for (const qvl_kinds::Kind& kind : qvl_kinds::Kinds()) {
        // Only creation is tested: the component is never initialised or given a window, and is
        // released at the end of each pass.
        qvl_CUtilPtr<qvl_CGuiInterfProp> prop =
            suppl->SupplCreate(&handler, info, kind.ident, version);
        out << "component:     " << kind.ident << (prop ? " made" : " NOT made") << "\n";
        if (!prop) ++missing;
    }
    return missing == 0 ? 0 : 1;
}
