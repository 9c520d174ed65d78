#pragma once
// Container: a group with a fixed width and height that shows its children only inside its own
// rectangle. The rectangle is placed around the container's origin by its anchor, like any sized
// object's; children are positioned from the origin as in any group. Its bounds are the
// rectangle (whatever its children cover), touches outside it never reach the children, and it
// takes touches on its empty area itself.
//
// Clipping is a scissor rectangle: a rotated or skewed container clips to the window-aligned box
// around its rectangle for now (a stencil clip would be exact).
//
// Width and height are named numbers ("width", "height") like any sized object's, so a tween
// resizes the clip frame by frame (a progress bar's fill).
//
// A container can wear a mask (mask.h), centred on its origin: it is then drawn offscreen over
// its rectangle and composited through the mask.
#include <algorithm>
#include <memory>

#include "engine/display/group.h"
#include "engine/display/mask.h"

namespace engine {

// The mask (setMask, the mask's named numbers) comes from MaskedGroup; Container only changes
// how the children are drawn.
class Container : public MaskedGroup {
 public:
  Container(float width, float height);
  static std::shared_ptr<Container> create(float width, float height) {
    return std::make_shared<Container>(width, height);
  }

  float width() const override { return width_; }
  float height() const override { return height_; }
  void setWidth(float w) override { DisplayObject::setWidth(std::max(0.0f, w)); }
  void setHeight(float h) override { DisplayObject::setHeight(std::max(0.0f, h)); }

  Bounds boundsIn(const Affine& m) const override { return DisplayObject::boundsIn(m); }
  bool containsLocal(Point p) const override { return localRect().contains(p); }
  bool clipsChildren() const override { return true; }

 protected:
  void drawSelf(const DrawContext& ctx) const override;
};

using ContainerPtr = std::shared_ptr<Container>;

}  // namespace engine
