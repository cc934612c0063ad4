/*
 * Holds the two steps the property editors share: reading the help strings during PropInit, and
 * later placing the help button and the label ahead of each editor's own control.
 */
#include "gui_actor_prop_help.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "gui_actor_alloc.h"
#include "quorvel/gui_util.h"

void qvl_GuiActorPropReadHelp(qvl_CUtilSnkExtract& extract, qvl_CGuiInterfEnv* env,
                              qvl_CUtilStr& helpText, qvl_CUtilStr& helpInfo) {
    extract.ExtractStr(helpText, helpInfo, "help", true, "");
    // The environment gets the strings before the caller uses them for the button; without one
    // they stay as extracted.
    if (env) env->EnvPrepareHelp(helpText, helpInfo);
}

void qvl_GuiActorPropAddHelpAndLabel(wxWindow* parent, wxSizer* sizer, qvl_CGuiInterfEnv* env,
                                     const qvl_CUtilStr& helpText, const qvl_CUtilStr& helpInfo,
                                     const qvl_CUtilStr& label, int flags, int border) {
    // The parent window owns both controls and deletes them, so no pointer is kept.
    auto* help = new qvl_CGuiActorHooked<qvl_CGuiUtilHelpButton>(parent, env, helpText, helpInfo);
    sizer->Add(help, 0, flags, border);

    auto* text = new qvl_CGuiActorHooked<wxStaticText>(parent, wxID_ANY,
                                                       qvl_GuiInterfWxStrOfEngStr(label),
                                                       wxDefaultPosition, wxDefaultSize, 0,
                                                       wxStaticTextNameStr);
    sizer->Add(text, 0, flags, border);
}
