// Message records: what the host's calls report and what array misuse throws.
#pragma once
#include "quorvel/util_str.h"
#include "quorvel/util_array.h"

// A report or error: an id, a text with placeholders [1], [2], ... and infos.
// The first info is the context (where the problem lies); info k after it
// fills the placeholder [k].
class QVL_API qvl_CUtilMsg {
public:
    qvl_CUtilMsg();
    qvl_CUtilMsg(const char* id, const char* text);
    qvl_CUtilMsg(const qvl_CUtilMsg& other);
    qvl_CUtilMsg& operator=(const qvl_CUtilMsg& other);
    virtual ~qvl_CUtilMsg();

    void AddInfo(const char* info);
    void AddInfo(const qvl_CUtilStr& info);

    qvl_CUtilStr m_id;
    qvl_CUtilStr m_text;
    qvl_CUtilArray<qvl_CUtilStr> m_infos;
};

// Receives the reports of the host's calls.
class QVL_API qvl_CUtilMsgHandler {
public:
    virtual ~qvl_CUtilMsgHandler();
    virtual void MsgReport(const qvl_CUtilMsg& msg) = 0;
};

// A handler that drops every report.
class QVL_API qvl_CUtilMsgHandlerNull : public qvl_CUtilMsgHandler {
public:
    void MsgReport(const qvl_CUtilMsg& msg) override;
};

// The record's text with each [k] replaced by the info k after the first;
// placeholders without an info stay as they stand.
QVL_API qvl_CUtilStr qvl_UtilMsgRender(const qvl_CUtilMsg& msg);

// Builds a report from a context info and up to four placeholder values and
// hands it to handler (null: dropped).
QVL_API void qvl_UtilMsgReport(qvl_CUtilMsgHandler* handler, const char* id, const char* text,
                               const qvl_CUtilStr& context, const qvl_CUtilStr* args = nullptr,
                               int argCount = 0);

// Thrown by a checked array operation given an index outside the array.
class QVL_API qvl_CUtilArrayOutOfRange : public qvl_CUtilMsg {
public:
    ~qvl_CUtilArrayOutOfRange() override;
};

// Thrown when an array operation is given the array itself as parameter.
class QVL_API qvl_CUtilArrayParamIsSelf : public qvl_CUtilMsg {
public:
    ~qvl_CUtilArrayParamIsSelf() override;
};

[[noreturn]] inline void qvl_UtilArrayRaiseOutOfRange(const char* op, int32_t count,
                                                      int32_t index) {
    qvl_CUtilArrayOutOfRange err;
    err.m_id = "util/cont/util_array.idx_out_of_range";
    err.m_text =
        "Array of element type \"[1]\". Function \"[2]\". Containing [3] elements. Index [4] is "
        "out of range.";
    err.AddInfo("");
    err.AddInfo("?");
    err.AddInfo(op);
    err.AddInfo(qvl_CUtilStrUtil::StrOfIntps(count, 0, 0));
    err.AddInfo(qvl_CUtilStrUtil::StrOfIntps(index, 0, 0));
    throw err;
}

[[noreturn]] inline void qvl_UtilArrayRaiseParamIsSelf(const char* op, int32_t count) {
    qvl_CUtilArrayParamIsSelf err;
    err.m_id = "util/cont/util_array.param_is_self";
    err.m_text =
        "Array of element type \"[1]\". Function \"[2]\". Containing [3] elements. Parameter is "
        "the array itself.";
    err.AddInfo("");
    err.AddInfo("?");
    err.AddInfo(op);
    err.AddInfo(qvl_CUtilStrUtil::StrOfIntps(count, 0, 0));
    throw err;
}
