/*
 * Moves display object properties, or just waits, by stepping a list of records once per frame.
 * New records are appended with rising ids, so the list stays sorted, and a handle is found by
 * binary search. Each pass starts the records whose delay is over, writes eased values and
 * finishes those whose time is up. Ending a record only flags it; the flagged ones are erased
 * later, when no pass or cancel is running. A probe reports to the runtime when the next work
 * falls due.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "engine/core/log.h"

namespace engine {
namespace {
// Frame times are multiples of 1000/60 and carry rounding; a tween due "now" must not slip a frame.
constexpr double kSlackMs = 1e-6;
constexpr double kNever = std::numeric_limits<double>::infinity();

// Keeps ended records in place while a pass or a cancel walks the list.
struct BusyGuard {
  // A count, not a flag, because a cancel made from a tween callback nests inside the pass: depth
  // goes 1, 2, back to 1, and the inner cancel then sees it nonzero and skips compact().
  int& depth;
  explicit BusyGuard(int& d) : depth(d) { ++depth; }
  ~BusyGuard() { --depth; }
};
}  // namespace

Tweens::Tweens(Runtime& rt) : rt_(rt) {
  frameHook_ = rt_.addFrameHook(FramePhase::Tweens, [this](double now) { update(now); });
  probe_ = rt_.addActivityProbe([this] { return nextDue(); });
}

Tweens::~Tweens() {
  rt_.removeFrameHook(frameHook_);
  rt_.removeActivityProbe(probe_);
}

TweenHandle Tweens::to(const DisplayObjectPtr& target, TweenProps props, TweenParams params) {
  return add(target, std::move(props), std::move(params), false);
}

TweenHandle Tweens::from(const DisplayObjectPtr& target, TweenProps props, TweenParams params) {
  return add(target, std::move(props), std::move(params), true);
}

TweenHandle Tweens::wait(double ms, TweenCallback onComplete, std::string tag) {
  TweenParams p;
  p.time = ms;
  p.onComplete = std::move(onComplete);
  p.tag = std::move(tag);
  return add(nullptr, {}, std::move(p), false);
}

TweenHandle Tweens::add(const DisplayObjectPtr& target, TweenProps props, TweenParams params, bool reverse) {
  auto t = std::make_unique<Tween>();
  t->id = ++nextId_;
  t->target = target;
  t->hasTarget = target != nullptr;
  t->reverse = reverse;
  // Without a target the properties are dropped, which leaves a plain wait.
  if (t->hasTarget)
    for (auto& [name, value] : props) t->props.push_back({std::move(name), value, 0, 0});
  // Read the delay before params is moved from below. A negative delay counts as 0.
  t->startAt = rt_.now() + std::max(0.0, params.delay);
  t->params = std::move(params);
  const TweenHandle h{t->id};
  // Erasing during a pass would shift the indexes update() is counting through, so a busy list
  // only grows.
  if (busy_ == 0) compact();
  tweens_.push_back(std::move(t));
  return h;
}

bool Tweens::targetGone(const Tween& t) {
  // A wait never had a target, so it can't lose one; an empty reference alone would not tell the
  // two apart.
  if (!t.hasTarget) return false;
  auto obj = t.target.lock();
  return !obj || obj->isRemoved();
}

Tweens::Tween* Tweens::find(TweenHandle h) {
  return const_cast<Tween*>(static_cast<const Tweens*>(this)->find(h));
}

// Relies on ascending ids: add() appends and compact() keeps the order. An ended record may still
// be in the list and counts as not found. Ids start at 1, so a default handle matches nothing.
const Tweens::Tween* Tweens::find(TweenHandle h) const {
  auto it = std::lower_bound(tweens_.begin(), tweens_.end(), h.id,
                             [](const std::unique_ptr<Tween>& t, uint64_t id) { return t->id < id; });
  if (it == tweens_.end() || (*it)->id != h.id || (*it)->ended) return nullptr;
  return it->get();
}

void Tweens::compact() {
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return t->ended; });
}

void Tweens::update(double now) {
  {
    BusyGuard guard(busy_);
    const size_t count = tweens_.size();  // tweens added by callbacks wait for the next frame
    for (size_t i = 0; i < count; ++i) {
      Tween* t = tweens_[i].get();
      if (t->ended || t->paused) continue;
      if (targetGone(*t)) {
        t->ended = true;
        continue;
      }
      if (now + kSlackMs < t->startAt) continue;

      if (!t->started) {
        t->started = true;
        // Moved into a local, so the callback runs at most once and stays alive during its own
        // call. It may cancel this tween or remove the target, hence the repeated checks after it.
        if (auto cb = std::move(t->params.onStart)) cb();
        if (t->ended) continue;
        if (targetGone(*t)) {
          t->ended = true;
          continue;
        }
        if (auto obj = t->target.lock()) {
          std::erase_if(t->props, [&](Prop& p) {
            const auto current = obj->getNumber(p.name);
            if (!current) {
              logDebug("tween: ", p.name, " is not a property of this object");
              return true;
            }
            // With a current value of 1 and a given 0, to() runs 1 to 0 and from() runs 0 to 1.
            p.start = t->reverse ? p.given : *current;
            p.end = t->reverse ? *current : p.given;
            return false;
          });
        }
        if (t->paused) continue;  // onStart paused it: hold at the start
      }

      const double elapsed = now - t->startAt;
      // With time 0 this holds as soon as the delay is over, so the division by time below is
      // skipped. Otherwise, at 75 ms of 300 a linear move from 0 to 400 writes 0 + 400 * 0.25 =
      // 100.
      const bool done = elapsed + kSlackMs >= t->params.time;
      if (auto obj = t->target.lock(); obj && !t->props.empty()) {
        const double e = done ? 1.0 : t->params.easing(std::clamp(elapsed / t->params.time, 0.0, 1.0));
        for (const Prop& p : t->props)
          obj->setNumber(p.name, done ? p.end : static_cast<float>(p.start + (p.end - p.start) * e));
      }
      if (done) {
        // Flagged before onComplete, so inside the callback isActive() is false and cancel() finds
        // nothing.
        t->ended = true;
        if (auto cb = std::move(t->params.onComplete)) cb();
      }
    }
  }
  if (busy_ == 0) compact();
}

TweenCallback Tweens::endCancelled(Tween& t) {
  if (t.ended) return {};
  t.ended = true;
  if (targetGone(t)) return {};
  return std::move(t.params.onCancel);
}

template <class Pred>
void Tweens::cancelWhere(Pred pred) {
  {
    BusyGuard guard(busy_);
    // End them all first, then run their onCancel in creation order: a callback sees every
    // tween of this cancel already ended, and what it adds is not cancelled.
    std::vector<TweenCallback> callbacks;
    // No callback runs inside this loop, so the list can't grow under the iterator.
    for (auto& t : tweens_)
      if (!t->ended && pred(*t))
        if (auto cb = endCancelled(*t)) callbacks.push_back(std::move(cb));
    for (auto& cb : callbacks) cb();
  }
  if (busy_ == 0) compact();
}

// A tween whose target is gone but which no pass has ended yet still returns true here, though its
// onCancel does not run.
bool Tweens::cancel(TweenHandle h) {
  if (!find(h)) return false;
  cancelWhere([id = h.id](const Tween& t) { return t.id == id; });
  return true;
}

void Tweens::cancelAll() {
  cancelWhere([](const Tween&) { return true; });
}

void Tweens::cancelAllOf(const DisplayObject* target) {
  if (!target) return;
  // A freed target locks to null, which can't equal the non-null pointer asked for.
  cancelWhere([target](const Tween& t) { return t.hasTarget && t.target.lock().get() == target; });
}

void Tweens::cancelTag(std::string_view tag) {
  cancelWhere([tag](const Tween& t) { return t.params.tag == tag; });
}

bool Tweens::pause(TweenHandle h) {
  Tween* t = find(h);
  if (!t || t->paused) return false;
  t->paused = true;
  t->pausedAt = rt_.now();
  return true;
}

bool Tweens::resume(TweenHandle h) {
  Tween* t = find(h);
  if (!t || !t->paused) return false;
  t->paused = false;
  // Shifting the start by the length of the pause keeps the elapsed time: started at 1000, paused
  // at 1100 and resumed at 1600, it now starts at 1500 and is still 100 ms in.
  t->startAt += rt_.now() - t->pausedAt;
  return true;
}

void Tweens::pauseAll() {
  // pause() refuses tweens that are already paused, so their original pausedAt survives.
  for (auto& t : tweens_) pause({t->id});
}

void Tweens::resumeAll() {
  for (auto& t : tweens_) resume({t->id});
}

void Tweens::pauseTag(std::string_view tag) {
  for (auto& t : tweens_)
    if (t->params.tag == tag) pause({t->id});
}

void Tweens::resumeTag(std::string_view tag) {
  for (auto& t : tweens_)
    if (t->params.tag == tag) resume({t->id});
}

bool Tweens::isActive(TweenHandle h) const {
  const Tween* t = find(h);
  return t && !targetGone(*t);
}

bool Tweens::isPaused(TweenHandle h) const {
  const Tween* t = find(h);
  return t && t->paused && !targetGone(*t);
}

size_t Tweens::activeCount() const {
  return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const std::unique_ptr<Tween>& t) {
    return !t->ended && !targetGone(*t);
  }));
}

double Tweens::nextDue() const {
  double due = kNever;
  for (const auto& t : tweens_) {
    if (t->ended || t->paused || targetGone(*t)) continue;
    // A tween whose property names were all unknown has an empty list once started, and from then
    // on is scheduled as a wait.
    const bool isWait = !t->hasTarget || t->props.empty();
    if (!isWait && t->started) return 0;
    // A tween in its delay needs its first frame; a wait needs only its start (when it has an
    // onStart) and its end.
    const bool needsStartFrame = !t->started && (!isWait || t->params.onStart);
    // A wait with delay 100 and time 500, created at 0, is due at 600; with an onStart it is due
    // at 100 first, then at 600.
    due = std::min(due, needsStartFrame ? t->startAt : t->startAt + t->params.time);
  }
  return due;
}

Tweens& transition() {
  Runtime* rt = Runtime::current();
  if (!rt) {
    logError("engine::transition() called with no runtime");
    std::abort();
  }
  return rt->service<Tweens>();
}

}  // namespace engine
