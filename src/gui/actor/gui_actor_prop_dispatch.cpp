/*
 * Turns a description chunk into the settings of a table editor, and those settings into its
 * controls. PropInit has to run before PropCreateWindow, because the label, field path and row
 * count it extracts go into the controls' constructors. After that the Dep calls go straight to
 * the grid, through a watched pointer that is null until the grid is built and again once its
 * window is destroyed.
 */
#include "gui_actor_prop_dispatch.h"

#include <wx/sizer.h>

#include "gui_actor_dispatch_grid.h"
#include "gui_actor_prop_help.h"

namespace {
// Each of the three controls sits in the editor's sizer the same way.
constexpr int kSizerFlags = wxALL;
constexpr int kSizerBorder = 2;
}  // namespace

qvl_CGuiActorPropDispatch::qvl_CGuiActorPropDispatch() = default;
qvl_CGuiActorPropDispatch::~qvl_CGuiActorPropDispatch() = default;

void qvl_CGuiActorPropDispatch::PropInit(qvl_CGuiInterfEnv* env, qvl_CUtilSnkChunk* description) {
    m_env.Set(env);
    qvl_CUtilSnkExtract extract;
    // An environment gone early leaves the reports nowhere to go, which the
    // extractor accepts.
    extract.Assign(m_env ? m_env->EnvGetMsgHandler() : nullptr, description);
    m_descInfo = extract.GetInfo();
    qvl_GuiActorPropReadHelp(extract, m_env.Get(), m_helpText, m_helpInfo);
    m_label = extract.ExtractStr("label", true, "");
    m_fieldPath = extract.ExtractStr("field_path", true, "");
    m_rows = extract.ExtractInt("rows", false, 0);
    extract.CheckForUnknown();
}

void qvl_CGuiActorPropDispatch::PropCreateWindow(wxWindow* parent, wxSizer* sizer) {
    if (!parent || !sizer) return;  // nowhere to build the controls

    qvl_GuiActorPropAddHelpAndLabel(parent, sizer, m_env.Get(), m_helpText, m_helpInfo, m_label,
                                    m_descInfo, kSizerFlags, kSizerBorder);

    auto* grid = new qvl_CGuiActorDispatchGrid(parent, m_env.Get(), m_descInfo, m_fieldPath, m_rows);
    m_grid.Set(grid);
    sizer->Add(grid, 0, kSizerFlags, kSizerBorder);
}

// Without a grid there is no edit to hold back, so flush and finish answer true, while a jump
// answers false because it has no target.
bool qvl_CGuiActorPropDispatch::DepFlush() { return m_grid ? m_grid->DepFlush() : true; }

bool qvl_CGuiActorPropDispatch::DepFinish() { return m_grid ? m_grid->DepFinish() : true; }

// Nothing is stored here: an owner or chunk set while there is no grid is dropped, so both have to
// be set after PropCreateWindow.
void qvl_CGuiActorPropDispatch::DepSetOwn(qvl_CGuiInterfOwn* owner) {
    if (m_grid) m_grid->DepSetOwn(owner);
}

void qvl_CGuiActorPropDispatch::DepSetChunk(qvl_CUtilSnkChunk* chunk) {
    if (m_grid) m_grid->DepSetChunk(chunk);
}

bool qvl_CGuiActorPropDispatch::DepJumpToInfo(qvl_CUtilStr info) {
    return m_grid ? m_grid->DepJumpToInfo(info) : false;
}
