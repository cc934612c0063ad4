#include "gui_actor_suppl.h"

#include <iterator>

#include "gui_actor_dispatch_prop.h"
#include "gui_actor_obj_prop.h"
#include "gui_actor_objarray_prop.h"
#include "gui_actor_tags.h"

namespace {

// Each class's operator new answers null when the hook has no storage, and
// the new-expression frees the storage if the constructor throws.
template <class T>
qvl_CGuiInterfProp* MakeProp() {
    return new T();
}

// What the module makes. A new editor kind is one row here (and one in the
// host's list of the kinds it knows, which the editor and the validator use).
constexpr qvl_SGuiActorKind kKinds[] = {
    {"prop_dispatch", &MakeProp<qvl_CGuiActorPropDispatch>},
    {"prop_obj", &MakeProp<qvl_CGuiActorPropObj>},
    {"prop_objarray", &MakeProp<qvl_CGuiActorPropObjArray>},
};

// The row whose ident is the whole of ident, or null.
const qvl_SGuiActorKind* FindKind(const qvl_CUtilStr& ident) {
    for (const qvl_SGuiActorKind& kind : kKinds)
        if (ident.Compare(kind.ident) == 0) return &kind;
    return nullptr;
}

}  // namespace

std::size_t qvl_CGuiActorSuppl::KindCount() { return std::size(kKinds); }

const qvl_SGuiActorKind& qvl_CGuiActorSuppl::KindAt(std::size_t index) { return kKinds[index]; }

qvl_CUtilPtr<qvl_CGuiInterfProp> qvl_CGuiActorSuppl::SupplCreate(qvl_CUtilMsgHandler* handler,
                                                                 const qvl_CUtilStr& info,
                                                                 const qvl_CUtilStr& ident,
                                                                 const qvl_CUtilStr& version) {
    // The version comes first: a wrong version is refused before the ident
    // is looked at, so it gets the check's report only.
    {
        const qvl_CUtilStr tag(kGuiActorComponentTag);
        if (!qvl_CompSupplCheckVersion(handler, info, ident, tag, version)) return {};
    }
    const qvl_SGuiActorKind* kind = FindKind(ident);
    if (!kind) {
        qvl_CompSupplUnknownIdent(handler, info, ident);
        return {};
    }
    return qvl_CUtilPtr<qvl_CGuiInterfProp>(kind->make());
}
