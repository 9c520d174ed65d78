#include "engine/core/process_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's runtime (its header is not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace engine {

ProcessMemory processMemory() {
  ProcessMemory m;
#if defined(__SANITIZE_ADDRESS__)
  // Under the address sanitizer its own allocator serves the heap; the C library's figures stay 0.
  m.heapInUse = __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  // Small blocks from the arenas plus the large ones mapped on their own.
  m.heapInUse = info.uordblks + info.hblkhd;
#endif
  // statm: total and resident size, in pages.
  std::ifstream statm("/proc/self/statm");
  uint64_t total = 0, resident = 0;
  if (statm >> total >> resident) m.residentSet = resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  return m;
}

}  // namespace engine
