#include "crash/memory_read.h"

#include <sys/uio.h>
#include <unistd.h>

namespace crash {

// The kernel copies for us and answers EFAULT where our own access would fault; it stops at
// the first unreadable page, so a range running off the end of a mapping gives its start.
std::size_t ReadOwnMemory(std::uintptr_t address, void* out, std::size_t size) {
  iovec local{out, size};
  iovec remote{reinterpret_cast<void*>(address), size};
  const ssize_t read = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
  return read > 0 ? static_cast<std::size_t>(read) : 0;
}

}  // namespace crash
