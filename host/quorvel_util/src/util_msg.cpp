/*
 * Builds numbered messages, hands them to a handler and renders them as text. Info 0 is the
 * context and the arguments follow from 1, which is why the placeholders in a text count from
 * "[1]".
 */
#include "quorvel/util_msg.h"

#include <string>

qvl_CUtilMsg::qvl_CUtilMsg() = default;
qvl_CUtilMsg::qvl_CUtilMsg(const char* id, const char* text) : m_id(id), m_text(text) {}
qvl_CUtilMsg::qvl_CUtilMsg(const qvl_CUtilMsg& other) = default;
qvl_CUtilMsg& qvl_CUtilMsg::operator=(const qvl_CUtilMsg& other) = default;
qvl_CUtilMsg::~qvl_CUtilMsg() = default;

void qvl_CUtilMsg::AddInfo(const char* info) { m_infos.InsertBack(qvl_CUtilStr(info)); }
void qvl_CUtilMsg::AddInfo(const qvl_CUtilStr& info) { m_infos.InsertBack(info); }

qvl_CUtilMsgHandler::~qvl_CUtilMsgHandler() = default;
void qvl_CUtilMsgHandlerNull::MsgReport(const qvl_CUtilMsg&) {}

qvl_CUtilArrayOutOfRange::~qvl_CUtilArrayOutOfRange() = default;
qvl_CUtilArrayParamIsSelf::~qvl_CUtilArrayParamIsSelf() = default;

qvl_CUtilStr qvl_UtilMsgRender(const qvl_CUtilMsg& msg) {
    const char* text = msg.m_text.GetText();
    std::string out;
    out.reserve(std::size_t(msg.m_text.GetLen()) + 32);
    for (const char* p = text; *p;) {
        if (*p == '[') {
            const char* q = p + 1;
            // The bound on k stops long digit runs before they overflow; such a run then fails the
            // ']' test and stays as written. With infos {context, "a.txt"}, "[1]" becomes "a.txt",
            // while "[0]" and "[2]" are copied unchanged.
            int k = 0;
            while (*q >= '0' && *q <= '9' && k < 100000) k = k * 10 + (*q++ - '0');
            if (*q == ']' && q > p + 1 && k >= 1 && k < msg.m_infos.GetCount()) {
                const qvl_CUtilStr& info = msg.m_infos.RefAt(k);
                out.append(info.GetText(), std::size_t(info.GetLen()));
                p = q + 1;
                continue;
            }
        }
        out.push_back(*p++);
    }
    return qvl_CUtilStr(out.data(), out.size());
}

void qvl_UtilMsgReport(qvl_CUtilMsgHandler* handler, const char* id, const char* text,
                       const qvl_CUtilStr& context, const qvl_CUtilStr* args, int argCount) {
    if (!handler) return;
    // The message lives only for this call, so a handler must copy whatever it wants to keep.
    qvl_CUtilMsg msg(id, text);
    msg.AddInfo(context);
    for (int i = 0; i < argCount; ++i) msg.AddInfo(args[i]);
    handler->MsgReport(msg);
}
