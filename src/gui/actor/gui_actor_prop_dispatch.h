// "prop_dispatch": the component that edits a dispatch table. It reads its
// description, builds a help button, a label and the dispatch grid, and
// passes the editor's Dep operations on to the grid, which holds all state.
#pragma once
#include "gui_actor_alloc.h"
#include "quorvel/gui_interf.h"

class qvl_CGuiActorDispatchGrid;

class qvl_CGuiActorPropDispatch : public qvl_CGuiInterfProp {
public:
    qvl_CGuiActorPropDispatch();
    ~qvl_CGuiActorPropDispatch() override;

    void PropInit(qvl_CGuiInterfEnv* env, qvl_CUtilSnkChunk* description) override;
    void PropCreateWindow(wxWindow* parent, wxSizer* sizer) override;

    bool DepFlush() override;
    bool DepFinish() override;
    void DepSetOwn(qvl_CGuiInterfOwn* owner) override;
    void DepSetChunk(qvl_CUtilSnkChunk* chunk) override;
    bool DepJumpToInfo(qvl_CUtilStr info) override;

    static void* operator new(std::size_t size) noexcept { return qvl_GuiActorNewObjOrNull(size); }
    static void operator delete(void* p) noexcept { qvl_GuiActorDeleteObj(p); }

private:
    qvl_CUtilEye<qvl_CGuiInterfEnv> m_env;
    qvl_CUtilStr m_descInfo;
    qvl_CUtilStr m_helpText;
    qvl_CUtilStr m_helpInfo;
    qvl_CUtilStr m_label;
    qvl_CUtilStr m_fieldPath;
    int32_t m_rows = 0;
    // Owned by the parent window, which may destroy it while this component
    // is still held; watched, so that it then reads as absent.
    qvl_CUtilEye<qvl_CGuiActorDispatchGrid> m_grid;
};
