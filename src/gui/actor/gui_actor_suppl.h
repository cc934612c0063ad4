// The component supplier: checks each request's version with the host, then
// makes a new, independent component for the ident. It holds no state.
#pragma once
#include "gui_actor_alloc.h"
#include "quorvel/comp.h"
#include "quorvel/gui_interf.h"

class qvl_CGuiActorSuppl : public qvl_CCompSuppl {
public:
    qvl_CGuiActorSuppl() = default;
    ~qvl_CGuiActorSuppl() override = default;

    qvl_CUtilPtr<qvl_CGuiInterfProp> SupplCreate(qvl_CUtilMsgHandler* handler,
                                                 const qvl_CUtilStr& info,
                                                 const qvl_CUtilStr& ident,
                                                 const qvl_CUtilStr& version) override;

    static void* operator new(std::size_t size) noexcept { return qvl_GuiActorNewObjOrNull(size); }
    static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }
};
