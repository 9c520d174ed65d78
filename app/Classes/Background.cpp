#include "Classes/Background.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/display/image.h"

namespace Classes {

float Background::coverScale(float visibleW, float visibleH) {
  return std::max({1.0f, visibleW / kWidth, visibleH / kHeight});
}

std::shared_ptr<Background> Background::construct() {
  auto group = std::make_shared<Background>();
  float scale = 1;
  if (auto* rt = engine::Runtime::current())
    scale = coverScale(rt->content().visibleWidth(), rt->content().visibleHeight());
  // A missing picture leaves an empty group: the scene shows its clear colour behind.
  if (auto picture = engine::Image::create(kPicture, kWidth * scale, kHeight * scale)) {
    picture->setAnchor(0, 0);
    group->insert(picture);
  }
  return group;
}

}  // namespace Classes
