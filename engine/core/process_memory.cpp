#include "engine/core/process_memory.h"

#include <malloc.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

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
  // status: "VmRSS:   1234 kB" and its neighbours, one a line.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    std::istringstream in(line);
    std::string name;
    uint64_t kb = 0;
    if (!(in >> name >> kb)) continue;
    if (name == "VmRSS:") m.residentSet = kb * 1024;
    else if (name == "VmHWM:") m.peakResidentSet = kb * 1024;
    else if (name == "RssAnon:") m.residentAnonymous = kb * 1024;
    else if (name == "RssFile:") m.residentFile = kb * 1024;
  }
  return m;
}

double processCpuMs() {
  struct rusage use {};
  if (getrusage(RUSAGE_SELF, &use) != 0) return 0;
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_usec / 1000.0; };
  return ms(use.ru_utime) + ms(use.ru_stime);
}

std::optional<double> processAgeMs() {
  // Field 22 of stat is the start in clock ticks since boot; the name (field 2) is in parentheses
  // and may hold spaces, so count from its closing parenthesis.
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream in(text.substr(close + 1));
  std::string field;
  for (int i = 3; i < 22 && in >> field; ++i) {
  }
  unsigned long long startTicks = 0;
  if (!(in >> startTicks)) return std::nullopt;
  const long ticksPerSecond = sysconf(_SC_CLK_TCK);
  struct timespec now {};
  if (ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
  const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + now.tv_nsec / 1e6;
  return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(ticksPerSecond);
}

}  // namespace engine
