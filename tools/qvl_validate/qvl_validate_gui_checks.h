// The checks that give components windows (each needs an X display).
#pragma once
#include "qvl_validate_check.h"

namespace qvl_validate {

int CheckLifecycle(const Options& options, CheckLog& log);
int CheckDescriptions(const Options& options, CheckLog& log);
int CheckModelObj(const Options& options, CheckLog& log);
int CheckModelObjArray(const Options& options, CheckLog& log);
int CheckModelDispatch(const Options& options, CheckLog& log);

}  // namespace qvl_validate
