// "prop_obj": the component that edits one string field naming another
// object, through an editable combo box offering candidate names. It is the
// editor's dependent view and its combo's owner.
#pragma once
#include "gui_actor_frame_prop.h"
#include "gui_actor_obj_combo.h"

class qvl_CGuiActorPropObj
    : public qvl_CGuiActorPropOwning<qvl_CGuiActorObjDesc, qvl_CGuiActorObjCombo> {
private:
    // Centred beside the label, as one line.
    int SizerFlags() const override;
    // Twice the combo's natural width, as its minimum too.
    void SizeControl(qvl_CGuiActorObjCombo& combo) override;
    // The field's value, or the default, becomes the combo's.
    void ShowChunk() override;
    // Writes the combo's value into the field, or removes the field.
    void StoreField() override;
};
