#include "gui_actor_fit.h"

#include <wx/sizer.h>

int32_t qvl_GuiActorFit::Bound(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& info,
                               int32_t fit) {
    if (fit >= 0 && fit <= kMaxFit) return fit;
    const qvl_CUtilStr args[] = {qvl_CUtilStrUtil::StrOfIntps(fit, 0, 0),
                                 qvl_CUtilStrUtil::StrOfIntps(kMaxFit, 0, 0)};
    if (fit < 0) {
        qvl_UtilMsgReport(handler, "gui/actor/fit_negative",
                          "The key \"fit\" holds [1]; a control cannot grow to fewer than 0 "
                          "rows, so it keeps its size.",
                          info, args, 1);
        return 0;
    }
    qvl_UtilMsgReport(handler, "gui/actor/fit_too_large",
                      "The key \"fit\" asks the control to grow to [1] rows; it grows to at "
                      "most [2].",
                      info, args, 2);
    return kMaxFit;
}

void qvl_GuiActorFit::Resize(wxWindow* control, const wxSize& size) {
    if (!control || control->GetMinSize() == size) return;
    control->SetMinSize(size);
    wxWindow* parent = control->GetParent();
    // The sizer keeps a minimum of its own for each item, taken when the
    // item was added.
    wxSizer* sizer = parent ? parent->GetSizer() : nullptr;
    if (sizer) sizer->SetItemMinSize(control, size);
    control->SetSize(size);
    if (!sizer) return;
    parent->Layout();
    // The virtual size of a scrolled panel follows its sizer only when asked;
    // for any other window it is not used.
    parent->FitInside();
}
