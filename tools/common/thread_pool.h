#pragma once
// Runs independent tasks on a fixed number of worker threads.
#include <cstddef>
#include <functional>

namespace contenttools {

// Runs task(0) .. task(count - 1) on `threads` workers (at least one; the caller is one of them)
// and returns when all are done. Tasks must not throw: each catches and records its own errors.
void runParallel(size_t count, unsigned threads, const std::function<void(size_t)>& task);

}  // namespace contenttools
