#pragma once
// Masks: an alpha picture that cuts what an object shows (destination-in): the masked object
// shows only where the mask picture is opaque, in proportion to its alpha, and nothing outside
// the mask picture. The mask is placed in the masked object's local space, centred on the
// object's reference point — the centre of a picture's or shape's box, the origin of a group or
// container — moved by (maskX, maskY), turned by maskRotation (degrees clockwise) and scaled by
// maskScaleX/maskScaleY; the mask picture's natural size is its size at scale 1. These five are
// named numbers of the masked object, so tweens can move a mask.
//
// Pictures and shapes are masked as they draw. A group (MaskedGroup, Container) is drawn into an
// offscreen target covering its pixels and composited through the mask; inside it the children
// draw at full opacity and the group's alpha and blend mode apply to the composite.
//
// Masks do not change hit-testing: a masked object takes touches on its whole area.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display/group.h"
#include "engine/render/draw_context.h"
#include "engine/render/renderer.h"

namespace engine {

class Mask {
 public:
  Mask(TexturePtr texture, float width, float height);
  // A resource picture; nullptr (and a log line) when it cannot be read. Without graphics a
  // mask knows only its size.
  static std::shared_ptr<Mask> create(const std::string& path);
  static std::shared_ptr<Mask> create(TexturePtr texture, float width, float height) {
    return std::make_shared<Mask>(std::move(texture), width, height);
  }
  const TexturePtr& texture() const { return texture_; }
  float width() const { return width_; }
  float height() const { return height_; }

 private:
  TexturePtr texture_;
  float width_, height_;
};
using MaskPtr = std::shared_ptr<Mask>;

// A mask as an object wears it: the picture and where it lies.
struct MaskPlacement {
  MaskPtr mask;
  float x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0;

  explicit operator bool() const { return mask != nullptr; }
  // "maskX", "maskY", "maskScaleX", "maskScaleY", "maskRotation".
  std::optional<float> get(std::string_view name) const;
  bool set(std::string_view name, float value);
  // Local space → mask texture coordinates (0..1 over the mask picture).
  Affine maskFromLocal(Point reference) const;
  // Adds the mask to a shading, for an object drawn by ctx with its reference point there.
  void apply(Shading& shading, const DrawContext& ctx, Point reference) const;
};

// Draws a group's children offscreen over pixelBounds (target pixels of ctx) and composites the
// result through the mask with ctx's alpha and blend. target is the reusable offscreen target.
void drawThroughMask(const DrawContext& ctx, const Bounds& pixelBounds, const MaskPlacement& mask, Point reference,
                     RenderTargetPtr& target, const std::function<void(const DrawContext&)>& drawChildren);

// A group cut by a mask.
class MaskedGroup : public Group {
 public:
  static std::shared_ptr<MaskedGroup> create() { return std::make_shared<MaskedGroup>(); }

  void setMask(MaskPtr mask);
  const MaskPtr& mask() const { return mask_.mask; }
  MaskPlacement& maskPlacement() { return mask_; }

  std::optional<float> getNumber(std::string_view name) const override;
  bool setNumber(std::string_view name, float value) override;

 protected:
  void drawSelf(const DrawContext& ctx) const override;

  MaskPlacement mask_;
  mutable RenderTargetPtr offscreen_;
};

using MaskedGroupPtr = std::shared_ptr<MaskedGroup>;

}  // namespace engine
