#include "gui_actor_cover.h"

#include <cstring>
#include "gui_actor_suppl.h"
#include "gui_actor_tags.h"

qvl_CUtilStr qvl_CGuiActorCover::CoverGetName() { return qvl_CUtilStr(kGuiActorModuleName); }

qvl_CUtilStr qvl_CGuiActorCover::CoverGetVersion() { return qvl_CUtilStr(kGuiActorBuildTag); }

qvl_CUtilPtr<qvl_CCompSuppl> qvl_CGuiActorCover::CoverCreateSuppl(qvl_CUtilMsgHandler*,
                                                                  const qvl_CUtilStr&, void*) {
    // A null from the hook gives a null supplier; a throwing constructor has
    // its storage freed by the new-expression.
    return qvl_CUtilPtr<qvl_CCompSuppl>(new qvl_CGuiActorSuppl());
}

extern "C" void Quorvel_Module_Entrance(int32_t* tagSize, int32_t bufSize, char* buf,
                                        qvl_CCompModuleCover** cover) {
    // Built on the first call; its destructor is registered for this
    // library, so it runs when the library is unloaded.
    static qvl_CGuiActorCover s_cover;

    if (tagSize) *tagSize = int32_t(sizeof(kGuiActorInterfaceTag));
    // A size of 0 or less writes nothing: a negative count would become a
    // huge unsigned one.
    if (bufSize > 0 && buf) std::strncpy(buf, kGuiActorInterfaceTag, std::size_t(bufSize));
    if (cover) *cover = &s_cover;
}
