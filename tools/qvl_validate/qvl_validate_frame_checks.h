// The module frame's checks (see qvl_validate_frame_checks.cpp).
#pragma once
#include "qvl_validate_check.h"

namespace qvl_validate {

int CheckLoad(const Options& options, CheckLog& log);
int CheckExports(const Options& options, CheckLog& log);
int CheckEntrance(const Options& options, CheckLog& log);
int CheckReload(const Options& options, CheckLog& log);
int CheckIdents(const Options& options, CheckLog& log);

}  // namespace qvl_validate
