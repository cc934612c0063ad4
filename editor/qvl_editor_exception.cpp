/*
 * Rethrows a captured exception inside a try block, because an exception_ptr reveals its type only
 * to a catch clause, and sends the handler one report.
 */
#include "qvl_editor_exception.h"

#include <stdexcept>

void qvl_EditorReportException(qvl_CUtilMsgHandler* handler, std::exception_ptr error) {
    // Must come before the rethrow: std::rethrow_exception on a null pointer is undefined.
    if (!handler || !error) return;
    try {
        std::rethrow_exception(error);
    } catch (const qvl_CUtilMsg& msg) {
        handler->MsgReport(msg);
    } catch (const std::exception& e) {
        const qvl_CUtilStr args[] = {qvl_CUtilStr(e.what())};
        qvl_UtilMsgReport(handler, "editor/exception", "An operation failed and was abandoned: [1]",
                          qvl_CUtilStr(), args, 1);
    } catch (...) {
        qvl_UtilMsgReport(handler, "editor/exception",
                          "An operation failed with an unknown error and was abandoned.",
                          qvl_CUtilStr());
    }
}
