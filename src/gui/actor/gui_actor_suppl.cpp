#include "gui_actor_suppl.h"

#include "gui_actor_dispatch_prop.h"
#include "gui_actor_obj_prop.h"
#include "gui_actor_objarray_prop.h"
#include "gui_actor_tags.h"

qvl_CUtilPtr<qvl_CGuiInterfProp> qvl_CGuiActorSuppl::SupplCreate(qvl_CUtilMsgHandler* handler,
                                                                 const qvl_CUtilStr& info,
                                                                 const qvl_CUtilStr& ident,
                                                                 const qvl_CUtilStr& version) {
    {
        const qvl_CUtilStr tag(kGuiActorComponentTag);
        if (!qvl_CompSupplCheckVersion(handler, info, ident, tag, version)) return {};
    }
    // Each class's operator new answers null when the hook has no storage,
    // and the new-expression frees the storage if the constructor throws.
    if (ident.Compare("prop_dispatch") == 0)
        return qvl_CUtilPtr<qvl_CGuiInterfProp>(new qvl_CGuiActorPropDispatch());
    if (ident.Compare("prop_obj") == 0)
        return qvl_CUtilPtr<qvl_CGuiInterfProp>(new qvl_CGuiActorPropObj());
    if (ident.Compare("prop_objarray") == 0)
        return qvl_CUtilPtr<qvl_CGuiInterfProp>(new qvl_CGuiActorPropObjArray());
    qvl_CompSupplUnknownIdent(handler, info, ident);
    return {};
}
