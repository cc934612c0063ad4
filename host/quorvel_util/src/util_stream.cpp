/*
 * Defines the stream's destructor out of line, with the default member cleanup.
 */
#include "quorvel/util_stream.h"

qvl_CUtilStream::~qvl_CUtilStream() = default;
