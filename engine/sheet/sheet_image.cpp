/*
 * Builds pictures of a single sheet frame and switches which frame they show. Null sheets and
 * absent frames are refused before construction, because the base constructor reads the frame's
 * size at once; the name overloads look up a number and hand over to the number overloads.
 */
#include "engine/sheet/sheet_image.h"

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<SheetImage> SheetImage::create(ImageSheetPtr sheet, int number) {
  if (!sheet) {
    logError("sheet image: no sheet");
    return nullptr;
  }
  if (!sheet->hasFrame(number)) {
    logError("sheet image: ", sheet->picturePath(), " has no frame ", number);
    return nullptr;
  }
  // The constructor is not public, so std::make_shared could not call it.
  return std::shared_ptr<SheetImage>(new SheetImage(std::move(sheet), number));
}

std::shared_ptr<SheetImage> SheetImage::create(ImageSheetPtr sheet, std::string_view frameName) {
  if (!sheet) {
    logError("sheet image: no sheet");
    return nullptr;
  }
  const auto number = sheet->frameNumber(frameName);
  if (!number) {
    logError("sheet image: ", sheet->picturePath(), " has no frame named \"", frameName, "\"");
    return nullptr;
  }
  return create(std::move(sheet), *number);
}

bool SheetImage::setFrame(int number) {
  if (!sheet()->hasFrame(number)) return false;
  showSheetFrame(number);
  return true;
}

bool SheetImage::setFrame(std::string_view frameName) {
  const auto number = sheet()->frameNumber(frameName);
  return number && setFrame(*number);
}

}  // namespace engine
