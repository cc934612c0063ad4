// "prop_objarray": the component that edits a string-list field of object
// names through the object list control. It is the editor's dependent view
// and its list's owner.
#pragma once
#include "gui_actor_frame_prop.h"
#include "gui_actor_objarray_list.h"

class qvl_CGuiActorPropObjArray
    : public qvl_CGuiActorPropOwning<qvl_CGuiActorObjArrayDesc, qvl_CGuiActorObjArrayList> {
    // The keys, with "fit" bounded (and a value out of bounds reported).
    void ReadOwnKeys(qvl_CUtilSnkExtract& extract) override;
    // The field's values become the list's entries.
    void ShowChunk() override;
    // The commit: the list's entries become the field's values, or the
    // field goes when it is empty and not required.
    void StoreField() override;
};
