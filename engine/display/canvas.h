#pragma once
// Canvas: a picture whose pixels are drawn from display objects (render to texture). It has a
// fixed size in content units and a texture of that size at the content scale's density when
// it is made. Its children live in the canvas's own group (not in the display tree), whose
// origin is the canvas's centre; they are drawn into the texture when the canvas is first shown,
// and again only when asked: invalidate() redraws at the next frame's drawing, draw() at once.
// With dropChildrenAfterDraw set, the children are removed once they are in the texture (the
// texture keeps what they drew), so a canvas made once costs one picture from then on.
//
// Inside the canvas the children draw over transparent pixels with their own blend modes, so a
// picture drawn source-in takes the alpha shape of what was drawn before it. The canvas is shown
// like any Image: alpha, blend mode, tint, fill effects, masks and corner offsets all apply; its
// anchor places its box like a picture's (centre by default).
//
// saveCanvasPng / saveDisplayPng write a canvas, or the drawing of any object, as a PNG file,
// optionally scaled (0.5 halves its pixels); Image::createFromFile loads it back at any size.
// The picture is encoded in memory first and the file written atomically (a temporary file
// renamed over it), so a crash mid-save leaves the old file or none, never a part of one.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/files/file_areas.h"
#include "engine/render/renderer.h"

namespace engine {

class Canvas : public Image {
 public:
  Canvas(float width, float height);
  static std::shared_ptr<Canvas> create(float width, float height);

  // The canvas's children; position them around the canvas's centre.
  const GroupPtr& group() const { return group_; }
  template <class T>
  std::shared_ptr<T> insert(std::shared_ptr<T> child) {
    group_->insert(child);
    invalidate();
    return child;
  }

  // Draw the children into the texture again at the next frame.
  void invalidate();
  // Draws the children into the texture now; false without graphics (the children are still
  // dropped when asked to be).
  bool draw();
  bool needsDraw() const { return pending_; }
  bool dropChildrenAfterDraw() const { return dropChildren_; }
  void setDropChildrenAfterDraw(bool drop) { dropChildren_ = drop; }

  // The canvas's size in content units (fixed) and its texture's pixel size.
  float canvasWidth() const { return canvasWidth_; }
  float canvasHeight() const { return canvasHeight_; }
  const RenderTargetPtr& target() const { return target_; }

 protected:
  void drawSelf(const DrawContext& ctx) const override;
  void onRemoved() override;

 private:
  bool render(Renderer& renderer) const;
  float canvasWidth_, canvasHeight_;
  GroupPtr group_;
  RenderTargetPtr target_;
  mutable bool pending_ = true;
  bool dropChildren_ = false;
};

using CanvasPtr = std::shared_ptr<Canvas>;

// The canvas's pixels (drawing it first if it is due) scaled by `scale`, as PNG bytes; empty on
// failure or without graphics.
std::vector<uint8_t> encodeCanvasPng(Canvas& canvas, float scale = 1);
// Writes them at an absolute path, or at a path of a file area (confined to it); false on
// failure or without graphics.
bool saveCanvasPng(Canvas& canvas, const std::filesystem::path& file, float scale = 1);
bool saveCanvasPng(Canvas& canvas, FileAreas& areas, Area area, std::string_view path, float scale = 1);
// Writes what the object draws (its own transform applied, its ancestors' not) over its bounds,
// at the content scale's density times `scale`.
bool saveDisplayPng(const DisplayObject& object, const std::filesystem::path& file, float scale = 1);

}  // namespace engine
