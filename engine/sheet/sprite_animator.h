#pragma once
// SpriteAnimator: the per-runtime service that moves playing sprites along the clock
// (Runtime::service<SpriteAnimator>()). It runs in the tweens phase of the frame, so an
// animation is not a per-frame listener of the app, and tells the idle loop it needs every
// frame only while some sprite plays. It holds weak references: a freed sprite drops out, a
// removed one has stopped.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

class Sprite;

class SpriteAnimator {
 public:
  explicit SpriteAnimator(Runtime& runtime);
  ~SpriteAnimator();
  SpriteAnimator(const SpriteAnimator&) = delete;
  SpriteAnimator& operator=(const SpriteAnimator&) = delete;

  // Lists a sprite that has started playing (once; repeated calls change nothing).
  void add(const std::shared_ptr<Sprite>& sprite);
  // Sprites alive, not removed and playing.
  size_t playingCount() const;

 private:
  void tick(double nowMs);

  Runtime& runtime_;
  uint64_t serial_;
  HookId hook_ = 0, probe_ = 0;
  std::vector<std::weak_ptr<Sprite>> sprites_;
};

}  // namespace engine
