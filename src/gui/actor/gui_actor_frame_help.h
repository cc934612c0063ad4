// What the three property editors share in front of their own control: the
// help pair read from the description, and the help button and label built
// before the control. Each editor keeps its own sizer flags and border.
#pragma once
#include "quorvel/gui_interf.h"
#include "quorvel/util_snk.h"

class wxWindow;
class wxSizer;
class qvl_CGuiUtilHelpButton;

// Reads "help" into the pair and lets the environment prepare it; the pair
// keeps what it holds afterwards. A missing environment leaves it as read.
void qvl_GuiActorPropReadHelp(qvl_CUtilSnkExtract& extract, qvl_CGuiInterfEnv* env,
                              qvl_CUtilStr& helpText, qvl_CUtilStr& helpInfo);

// Builds the help button and the label as children of the parent and adds
// them to the sizer in that order, with proportion 0; the label shows the
// help text as its tooltip too. A label or help text too long to show is
// shown shortened and reported, with info as context. Answers the button,
// whose help the control's help key shows.
qvl_CGuiUtilHelpButton* qvl_GuiActorPropAddHelpAndLabel(
    wxWindow* parent, wxSizer* sizer, qvl_CGuiInterfEnv* env, const qvl_CUtilStr& helpText,
    const qvl_CUtilStr& helpInfo, const qvl_CUtilStr& label, const qvl_CUtilStr& info, int flags,
    int border);
