#pragma once
// Sheet descriptors: the data module shipped beside every packed picture sheet.
//
// A descriptor module "Assets.Interface.ui" is the JSON file "Assets/Interface/ui.json" of the
// resource tree and describes the picture "Assets/Interface/ui.png" (each dot of the module path
// becomes "/"). It holds
//   sheet        {frames: [SheetFrame...], sheetContentWidth, sheetContentHeight} (base pixels)
//   frameIndex   frame name → frame number (1-based position in frames)
//   sequenceData optional list of sprite sequences (the racing cars' sheets only)
// Code always names the base descriptor and the base picture; the texture cache picks the "-hd"
// or "-ipadhd" copy for the content scale and the base rectangles are mapped onto it.
//
// Descriptors are read once per runtime and cached; the platform sheet made from one is shared
// while anything shows it. The interface sheet `ui` is made once and kept for the whole run,
// since every sheet button draws from it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/record.h"
#include "engine/sheet/image_sheet.h"

namespace Assets {

class SheetDescriptor {
 public:
  // nullptr (and a log line) when the record is not a valid descriptor.
  static std::shared_ptr<const SheetDescriptor> fromRecord(std::string modulePath, engine::Record data);

  const std::string& modulePath() const { return modulePath_; }
  // The frame table handed to the sheet loader.
  const engine::Record& getSheet() const { return data_.at("sheet"); }
  const engine::Record& frameIndex() const { return frameIndex_; }
  // The frame number of a name, or nothing for a name the sheet lacks.
  std::optional<int> getFrameIndex(std::string_view name) const;
  bool hasSequenceData() const { return data_.contains("sequenceData"); }
  // The sheet's sprite sequences, or nullptr when it has none.
  const engine::Record* getSequenceData() const;
  // The whole data module as read.
  const engine::Record& data() const { return data_; }
  // The base picture this descriptor describes.
  std::string picturePath() const;

 private:
  SheetDescriptor(std::string modulePath, engine::Record data);
  std::string modulePath_;
  engine::Record data_;
  engine::Record frameIndex_;
};

using SheetDescriptorPtr = std::shared_ptr<const SheetDescriptor>;

// "Assets.Interface.ui" → "Assets/Interface/ui" + extension (".png", ".json").
std::string modulePathToFile(std::string_view modulePath, std::string_view extension);
// The picture path rule: "Assets.Interface.ui" → "Assets/Interface/ui.png".
inline std::string picturePathOf(std::string_view modulePath) { return modulePathToFile(modulePath, ".png"); }

// The descriptor module, read on first use and cached for the runtime; nullptr (and a log line)
// when its file is missing or malformed.
SheetDescriptorPtr requireSheet(const std::string& modulePath);
// The platform sheet of a descriptor module and its base picture; shared while alive.
engine::ImageSheetPtr loadSheet(const std::string& modulePath);
// The interface sheet "Assets.Interface.ui", made once per runtime and kept.
engine::ImageSheetPtr uiSheet();

}  // namespace Assets
