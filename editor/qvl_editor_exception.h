// Turning an exception that escaped a component into a report, so that the
// editor can show it and go on.
#pragma once
#include <exception>

#include "quorvel/util_msg.h"

// Reports error through handler: a host message record as it is, anything
// else as a report naming what is known of it.
void qvl_EditorReportException(qvl_CUtilMsgHandler* handler, std::exception_ptr error);
