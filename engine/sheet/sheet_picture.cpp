/*
 * Keeps a display object's box in step with the sheet frame it shows, and draws that frame as one
 * tinted rectangle. Changing frame copies the untrimmed size into width and height, except for a
 * dimension a setter has claimed, and drawing scales the frame to the box.
 */
#include "engine/sheet/sheet_picture.h"

#include "engine/render/quad.h"

namespace engine {

SheetPicture::SheetPicture(ImageSheetPtr sheet, int number) : sheet_(std::move(sheet)), frame_(number) {
  // Written to the fields directly: setWidth() would set widthSet_ and stop the size following the
  // frame.
  width_ = static_cast<float>(sheet_->frame(frame_).fullWidth());
  height_ = static_cast<float>(sheet_->frame(frame_).fullHeight());
}

void SheetPicture::showSheetFrame(int number) {
  if (number == frame_ || !sheet_->hasFrame(number)) return;
  frame_ = number;
  const SheetFrame& f = sheet_->frame(frame_);
  if (!widthSet_) width_ = static_cast<float>(f.fullWidth());
  if (!heightSet_) height_ = static_cast<float>(f.fullHeight());
  markDisplayDirty();
}

void SheetPicture::setWidth(float w) {
  widthSet_ = true;
  DisplayObject::setWidth(w);
}

void SheetPicture::setHeight(float h) {
  heightSet_ = true;
  DisplayObject::setHeight(h);
}

void SheetPicture::resetSize() {
  widthSet_ = heightSet_ = false;
  const SheetFrame& f = sheet_->frame(frame_);
  width_ = static_cast<float>(f.fullWidth());
  height_ = static_cast<float>(f.fullHeight());
  markDisplayDirty();
}

void SheetPicture::drawSelf(const DrawContext& ctx) const {
  if (!sheet_->texture()) return;
  const SheetFrame& f = sheet_->frame(frame_);
  // The untrimmed box, anchored; the frame's rectangle sits inside it at its source offset,
  // scaled with the box when a size was set.
  if (width() == 0 || height() == 0) return;
  const float sx = width() / static_cast<float>(f.fullWidth());
  const float sy = height() / static_cast<float>(f.fullHeight());
  // Example across: box width 100, untrimmed width 50, so sx is 2. With anchor 0.5, offset 5 and
  // trimmed width 30, x0 is -50 + 10 = -40 and the right edge is -40 + 60 = 20.
  const float x0 = -anchorX() * width() + f.offsetX() * sx;
  const float y0 = -anchorY() * height() + f.offsetY() * sy;
  Bounds r;
  r.add(Point{x0, y0});
  r.add(Point{x0 + f.width * sx, y0 + f.height * sy});
  drawTexturedRect(ctx, sheet_->texture().get(), r, sheet_->uv(frame_), fillColor());
}

}  // namespace engine
