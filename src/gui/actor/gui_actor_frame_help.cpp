#include "gui_actor_frame_help.h"

#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>

#include "gui_actor_alloc.h"
#include "gui_actor_long_value.h"
#include "quorvel/gui_util.h"

void qvl_GuiActorPropReadHelp(qvl_CUtilSnkExtract& extract, qvl_CGuiInterfEnv* env,
                              qvl_CUtilStr& helpText, qvl_CUtilStr& helpInfo) {
    extract.ExtractStr(helpText, helpInfo, "help", true, "");
    if (env) env->EnvPrepareHelp(helpText, helpInfo);
}

namespace {

// Description texts are only shown, never written back: a long one is shown
// shortened (the toolkit would spend minutes laying it out) and reported.
void ReportIfTooLong(qvl_CGuiInterfEnv* env, const qvl_CUtilStr& text, const qvl_CUtilStr& info) {
    if (!qvl_GuiActorLongValue::IsTooLong(text)) return;
    qvl_GuiActorLongValue::ReportShortened(env ? env->EnvGetMsgHandler() : nullptr, text, info);
}

}  // namespace

qvl_CGuiUtilHelpButton* qvl_GuiActorPropAddHelpAndLabel(
    wxWindow* parent, wxSizer* sizer, qvl_CGuiInterfEnv* env, const qvl_CUtilStr& helpText,
    const qvl_CUtilStr& helpInfo, const qvl_CUtilStr& label, const qvl_CUtilStr& info, int flags,
    int border) {
    // The button shows its text as its tooltip and hands it to the
    // environment's help display: both get the shortened form.
    ReportIfTooLong(env, helpText, info);
    auto* help = new qvl_CGuiActorHooked<qvl_CGuiUtilHelpButton>(
        parent, env, qvl_GuiActorLongValue::ShortenedStr(helpText), helpInfo);
    sizer->Add(help, 0, flags, border);

    ReportIfTooLong(env, label, info);
    auto* text = new qvl_CGuiActorHooked<wxStaticText>(
        parent, wxID_ANY, qvl_GuiActorLongValue::Shortened(label), wxDefaultPosition, wxDefaultSize,
        0, wxStaticTextNameStr);
    sizer->Add(text, 0, flags, border);
    // The label is where the eye looks for what the property is: it carries
    // the button's text too. The window owns and deletes the tooltip.
    if (!help->GetHelpText().IsEmpty())
        text->SetToolTip(
            new qvl_CGuiActorHooked<wxToolTip>(qvl_GuiInterfWxStrOfEngStr(help->GetHelpText())));
    return help;
}
