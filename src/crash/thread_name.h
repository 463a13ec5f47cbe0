#pragma once

#include <thread>

namespace crash {

// Gives `thread` a name that debuggers, process listings and reports show. Best effort: a
// platform that refuses it leaves the thread unnamed. Any thread.
void NameThread(std::thread& thread, const char* name);

}  // namespace crash
