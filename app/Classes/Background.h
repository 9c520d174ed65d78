#pragma once
// Classes.Background: the app's full-screen backdrop, the picture "Assets/Interface/bg.png" at
// 1024 × 576 with its top-left corner at the group's origin. The caller inserts it first, so
// that it lies below everything else.
#include <memory>

#include "engine/display/group.h"

namespace Classes {

class Background : public engine::Group {
 public:
  static constexpr const char* kPicture = "Assets/Interface/bg.png";
  static constexpr float kWidth = 1024, kHeight = 576;

  static std::shared_ptr<Background> construct();
};

}  // namespace Classes
