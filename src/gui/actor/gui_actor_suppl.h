// The component supplier: checks each request's version with the host, then
// makes a new, independent component for the ident. It holds no state.
#pragma once
#include <cstddef>

#include "gui_actor_alloc.h"
#include "quorvel/comp.h"
#include "quorvel/gui_interf.h"

// One row of what the supplier makes: the ident a request names and the
// function that makes a new component of it (null when the allocation hook
// has no storage).
struct qvl_SGuiActorKind {
    const char* ident;
    qvl_CGuiInterfProp* (*make)();
};

class qvl_CGuiActorSuppl : public qvl_CCompSuppl {
public:
    qvl_CGuiActorSuppl() = default;
    ~qvl_CGuiActorSuppl() override = default;

    qvl_CUtilPtr<qvl_CGuiInterfProp> SupplCreate(qvl_CUtilMsgHandler* handler,
                                                 const qvl_CUtilStr& info,
                                                 const qvl_CUtilStr& ident,
                                                 const qvl_CUtilStr& version) override;

    // The table the requests are answered from, in the order idents are
    // matched. Not exported: hosts learn what the module makes by asking.
    static std::size_t KindCount();
    static const qvl_SGuiActorKind& KindAt(std::size_t index);

    static void* operator new(std::size_t size) noexcept { return qvl_GuiActorNewObjOrNull(size); }
    static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }
};
