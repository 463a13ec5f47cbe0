#pragma once

#include <string>

#include "media/graph_error.h"

namespace media {

// The text of a DirectShow, COM or Win32 status, the one place that asks the platform for it:
// DirectShow's own text (AMGetErrorText), else the system's message table (FormatMessage),
// else the graph's standard text (StatusText). A platform text that only repeats the code's
// number says nothing and is passed over. At most 255 characters, without a line break at
// the end. Any thread.
std::string PlatformErrorText(HRESULT code);

// Raises EDirectShowException with the platform's text for a failing `code`; returns it
// otherwise.
HRESULT CheckPlatform(HRESULT code);

}  // namespace media
