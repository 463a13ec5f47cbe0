#pragma once

#include "base/e_abort.h"

namespace crash {

// The silent exception: the crash reporter makes no report for it, nor for any exception
// derived from it, and calls no handler.
using EAbort = base::EAbort;

}  // namespace crash
