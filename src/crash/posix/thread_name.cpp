#include "crash/thread_name.h"

#include <pthread.h>

namespace crash {

// Linux keeps at most 15 characters of a thread's name.
void NameThread(std::thread& thread, const char* name) {
  pthread_setname_np(thread.native_handle(), name);
}

}  // namespace crash
