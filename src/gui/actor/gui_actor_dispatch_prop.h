// "prop_dispatch": the component that edits a dispatch table. It reads its
// description, builds a help button, a label and the dispatch grid, and
// passes the editor's Dep operations on to the grid, which holds all state.
#pragma once
#include "gui_actor_frame_prop.h"
#include "gui_actor_dispatch_grid.h"

class qvl_CGuiActorPropDispatch : public qvl_CGuiActorPropFrame {
public:
    void PropCreateWindow(wxWindow* parent, wxSizer* sizer) override;

    bool DepFlush() override;
    bool DepFinish() override;
    void DepSetOwn(qvl_CGuiInterfOwn* owner) override;
    void DepSetChunk(qvl_CUtilSnkChunk* chunk) override;
    bool DepJumpToInfo(qvl_CUtilStr info) override;

private:
    void ReadOwnKeys(qvl_CUtilSnkExtract& extract) override;

    qvl_CGuiActorDispatchDesc m_desc;
    // Owned by the parent window, which may destroy it while this component
    // is still held; watched, so that it then reads as absent.
    qvl_CUtilEye<qvl_CGuiActorDispatchGrid> m_grid;
};
