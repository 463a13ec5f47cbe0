#pragma once

// The crash reporter's public face for the program: the reporter, its scope in main, the
// handler registry and the report object.
#include "crash/e_abort.h"
#include "crash/exception_handlers.h"
#include "crash/fatal_path.h"
#include "crash/me_exception.h"
#include "crash/reporter.h"
#include "crash/stored_settings.h"
