/*
 * Keeps texts handed to controls within a limit counted in bytes, not characters. A value within
 * it is converted whole; a longer one is cut by CharBoundary and given an ellipsis, while
 * LeaveOutTooLong drops such values from an array altogether. The report functions change no
 * value, so shortening and reporting are separate calls for the caller to pair.
 */
#include "gui_actor_long_value.h"

#include <utility>

#include "quorvel/gui_interf.h"
#include "quorvel/util_str.h"

namespace qvl_GuiActorLongValue {

namespace {

// The longest prefix of at most limit bytes that does not end inside a
// UTF-8 sequence (continuation bytes are 10xxxxxx).
int32_t CharBoundary(const char* text, int32_t limit) {
    // text[end] is the first byte left out, so text must hold more than limit bytes, which
    // Shortened checks first. With limit 5 and a three-byte character at bytes 4 to 6, byte 5 is a
    // continuation byte and byte 4 is not: the answer is 4, and the character is dropped whole.
    int32_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

}  // namespace

wxString Shortened(const qvl_CUtilStr& value) { return Shortened(value, kShownLimit); }

wxString Shortened(const qvl_CUtilStr& value, int32_t limit) {
    if (!IsTooLong(value, limit)) return qvl_GuiInterfWxStrOfEngStr(value);
    const int32_t end = CharBoundary(value.GetText(), limit);
    return qvl_GuiInterfWxStrOfEngStr(qvl_CUtilStr(value.GetText(), end)) +
           wxString::FromUTF8("\xE2\x80\xA6");
}

qvl_CUtilStr ShortenedStr(const qvl_CUtilStr& value) {
    if (!IsTooLong(value)) return value;
    return qvl_GuiInterfEngStrOfWxStr(Shortened(value));
}

int32_t LeaveOutTooLong(qvl_CUtilArray<qvl_CUtilStr>& values, int32_t limit) {
    // One pass: each kept value moves down over the ones left out before it.
    const int32_t count = values.GetCount();
    qvl_CUtilStr* const data = values.GetData();
    int32_t write = 0;
    for (int32_t read = 0; read < count; ++read) {
        if (IsTooLong(data[read], limit)) continue;
        if (write != read) data[write] = std::move(data[read]);
        ++write;
    }
    // For a short, a long and a short value, the third moves to place 1 and write ends at 2, so
    // one moved-from element is removed at the tail and 1 is answered.
    if (write < count) values.RemoveAt(write, count - write);
    return count - write;
}

void ReportLeftOut(qvl_CUtilMsgHandler* handler, int32_t count, int32_t limit,
                   const qvl_CUtilStr& info) {
    const qvl_CUtilStr args[] = {qvl_CUtilStrUtil::StrOfIntps(count, 0, 0),
                                 qvl_CUtilStrUtil::StrOfIntps(limit, 0, 0)};
    qvl_UtilMsgReport(handler, "gui/actor/candidate_too_long",
                      "[1] candidate names longer than the [2] bytes a control shows are left out "
                      "of the choice; the resource file is not changed.",
                      info, args, 2);
}

void ReportShortened(qvl_CUtilMsgHandler* handler, const qvl_CUtilStr& value,
                     const qvl_CUtilStr& info) {
    const qvl_CUtilStr args[] = {qvl_CUtilStrUtil::StrOfIntps(value.GetLen(), 0, 0),
                                 qvl_CUtilStrUtil::StrOfIntps(kShownLimit, 0, 0)};
    qvl_UtilMsgReport(
        handler, "gui/actor/value_too_long",
        "A value of [1] bytes is longer than the [2] bytes a control shows; it is shown "
        "shortened, takes no edits and is kept as it is.",
        info, args, 2);
}

}  // namespace qvl_GuiActorLongValue
