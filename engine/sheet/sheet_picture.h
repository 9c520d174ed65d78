#pragma once
// What SheetImage and Sprite share: a sized display object showing one frame of an image sheet.
// The object's box is the frame's untrimmed size (so the anchor applies to the untrimmed box and
// a trimmed frame keeps its place); a trimmed frame's rectangle is drawn at its source offset
// inside that box. Width and height follow the frame shown until they are set; once set, the
// drawing is scaled to them for every frame. The fill colour tints the picture.
#include <memory>

#include "engine/display/display_object.h"
#include "engine/sheet/image_sheet.h"

namespace engine {

class SheetPicture : public DisplayObject {
 public:
  const ImageSheetPtr& sheet() const { return sheet_; }
  // The sheet frame number (1-based) shown now.
  int sheetFrame() const { return frame_; }

  void setWidth(float w) override;
  void setHeight(float h) override;
  // Back to following the frame's own size.
  void resetSize();

 protected:
  // sheet must be non-null and number a frame of it.
  SheetPicture(ImageSheetPtr sheet, int number);
  void showSheetFrame(int number);
  void drawSelf(const DrawContext& ctx) const override;

 private:
  ImageSheetPtr sheet_;
  int frame_ = 1;
  bool widthSet_ = false, heightSet_ = false;
};

}  // namespace engine
