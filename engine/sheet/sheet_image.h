#pragma once
// SheetImage: a picture of one frame of an image sheet (by number or by name). See SheetPicture
// for size, anchor and tint.
#include <memory>
#include <string_view>

#include "engine/sheet/sheet_picture.h"

namespace engine {

class SheetImage : public SheetPicture {
 public:
  // nullptr (and a log line) when the sheet is null or has no such frame.
  static std::shared_ptr<SheetImage> create(ImageSheetPtr sheet, int number);
  static std::shared_ptr<SheetImage> create(ImageSheetPtr sheet, std::string_view frameName);

  int frame() const { return sheetFrame(); }
  // Shows another frame of the sheet; false (nothing changes) when there is no such frame.
  bool setFrame(int number);
  bool setFrame(std::string_view frameName);

 private:
  using SheetPicture::SheetPicture;
};

using SheetImagePtr = std::shared_ptr<SheetImage>;

}  // namespace engine
