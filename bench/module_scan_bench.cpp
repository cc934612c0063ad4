// What a plug-in validator does when it scans the module, timed as one whole:
// dlopen of the built gui_actor.so, the entrance, the supplier, each of the
// three components made, initialised with a complete description and
// released, then dlclose. A validator gives a module 100 ms for this.
#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "chunk_util.h"
#include "module_lib.h"
#include "recording_env.h"

namespace {

using qvl_test::ChunkBuilder;

struct Component {
    const char* ident;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> description;
};

ChunkBuilder Common(const char* label, const char* path) {
    ChunkBuilder desc;
    desc.Info("scan.qvl:1:1").Str("help", {"Help"}).Str("label", {label}).Str("field_path", {path});
    return desc;
}

ChunkBuilder& Selection(ChunkBuilder& desc) {
    return desc.Str("select_field_path_actor", {"actor"})
        .Str("select_field_path_res", {"res"})
        .Str("select_field_name_collect", {"name"});
}

// Descriptions that use every key the component reads, so a scan that
// reports anything is a scan that went wrong.
std::vector<Component> Components() {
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

// One scan; false when the module did not answer as it should.
bool Scan(qvl_test::RecordingEnv& env, const std::vector<Component>& components) {
    qvl_test::ModuleLib lib;
    qvl_CCompModuleCover* cover = lib.Cover();
    if (!cover) return false;
    qvl_CUtilPtr<qvl_CCompSuppl> suppl = lib.Suppl();
    if (!suppl) return false;
    for (const Component& c : components) {
        qvl_CUtilPtr<qvl_CGuiInterfProp> prop =
            suppl->SupplCreate(env.EnvGetMsgHandler(), qvl_CUtilStr("scan"), qvl_CUtilStr(c.ident),
                               qvl_CUtilStr(qvl_test::kComponentTag));
        if (!prop) return false;
        prop->PropInit(&env, c.description.Get());
    }
    suppl = qvl_CUtilPtr<qvl_CCompSuppl>();
    lib.Close();
    return true;
}

void BM_ModuleScan(benchmark::State& state) {
    qvl_test::RecordingEnv env;
    const std::vector<Component> components = Components();
    for (auto _ : state) {
        bool answered = false;
        try {
            answered = Scan(env, components);
        } catch (const std::exception& e) {  // no module file, or no entrance in it
            state.SkipWithError(e.what());
            return;
        }
        if (!answered) {
            state.SkipWithError("the module did not answer a request");
            return;
        }
        if (!env.handler.reports.empty()) {
            state.SkipWithError(
                ("report during the scan: " + env.handler.reports[0].rendered).c_str());
            return;
        }
        env.calls.clear();
        env.helpPrepared.clear();
    }
    // dlclose may keep a library loaded; then only the first scan paid for it.
    void* still = dlopen(QVL_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (still) {
        dlclose(still);
        state.SkipWithError("gui_actor.so stays loaded after dlclose");
    }
}
BENCHMARK(BM_ModuleScan)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
