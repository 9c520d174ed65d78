#pragma once
// Background work for the two jobs that may not block a frame (HTTP downloads, zip extraction).
//
// WorkerPool runs jobs on its own threads. A job never touches the display tree or the app: it
// posts its result to the MainLoopQueue, which hands results to the main thread from a frame hook
// (the Input phase), in the order they were posted. So the app stays single-threaded.
//
// Lifetime: every job carries a TaskState shared with its TaskHandle. Cancelling sets a flag the
// job polls (a transfer aborts) and guarantees the completion is never called afterwards; the
// result, if it still arrives, is dropped. A service that owns a pool cancels its tasks and joins
// the pool in its destructor, so ending the runtime while work runs is safe.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

struct TaskState {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> delivered{false};
};

class TaskHandle {
 public:
  TaskHandle() = default;
  explicit TaskHandle(std::shared_ptr<TaskState> state) : state_(std::move(state)) {}
  // The completion will not be called; running work stops at its next check.
  void cancel() {
    if (state_) state_->cancelled = true;
  }
  // Started, and neither delivered nor cancelled yet.
  bool pending() const { return state_ && !state_->cancelled && !state_->delivered; }

 private:
  std::shared_ptr<TaskState> state_;
};

// Thread-safe mailbox; the queue service delivers what is in it. Workers hold it by shared_ptr, so
// posting stays safe even while the runtime is being torn down (nothing is delivered then).
class MainLoopInbox {
 public:
  void post(std::function<void()> fn);
  // Runs what was posted before the call, in order (main thread).
  void deliver();
  bool empty() const;

 private:
  mutable std::mutex mutex_;
  std::deque<std::function<void()>> items_;
};

class MainLoopQueue {
 public:
  explicit MainLoopQueue(Runtime& rt);
  ~MainLoopQueue();
  MainLoopQueue(const MainLoopQueue&) = delete;
  MainLoopQueue& operator=(const MainLoopQueue&) = delete;

  const std::shared_ptr<MainLoopInbox>& inbox() const { return inbox_; }
  void post(std::function<void()> fn) { inbox_->post(std::move(fn)); }

  // Posts done(result) for a task, to be called on the main thread unless the task was
  // cancelled by then.
  template <class Result>
  void complete(const std::shared_ptr<TaskState>& task, std::function<void(const Result&)> done,
                Result result) {
    completeVia(*inbox_, task, std::move(done), std::move(result));
  }
  template <class Result>
  static void completeVia(MainLoopInbox& inbox, const std::shared_ptr<TaskState>& task,
                          std::function<void(const Result&)> done, Result result) {
    inbox.post([task, done = std::move(done), result = std::move(result)] {
      if (task->cancelled || task->delivered) return;
      task->delivered = true;
      if (done) done(result);
    });
  }

 private:
  Runtime& rt_;
  std::shared_ptr<MainLoopInbox> inbox_ = std::make_shared<MainLoopInbox>();
  HookId hook_ = 0, probe_ = 0;
};

class WorkerPool {
 public:
  explicit WorkerPool(size_t threads);
  ~WorkerPool();  // shutdown()
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> job);
  // Stops taking jobs, drops those not started, and joins the threads (running jobs finish).
  void shutdown();
  // Jobs queued or running.
  size_t busy() const { return busy_.load(); }
  bool stopping() const { return stop_.load(); }

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::atomic<size_t> busy_{0};
  std::atomic<bool> stop_{false};
};

}  // namespace engine
