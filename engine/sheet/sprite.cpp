/*
 * Plays sequences by working out from clock time, not by counting ticks, which run and frame are
 * due. play() notes the time and enlists the sprite with the animator, whose ticks call
 * advanceTo(); pause() banks the time played so that play() can resume. The position is
 * elapsedBefore_ plus the time since playedSince_, so code that jumps to another frame must bring
 * those into line with index_ and run_.
 */
#include "engine/sheet/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/sheet/sprite_animator.h"

namespace engine {
namespace {
// Clock times are sums of 1000/60 ms steps; a hair of slack keeps exact boundaries
// (100 ms = 6 frames) from falling a frame late.
constexpr double kSlackMs = 1e-6;
}  // namespace

std::shared_ptr<Sprite> Sprite::create(ImageSheetPtr sheet) {
  if (!sheet) {
    logError("sprite: no sheet");
    return nullptr;
  }
  // Taken before the move below, which empties the pointer it is read through.
  auto sequences = sheet->sequences();
  return create(std::move(sheet), std::move(sequences));
}

std::shared_ptr<Sprite> Sprite::create(ImageSheetPtr sheet, std::vector<SpriteSequence> sequences) {
  if (!sheet) {
    logError("sprite: no sheet");
    return nullptr;
  }
  std::erase_if(sequences, [&](const SpriteSequence& s) {
    if (sheet->accepts(s)) return false;
    logError("sprite: sequence \"", s.name, "\" does not fit sheet ", sheet->picturePath(), "; left out");
    return true;
  });
  // Keeps the list non-empty: the constructor reads the front sequence and current() indexes
  // without a check.
  if (sequences.empty()) sequences.push_back(SpriteSequence::range("default", 1, sheet->frameCount()));
  return std::shared_ptr<Sprite>(new Sprite(std::move(sheet), std::move(sequences)));
}

Sprite::Sprite(ImageSheetPtr sheet, std::vector<SpriteSequence> sequences)
    : SheetPicture(std::move(sheet), sequences.front().frames.front()), sequences_(std::move(sequences)) {}

double Sprite::frameMs() const {
  const SpriteSequence& s = current();
  return s.time > 0 ? s.time / static_cast<double>(s.frames.size()) : Runtime::kFrameMs;
}

bool Sprite::setSequence(const std::string& name) {
  for (size_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i].name != name) continue;
    sequence_ = i;
    playing_ = finished_ = beganPending_ = false;
    run_ = 0;
    elapsedBefore_ = 0;
    showIndex(1);
    return true;
  }
  return false;
}

void Sprite::play() {
  if (playing_ || isRemoved()) return;
  Runtime* rt = Runtime::current();
  if (!rt) {
    logWarn("sprite: play() with no runtime");
    return;
  }
  if (finished_) {  // played to the end: start over
    finished_ = false;
    run_ = 0;
    elapsedBefore_ = 0;
    showIndex(1);
  }
  playing_ = true;
  beganPending_ = true;
  playedSince_ = rt->now();
  rt->service<SpriteAnimator>().add(std::static_pointer_cast<Sprite>(shared_from_this()));
}

void Sprite::pause() {
  if (!playing_) return;
  if (Runtime* rt = Runtime::current()) elapsedBefore_ += rt->now() - playedSince_;
  playing_ = false;
  beganPending_ = false;
}

bool Sprite::setFrame(int index) {
  if (index < 1 || index > numFrames()) return false;
  finished_ = false;
  showIndex(index);
  // Sets the banked time to the start of the chosen frame in the current run: with 4 frames of 100
  // ms and run_ 1, index 3 gives (4 + 2) * 100 = 600 ms. After an end run_ is still the last run,
  // so play() then finishes only that run.
  elapsedBefore_ = (run_ * numFrames() + (index - 1)) * frameMs();
  if (Runtime* rt = Runtime::current()) playedSince_ = rt->now();
  return true;
}

void Sprite::onRemoved() {
  playing_ = false;
  beganPending_ = false;
}

void Sprite::showIndex(int index) {
  index_ = index;
  showSheetFrame(current().frames[static_cast<size_t>(index - 1)]);
}

void Sprite::send(const char* phase) {
  if (!hasEventListener("sprite")) return;
  dispatchEvent(Record{{"name", "sprite"}, {"phase", phase}, {"sequence", sequence()}, {"frame", index_}});
}

void Sprite::advanceTo(double nowMs) {
  if (!playing_ || isRemoved()) return;
  if (beganPending_) {
    beganPending_ = false;
    send("began");
    // A listener may have paused, removed or switched the sprite.
    if (!playing_ || isRemoved()) return;
  }
  const int count = numFrames();
  const double frame = frameMs();
  const double runMs = frame * count;
  const double elapsed = elapsedBefore_ + (nowMs - playedSince_) + kSlackMs;
  const int loops = current().loopCount;
  if (loops > 0 && elapsed >= runMs * loops) {
    // State is settled before the event goes out, so a listener that calls play() on "ended"
    // starts over from the first frame.
    playing_ = false;
    finished_ = true;
    run_ = loops - 1;
    showIndex(count);
    send("ended");
    return;
  }
  // With 4 frames of 100 ms, 950 ms is run 2, and the remaining 150 ms give index 2. A late tick
  // jumps straight there and sends one event, however many frames it passed; the clamp catches
  // rounding at the edges of a run.
  const int run = static_cast<int>(std::floor(elapsed / runMs));
  const int index = std::clamp(static_cast<int>(std::floor((elapsed - run * runMs) / frame)) + 1, 1, count);
  if (run != run_) {
    run_ = run;
    showIndex(index);
    send("loop");
  } else if (index != index_) {
    showIndex(index);
    send("next");
  }
}

}  // namespace engine
