#pragma once
// A fixed pool of worker threads that takes tasks from a shared queue in the order given.
#include <cstddef>
#include <functional>

namespace assetgen {

// Runs task(0) .. task(count - 1) on `threads` workers (at least one); returns when all are done.
// Tasks must not throw (jobs catch their own errors).
void runParallel(size_t count, unsigned threads, const std::function<void(size_t)>& task);

}  // namespace assetgen
