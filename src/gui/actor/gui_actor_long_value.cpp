#include "gui_actor_long_value.h"

#include "quorvel/gui_interf.h"
#include "quorvel/util_str.h"

namespace qvl_GuiActorLongValue {

namespace {

// The longest prefix of at most limit bytes that does not end inside a
// UTF-8 sequence (continuation bytes are 10xxxxxx).
int32_t CharBoundary(const char* text, int32_t limit) {
    int32_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

}  // namespace

wxString Shortened(const qvl_CUtilStr& value) {
    if (!IsTooLong(value)) return qvl_GuiInterfWxStrOfEngStr(value);
    const int32_t end = CharBoundary(value.GetText(), kShownLimit);
    return qvl_GuiInterfWxStrOfEngStr(qvl_CUtilStr(value.GetText(), end)) + wxString::FromUTF8("\xE2\x80\xA6");
}

void ReportShortened(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& value,
                     const qvl_CUtilStr& info) {
    const qvl_CUtilStr args[] = {qvl_CUtilStrUtil::StrOfIntps(value.GetLen(), 0, 0),
                                 qvl_CUtilStrUtil::StrOfIntps(kShownLimit, 0, 0)};
    qvl_UtilMsgReport(handler, "gui/actor/value_too_long",
                      "A value of [1] bytes is longer than the [2] bytes a control shows; it is shown "
                      "shortened, takes no edits and is kept as it is.",
                      info, args, 2);
}

}  // namespace qvl_GuiActorLongValue
