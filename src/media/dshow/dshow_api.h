#pragma once

// Win32 and DirectShow's declarations for the graph on DirectShow. The neutral media headers
// that declare the platform's status and event codes as constants of their own (S_OK, E_FAIL,
// VFW_E_CANNOT_RENDER, EC_COMPLETE, ...), or name them in their declarations, come first: the
// platform's headers define the same names as macros, which would otherwise rewrite those
// declarations. Include this before any
// other header in every file of this folder.
#include "media/graph_error.h"
#include "media/graph_protocol.h"
#include "media/opening_outcome.h"

#include <dshow.h>
#include <windows.h>
