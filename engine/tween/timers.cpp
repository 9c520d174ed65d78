#include "engine/tween/timers.h"

#include <cstdlib>
#include <limits>

#include "engine/core/log.h"

namespace engine {
namespace {
// The clock is a product of whole frames and 1000/60; due times are sums of delays. Both carry
// rounding, so "due" allows a hair of slack rather than slipping an iteration to the next frame.
constexpr double kSlackMs = 1e-6;
constexpr double kNever = std::numeric_limits<double>::infinity();
}  // namespace

Timers::Timers(Runtime& rt) : rt_(rt) {
  frameHook_ = rt_.addFrameHook(FramePhase::Timers, [this](double now) { update(now); });
  probe_ = rt_.addActivityProbe([this] { return nextDue(); });
}

Timers::~Timers() {
  rt_.removeFrameHook(frameHook_);
  rt_.removeActivityProbe(probe_);
}

TimerHandle Timers::performWithDelay(double delayMs, TimerFn fn, int iterations) {
  const uint64_t id = ++nextId_;
  Timer t;
  t.delay = delayMs;
  t.due = rt_.now() + std::max(0.0, delayMs);
  t.iterations = iterations;
  t.fn = std::make_shared<TimerFn>(std::move(fn));
  timers_.emplace(id, std::move(t));
  return {id};
}

bool Timers::cancel(TimerHandle h) { return timers_.erase(h.id) > 0; }

bool Timers::pause(TimerHandle h) {
  auto it = timers_.find(h.id);
  if (it == timers_.end() || it->second.paused) return false;
  it->second.paused = true;
  it->second.remaining = std::max(0.0, it->second.due - rt_.now());
  return true;
}

bool Timers::resume(TimerHandle h) {
  auto it = timers_.find(h.id);
  if (it == timers_.end() || !it->second.paused) return false;
  it->second.paused = false;
  it->second.due = rt_.now() + it->second.remaining;
  return true;
}

void Timers::cancelAll() { timers_.clear(); }

bool Timers::isActive(TimerHandle h) const { return timers_.contains(h.id); }

bool Timers::isPaused(TimerHandle h) const {
  auto it = timers_.find(h.id);
  return it != timers_.end() && it->second.paused;
}

double Timers::nextDue() const {
  double due = kNever;
  for (const auto& [id, t] : timers_)
    if (!t.paused) due = std::min(due, t.due);
  return due;
}

void Timers::update(double now) {
  ++pass_;
  const uint64_t lastIdOfPass = nextId_;  // timers made by callbacks below wait for the next frame
  for (;;) {
    // The earliest due timer; the map's order breaks ties by creation.
    auto next = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end() && it->first <= lastIdOfPass; ++it) {
      const Timer& t = it->second;
      if (t.paused || t.due > now + kSlackMs || t.lastPass == pass_) continue;
      if (next == timers_.end() || t.due < next->second.due) next = it;
    }
    if (next == timers_.end()) return;

    // Count the iteration and move the timer on before calling, so the callback sees the timer
    // in its final state and may cancel, pause or replace it freely.
    Timer& t = next->second;
    TimerEvent ev{++t.fired, {next->first}, t.due};
    auto fn = t.fn;
    if (t.iterations > 0 && t.fired >= t.iterations) {
      timers_.erase(next);
    } else if (t.due + t.delay > t.due) {
      t.due += t.delay;
    } else {
      t.lastPass = pass_;  // zero (or vanishing) delay: once per frame
      t.due = now;
    }
    if (*fn) (*fn)(ev);
  }
}

Timers& timer() {
  Runtime* rt = Runtime::current();
  if (!rt) {
    logError("engine::timer() called with no runtime");
    std::abort();
  }
  return rt->service<Timers>();
}

}  // namespace engine
