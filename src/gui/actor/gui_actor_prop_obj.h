// "prop_obj": the component that edits one string field naming another
// object, through an editable combo box offering candidate names. It is the
// editor's dependent view and its combo's owner.
#pragma once
#include "gui_actor_alloc.h"
#include "quorvel/gui_interf.h"

class qvl_CGuiActorObjCombo;

class qvl_CGuiActorPropObj : public qvl_CGuiInterfProp, public qvl_CGuiInterfOwn {
public:
    qvl_CGuiActorPropObj();
    ~qvl_CGuiActorPropObj() override;

    void PropInit(qvl_CGuiInterfEnv* env, qvl_CUtilSnkChunk* description) override;
    void PropCreateWindow(wxWindow* parent, wxSizer* sizer) override;

    void DepSetOwn(qvl_CGuiInterfOwn* owner) override;
    void DepSetChunk(qvl_CUtilSnkChunk* chunk) override;
    bool DepJumpToInfo(qvl_CUtilStr info) override;

    void OwnDepModified(qvl_CGuiInterfDep* dep) override;
    void OwnDepUpdated(qvl_CGuiInterfDep* dep) override;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> OwnGetDepChunk(qvl_CUtilStr name) override;

    static void* operator new(std::size_t size) noexcept { return qvl_GuiActorNewObjOrNull(size); }
    static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }

private:
    // The handler for one host call, asked anew each time.
    qvl_CUtilMsgHandler* Handler() const;
    // Shows the field's value (or the default) in the combo.
    void LoadField();
    // Writes the combo's value into the field, or removes the field.
    void StoreField();

    qvl_CUtilEye<qvl_CGuiInterfEnv> m_env;
    qvl_CUtilStr m_info;
    qvl_CUtilStr m_helpText;
    qvl_CUtilStr m_helpInfo;
    qvl_CUtilStr m_label;
    qvl_CUtilStr m_fieldPath;
    bool m_required = false;
    qvl_CUtilStr m_default;
    qvl_CUtilStr m_actorFieldPath;
    qvl_CUtilStr m_resFieldPath;
    qvl_CUtilStr m_collectFieldName;
    // Owned by the parent window, which may destroy it while this component
    // is still held; watched, so that it then reads as absent.
    qvl_CUtilEye<qvl_CGuiActorObjCombo> m_combo;
    qvl_CUtilEye<qvl_CGuiInterfOwn> m_owner;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> m_chunk;
};
