/*
 * Connects a property's description to its dispatch grid: the keys are read into m_desc first,
 * PropCreateWindow then hands that to a new grid, and later Dep calls reach the grid only while
 * m_grid still finds it.
 */
#include "gui_actor_dispatch_prop.h"

#include <wx/sizer.h>

#include "gui_actor_fit.h"

qvl_CGuiActorDispatchDesc qvl_CGuiActorDispatchDesc::Read(qvl_CUtilSnkExtract& extract,
                                                          const qvl_CUtilStr& info) {
    // Braced: the keys are read in the order written.
    return {{info, extract.ExtractStr("field_path", true, "")},
            extract.ExtractInt("rows", false, 0),
            extract.ExtractBool("mark_unknown", false, false),
            extract.ExtractBool("reorder", false, false),
            extract.ExtractInt("fit", false, 0)};
}

void qvl_CGuiActorPropDispatch::ReadOwnKeys(qvl_CUtilSnkExtract& extract) {
    m_desc = qvl_CGuiActorDispatchDesc::Read(extract, m_info);
    // Done before the grid gets m_desc: a fit of 250 is reported and becomes 100, -3 is reported
    // and becomes 0.
    m_desc.fit = qvl_GuiActorFit::Bound(Handler(), m_info, m_desc.fit);
}

void qvl_CGuiActorPropDispatch::PropCreateWindow(wxWindow* parent, wxSizer* sizer) {
    if (!parent || !sizer) return;  // nowhere to build the controls

    qvl_CGuiUtilHelpButton* help = AddHelpAndLabel(parent, sizer);
    auto* grid = new qvl_CGuiActorDispatchGrid(parent, m_env.Get(), m_desc);
    m_grid.Set(grid);
    // Lets F1 in the grid show this button's help.
    grid->SetHelpButton(help);
    AddControl(sizer, grid);
}

// Without a grid there are no edits to hold back, so the answer is true.
bool qvl_CGuiActorPropDispatch::DepFlush() { return m_grid ? m_grid->DepFlush() : true; }

bool qvl_CGuiActorPropDispatch::DepFinish() { return m_grid ? m_grid->DepFinish() : true; }

void qvl_CGuiActorPropDispatch::DepSetOwn(qvl_CGuiInterfOwn* owner) {
    // An owner passed while no grid exists is not remembered, so this must follow
    // PropCreateWindow.
    if (m_grid) m_grid->DepSetOwn(owner);
}

void qvl_CGuiActorPropDispatch::DepSetChunk(qvl_CUtilSnkChunk* chunk) {
    if (m_grid) m_grid->DepSetChunk(chunk);
}

bool qvl_CGuiActorPropDispatch::DepJumpToInfo(qvl_CUtilStr info) {
    return m_grid ? m_grid->DepJumpToInfo(info) : false;
}
