/*
 * Hands out the Windows path rules as this platform's PathRule.
 */
#include "base/path_rule.h"

namespace base {

const PathRule& PlatformPaths() { return kWindowsPaths; }

}  // namespace base
