#pragma once
// The process's own figures, for developer readouts and the run figures: the bytes the heap hands
// out right now, the resident set the operating system counts for the process (split into
// anonymous pages, which are the heap, stacks and driver buffers, and pages of mapped files,
// which are mostly the code of the libraries), its peak, and the CPU time used so far.
#include <cstdint>
#include <optional>

namespace engine {

struct ProcessMemory {
  uint64_t heapInUse = 0;          // bytes allocated from the heap and not yet freed
  uint64_t residentSet = 0;        // bytes of the process in physical memory (0 when it cannot be read)
  uint64_t peakResidentSet = 0;    // the largest resident set so far (0 when it cannot be read)
  uint64_t residentAnonymous = 0;  // the part of the resident set not backed by a file
  uint64_t residentFile = 0;       // the part backed by mapped files (code, fonts, mapped pictures)
};

ProcessMemory processMemory();

// CPU time of the whole process (every thread) in ms, user and system together.
double processCpuMs();

// Ms since the kernel started this process (its start is counted in ticks of 10 ms); nullopt when
// it cannot be read.
std::optional<double> processAgeMs();

}  // namespace engine
