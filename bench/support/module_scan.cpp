/*
 * Describes three components, then takes the module through one whole life: load, create,
 * initialise, release, close. The descriptions are built apart from the scan, so their cost stays
 * out of it. Failures come back as text, and a failed step ends the scan at once.
 */
#include "module_scan.h"

#include "chunk_util.h"
#include "module_lib.h"

namespace qvl_bench {

namespace {

using qvl_test::ChunkBuilder;

ChunkBuilder Common(const char* label, const char* path) {
    ChunkBuilder desc;
    desc.Info("scan.qvl:1:1").Str("help", {"Help"}).Str("label", {label}).Str("field_path", {path});
    return desc;
}

// Changes desc in place and returns the same builder, so Build can follow directly.
ChunkBuilder& Selection(ChunkBuilder& desc) {
    return desc.Str("select_field_path_actor", {"actor"})
        .Str("select_field_path_res", {"res"})
        .Str("select_field_name_collect", {"name"});
}

}  // namespace

std::vector<ScanComponent> ScanComponents() {
    ChunkBuilder dispatch = Common("Dispatch", "dispatch");
    dispatch.Str("rows", {"4"});
    ChunkBuilder obj = Common("Target", "target");
    obj.Str("req", {"false"}).Str("default", {"none"});
    ChunkBuilder objarray = Common("Targets", "targets");
    objarray.Str("newstr", {"fresh"}).Str("emptystr", {"(empty)"}).Str("req", {"false"});
    return {{"prop_dispatch", dispatch.Build()},
            {"prop_obj", Selection(obj).Build()},
            {"prop_objarray", Selection(objarray).Build()}};
}

std::string ScanModule(qvl_test::RecordingEnv& env, const std::vector<ScanComponent>& components) {
    // Declared before suppl, so an early return destroys it after suppl.
    qvl_test::ModuleLib lib;
    if (!lib.Cover()) return "the entrance gave no cover";
    qvl_CUtilPtr<qvl_CCompSuppl> suppl = lib.Suppl();
    if (!suppl) return "the cover gave no supplier";
    for (const ScanComponent& c : components) {
        qvl_CUtilPtr<qvl_CGuiInterfProp> prop =
            suppl->SupplCreate(env.EnvGetMsgHandler(), qvl_CUtilStr("scan"), qvl_CUtilStr(c.ident),
                               qvl_CUtilStr(qvl_test::kComponentTag));
        if (!prop) return std::string("the supplier made no ") + c.ident;
        prop->PropInit(&env, c.description.Get());
    }
    // Each prop went at the end of its loop turn; the supplier must go before Close too, as its
    // code lives in the library.
    suppl = qvl_CUtilPtr<qvl_CCompSuppl>();
    lib.Close();
    // Reports already in env count too, so it must come in with none.
    if (!env.handler.reports.empty()) {
        return "report during the scan: " + env.handler.reports[0].rendered;
    }
    return {};
}

}  // namespace qvl_bench
