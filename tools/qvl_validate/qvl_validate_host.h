// The validator's side of the host: the shared host doubles (a handler that
// keeps every report, an environment with a clipboard and resource files, an
// owner that counts what it is told) under the validator's names.
#pragma once
#include "host_doubles.h"

namespace qvl_validate {

using qvl_doubles::Env;
using qvl_doubles::Handler;
using qvl_doubles::Host;
using qvl_doubles::Owner;
using qvl_doubles::Report;
using qvl_doubles::Std;

}  // namespace qvl_validate
