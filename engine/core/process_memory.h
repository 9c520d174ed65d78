#pragma once
// The process's own memory figures, for developer readouts: the bytes the heap hands out right
// now and the resident set the operating system counts for the process.
#include <cstdint>

namespace engine {

struct ProcessMemory {
  uint64_t heapInUse = 0;    // bytes allocated from the heap and not yet freed
  uint64_t residentSet = 0;  // bytes of the process in physical memory (0 when it cannot be read)
};

ProcessMemory processMemory();

}  // namespace engine
