/*
 * Carries work to worker threads and results back to the main thread: WorkerPool threads take jobs
 * off a locked queue, and MainLoopInbox holds callbacks until a frame hook runs them. Neither
 * keeps its mutex locked while running a job or callback, so these may add more work themselves.
 */
#include "engine/files/background.h"

#include <limits>

namespace engine {

void MainLoopInbox::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  items_.push_back(std::move(fn));
}

void MainLoopInbox::deliver() {
  // Only what was there at the start: a completion that starts new work sees its result on a
  // later frame. Items are popped one at a time so a callback may post safely.
  size_t count;
  {
    std::lock_guard lock(mutex_);
    count = items_.size();
  }
  for (size_t i = 0; i < count; ++i) {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (items_.empty()) return;
      fn = std::move(items_.front());
      items_.pop_front();
    }
    fn();
  }
}

bool MainLoopInbox::empty() const {
  std::lock_guard lock(mutex_);
  return items_.empty();
}

MainLoopQueue::MainLoopQueue(Runtime& rt) : rt_(rt) {
  hook_ = rt_.addFrameHook(FramePhase::Input, [inbox = inbox_](double) { inbox->deliver(); });
  probe_ = rt_.addActivityProbe([inbox = inbox_] {
    return inbox->empty() ? std::numeric_limits<double>::infinity() : 0.0;
  });
}

MainLoopQueue::~MainLoopQueue() {
  rt_.removeFrameHook(hook_);
  rt_.removeActivityProbe(probe_);
}

WorkerPool::WorkerPool(size_t threads) {
  for (size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::submit(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    // After shutdown() a job is dropped silently and not counted.
    if (stop_) return;
    jobs_.push_back(std::move(job));
    ++busy_;
  }
  wake_.notify_one();
}

void WorkerPool::shutdown() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a worker about to wait cannot miss the wake-up.
    stop_ = true;
    // Queued jobs were counted on submit. With 1 running and 3 queued, busy_ goes from 4 to 1, and
    // the worker takes off the last one.
    busy_ -= jobs_.size();
    jobs_.clear();
  }
  wake_.notify_all();
  for (auto& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
    --busy_;
  }
}

}  // namespace engine
