// The module cover: names the module, reports its build tag and makes the
// component supplier. One static instance, built on the entrance's first call
// and destroyed when the library is unloaded.
#pragma once
#include <cstdint>
#include "gui_actor_alloc.h"
#include "quorvel/comp.h"

class qvl_CGuiActorCover : public qvl_CCompModuleCover {
public:
    qvl_CGuiActorCover() = default;
    ~qvl_CGuiActorCover() override = default;

    qvl_CUtilStr CoverGetName() override;
    qvl_CUtilStr CoverGetVersion() override;
    qvl_CUtilPtr<qvl_CCompSuppl> CoverCreateSuppl(qvl_CUtilMsgHandler* handler,
                                                  const qvl_CUtilStr& info,
                                                  void* reserved) override;

    static void* operator new(std::size_t size) noexcept { return qvl_GuiActorNewObjOrNull(size); }
    static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }
};

// The module's one exported function: the interface tag's size (with its zero)
// into tagSize, the tag into buf as strncpy does with bufSize bytes (nothing
// for bufSize 0 or less), the cover's address into cover. Each may be null.
extern "C" __attribute__((visibility("default"))) void Quorvel_Module_Entrance(
    int32_t* tagSize, int32_t bufSize, char* buf, qvl_CCompModuleCover** cover);
