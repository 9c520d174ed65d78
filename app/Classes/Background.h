#pragma once
// Classes.Background: the app's full-screen backdrop, the picture "Assets/Interface/bg.png"
// (1024 × 576) with its top-left corner at the group's origin. The caller inserts it first, so
// that it lies below everything else.
//
// The picture covers the whole visible area: when the visible area is wider or taller than
// 1024 × 576 (very long phones, near-square and portrait windows) it is enlarged uniformly from
// its top-left corner until it reaches both far edges. Where the picture already covers the
// screen it stays at its own size, so what lies against its top-left corner never moves.
#include <memory>

#include "engine/display/group.h"

namespace Classes {

class Background : public engine::Group {
 public:
  static constexpr const char* kPicture = "Assets/Interface/bg.png";
  static constexpr float kWidth = 1024, kHeight = 576;

  static std::shared_ptr<Background> construct();

  // The enlargement that covers a visible area of visibleW × visibleH: at least 1.
  static float coverScale(float visibleW, float visibleH);
};

}  // namespace Classes
