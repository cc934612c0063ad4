// "prop_objarray": the component that edits a string-list field of object
// names through the object list control. It is the editor's dependent view
// and its list's owner.
#pragma once
#include "gui_actor_alloc.h"
#include "quorvel/gui_interf.h"

class qvl_CGuiActorObjArrayList;

class qvl_CGuiActorPropObjArray : public qvl_CGuiInterfProp, public qvl_CGuiInterfOwn {
public:
    qvl_CGuiActorPropObjArray();
    ~qvl_CGuiActorPropObjArray() override;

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
    // The environment's handler, or none once the environment is gone.
    qvl_CUtilMsgHandler* MsgHandler() const;
    // The commit: the list's entries become the field's values.
    void WriteField();

    qvl_CUtilEye<qvl_CGuiInterfEnv> m_env;
    qvl_CUtilStr m_info;
    qvl_CUtilStr m_helpText;
    qvl_CUtilStr m_helpInfo;
    qvl_CUtilStr m_label;
    qvl_CUtilStr m_fieldPath;
    qvl_CUtilStr m_newStr;
    qvl_CUtilStr m_emptyStr;
    bool m_required = false;
    qvl_CUtilStr m_actorFieldPath;
    qvl_CUtilStr m_resFieldPath;
    qvl_CUtilStr m_collectFieldName;
    // Owned by the parent window, which may destroy it before this
    // component goes: watched, so that it then reads as absent.
    qvl_CUtilEye<qvl_CGuiActorObjArrayList> m_list;
    qvl_CUtilEye<qvl_CGuiInterfOwn> m_owner;
    qvl_CUtilPtr<qvl_CUtilSnkChunk> m_chunk;
};
