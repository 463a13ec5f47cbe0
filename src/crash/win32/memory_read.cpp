#include "crash/memory_read.h"

#include <windows.h>

#include <algorithm>

namespace crash {

// ReadProcessMemory of our own process fails instead of faulting where the memory is not
// readable; a range running off the end of readable memory is read page by page up to there.
std::size_t ReadOwnMemory(std::uintptr_t address, void* out, std::size_t size) {
  SIZE_T read = 0;
  if (ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(address), out, size,
                        &read)) {
    return read;
  }
  constexpr std::uintptr_t kPage = 4096;
  std::size_t done = 0;
  while (done < size) {
    const std::size_t chunk = std::min<std::size_t>(size - done, kPage - (address + done) % kPage);
    if (!ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(address + done),
                           static_cast<char*>(out) + done, chunk, &read) ||
        read != chunk) {
      break;
    }
    done += chunk;
  }
  return done;
}

}  // namespace crash
