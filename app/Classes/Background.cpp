#include "Classes/Background.h"

#include "engine/display/image.h"

namespace Classes {

std::shared_ptr<Background> Background::construct() {
  auto group = std::make_shared<Background>();
  // A missing picture leaves an empty group: the scene shows its clear colour behind.
  if (auto picture = engine::Image::create(kPicture, kWidth, kHeight)) {
    picture->setAnchor(0, 0);
    group->insert(picture);
  }
  return group;
}

}  // namespace Classes
