#pragma once
// Image: a picture as a sized display object. A file picture comes from the resource tree
// through the runtime's texture cache (so a "-hd" or "-ipadhd" copy is used where the content
// scale asks for it); it is shown at the drawn width and height given, or else at its natural
// base size, so a "-hd" copy shows at the same size as the base picture. The fill colour tints
// the picture (multiplies it). An Image can also show a region (UV rectangle) of any texture:
// sheets and rendered text reuse it that way.
//
// On a runtime without graphics a file picture is a size-only stub: its size is read from the
// file, nothing is drawn.
//
// Beyond the plain picture:
// - a fill effect (effects.h), its parameters named "fill.effect.<param>"; a blurred picture is
//   drawn from a blurred copy made once and kept while nothing about it changes;
// - a mask (mask.h), centred on the picture's box, with "maskX" ... "maskRotation";
// - corner offsets: each corner moved by its own offset in local units, the picture drawn
//   perspective-correct over the quadrilateral they span. Corners are numbered 1 top-left,
//   2 bottom-left, 3 bottom-right, 4 top-right; the named numbers are "x1", "y1" ... "x4", "y4"
//   (also "path.x1" ...). Bounds and touches stay the picture's box.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display/display_object.h"
#include "engine/display/mask.h"
#include "engine/render/effect_blur.h"
#include "engine/render/effects.h"
#include "engine/render/quad.h"
#include "engine/render/renderer.h"

namespace engine {

class Image : public DisplayObject {
 public:
  // Use the create functions; public for make_shared and subclasses.
  Image(TexturePtr texture, const UvRect& uv, float width, float height);

  // nullptr (and a log line) when the picture cannot be read, so callers can fall back.
  static std::shared_ptr<Image> create(const std::string& path);
  static std::shared_ptr<Image> create(const std::string& path, float width, float height);
  // A region of an existing texture drawn at width × height; a null texture draws nothing.
  static std::shared_ptr<Image> create(TexturePtr texture, const UvRect& uv, float width, float height);
  // A picture file outside the resource tree (a saved canvas), at its pixel size or the size
  // given; nullptr when it cannot be read.
  static std::shared_ptr<Image> createFromFile(const std::string& file);
  static std::shared_ptr<Image> createFromFile(const std::string& file, float width, float height);

  const TexturePtr& texture() const { return texture_; }
  const UvRect& uv() const { return uv_; }
  // Shows another texture region; the drawn size stays.
  void setTexture(TexturePtr texture, const UvRect& uv = {});
  // The resource path the picture came from ("" for a texture region).
  const std::string& path() const { return path_; }

  // --- fill effect ---
  void setFillEffect(const FillEffect& effect);
  void clearFillEffect();
  const std::optional<FillEffect>& fillEffect() const { return effect_; }

  // --- mask ---
  void setMask(MaskPtr mask);
  const MaskPtr& mask() const { return mask_.mask; }
  MaskPlacement& maskPlacement() { return mask_; }

  // --- corner offsets (corner 1..4: top-left, bottom-left, bottom-right, top-right) ---
  void setCornerOffset(int corner, float dx, float dy);
  Point cornerOffset(int corner) const;
  void clearCornerOffsets();

  std::optional<float> getNumber(std::string_view name) const override;
  bool setNumber(std::string_view name, float value) override;

 protected:
  void drawSelf(const DrawContext& ctx) const override;
  // The texture's pixels changed in place (a canvas drew again): cached effect copies are stale.
  void textureContentChanged() const { blur_.clear(); }

 private:
  bool hasCornerOffsets() const;
  TexturePtr texture_;
  UvRect uv_;
  std::string path_;
  std::optional<FillEffect> effect_;
  MaskPlacement mask_;
  CornerOffsets corners_{};
  mutable BlurCache blur_;
};

using ImagePtr = std::shared_ptr<Image>;

}  // namespace engine
