/// @file
/// Message records: what the host's calls report and what array misuse throws.
///
/// Reports reach the host through a qvl_CUtilMsgHandler that the host
/// implements; the module takes it from qvl_CGuiInterfEnv::EnvGetMsgHandler
/// for each call. Reports are made on the GUI thread, during the call.
#pragma once
#include "quorvel/util_str.h"
#include "quorvel/util_array.h"

/// A report or error: an id, a text with placeholders [1], [2], ... and infos.
/// The first info is the context (where the problem lies); info k after it
/// fills the placeholder [k].
///
/// Passed to qvl_CUtilMsgHandler::MsgReport by constant reference, valid for
/// that call only: a handler copies what it keeps.
class QVL_API qvl_CUtilMsg {
public:
    /// No id, no text, no infos.
    qvl_CUtilMsg();
    /// With id (a stable key such as "util/snk/extract.missing_key") and text.
    qvl_CUtilMsg(const char* id, const char* text);
    /// A copy (the strings are shared).
    qvl_CUtilMsg(const qvl_CUtilMsg& other);
    /// Becomes a copy of other.
    qvl_CUtilMsg& operator=(const qvl_CUtilMsg& other);
    /// Virtual: records are also thrown as derived types.
    virtual ~qvl_CUtilMsg();

    /// Appends an info: the context first, then the placeholders' values.
    void AddInfo(const char* info);
    /// Appends an info (shared).
    void AddInfo(const qvl_CUtilStr& info);

    qvl_CUtilStr m_id;                     ///< stable key of the kind of report
    qvl_CUtilStr m_text;                   ///< English text with placeholders [1], [2], ...
    qvl_CUtilArray<qvl_CUtilStr> m_infos;  ///< the context (FILE:LINE:COLUMN or ""), then values
};

/// Receives the reports of the host's calls.
///
/// Implemented by the host; answered by qvl_CGuiInterfEnv::EnvGetMsgHandler
/// and passed to qvl_CCompModuleCover::CoverCreateSuppl and
/// qvl_CCompSuppl::SupplCreate. Nobody takes ownership of it: the host keeps it
/// alive at least as long as its environment answers it.
class QVL_API qvl_CUtilMsgHandler {
public:
    /// Virtual, for the host's handlers.
    virtual ~qvl_CUtilMsgHandler();
    /// One report, during the call that found the problem (on the GUI
    /// thread). Show it, log it or keep a copy. It must not call back into
    /// the component that reports, and should not throw: an exception would
    /// pass through the module's call unchanged and leave it half done.
    virtual void MsgReport(const qvl_CUtilMsg& msg) = 0;
};

/// A handler that drops every report.
class QVL_API qvl_CUtilMsgHandlerNull : public qvl_CUtilMsgHandler {
public:
    /// Drops msg.
    void MsgReport(const qvl_CUtilMsg& msg) override;
};

/// The record's text with each [k] replaced by the info k after the first;
/// placeholders without an info stay as they stand.
QVL_API qvl_CUtilStr qvl_UtilMsgRender(const qvl_CUtilMsg& msg);

/// Builds a report from a context info and up to four placeholder values and
/// hands it to handler (null: dropped). args: argCount values for [1], [2], ...
QVL_API void qvl_UtilMsgReport(qvl_CUtilMsgHandler* handler, const char* id, const char* text,
                               const qvl_CUtilStr& context, const qvl_CUtilStr* args = nullptr,
                               int argCount = 0);

/// Thrown by a checked array operation given an index outside the array.
/// Passes through the module unchanged to whoever called it.
class QVL_API qvl_CUtilArrayOutOfRange : public qvl_CUtilMsg {
public:
    /// Virtual through qvl_CUtilMsg.
    ~qvl_CUtilArrayOutOfRange() override;
};

/// Thrown when an array operation is given the array itself as parameter.
class QVL_API qvl_CUtilArrayParamIsSelf : public qvl_CUtilMsg {
public:
    /// Virtual through qvl_CUtilMsg.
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
