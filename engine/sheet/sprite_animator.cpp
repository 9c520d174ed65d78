#include "engine/sheet/sprite_animator.h"

#include <algorithm>
#include <limits>

#include "engine/sheet/sprite.h"

namespace engine {
namespace {
// Tells animators apart across runtimes, so a sprite knows whether the current one lists it.
uint64_t nextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}
}  // namespace

SpriteAnimator::SpriteAnimator(Runtime& runtime) : runtime_(runtime), serial_(nextSerial()) {
  hook_ = runtime_.addFrameHook(FramePhase::Tweens, [this](double now) { tick(now); });
  probe_ = runtime_.addActivityProbe(
      [this] { return playingCount() > 0 ? 0.0 : std::numeric_limits<double>::infinity(); });
}

SpriteAnimator::~SpriteAnimator() {
  runtime_.removeFrameHook(hook_);
  runtime_.removeActivityProbe(probe_);
  for (const auto& ref : sprites_)
    if (auto s = ref.lock()) s->animatorSerial_ = 0;
}

void SpriteAnimator::add(const std::shared_ptr<Sprite>& sprite) {
  if (!sprite || sprite->animatorSerial_ == serial_) return;
  sprite->animatorSerial_ = serial_;
  sprites_.push_back(sprite);
}

size_t SpriteAnimator::playingCount() const {
  size_t n = 0;
  for (const auto& ref : sprites_)
    if (auto s = ref.lock(); s && s->isPlaying() && !s->isRemoved()) ++n;
  return n;
}

void SpriteAnimator::tick(double nowMs) {
  // Listeners may start other sprites (appended, moved from the next frame on) or remove and
  // free this one; each sprite is held while it runs.
  const size_t count = sprites_.size();
  for (size_t i = 0; i < count; ++i)
    if (auto s = sprites_[i].lock()) s->advanceTo(nowMs);
  std::erase_if(sprites_, [](const std::weak_ptr<Sprite>& ref) {
    auto s = ref.lock();
    if (!s) return true;
    if (s->isPlaying() && !s->isRemoved()) return false;
    s->animatorSerial_ = 0;
    return true;
  });
}

}  // namespace engine
