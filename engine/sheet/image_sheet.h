#pragma once
// Image sheets: many frames packed into one picture, described by a JSON descriptor beside it
// ("Assets/Interface/ui.json" describes "Assets/Interface/ui.png"):
//
//   { "sheet": { "frames": [ {"x","y","width","height",
//                             optional "sourceX","sourceY","sourceWidth","sourceHeight"}, ... ],
//                "sheetContentWidth": W, "sheetContentHeight": H },
//     "frameIndex": { "name": number, ... },              // optional; numbers are 1-based
//     "sequenceData": [ {"name", "frames": [numbers] or "start"+"count",
//                        "time" (ms, optional), "loopCount" (optional, 0 = forever)} ] }   // optional
//
// Every value is a whole number in base-resolution sheet pixels. A frame with the four source
// fields was trimmed by the packer: it shows at its untrimmed sourceWidth × sourceHeight with its
// rectangle drawn at (sourceX, sourceY) inside that box. The texture cache may hand back a "-hd"
// or "-ipadhd" copy of the picture; frame rectangles are mapped through sheetContentWidth/Height,
// so they land on the same art whatever the copy's pixel size.
//
// A sheet is shared by every picture that shows one of its frames (shared_ptr); loading the same
// descriptor again while a sheet from it is alive returns that sheet.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/affine.h"
#include "engine/core/record.h"
#include "engine/render/quad.h"
#include "engine/render/renderer.h"

namespace engine {

struct SheetFrame {
  // The rectangle in the sheet, base pixels.
  int x = 0, y = 0, width = 0, height = 0;
  // Set when the packer trimmed transparent margins away.
  bool trimmed = false;
  int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;

  // The size the frame shows at (its untrimmed box).
  int fullWidth() const { return trimmed ? sourceWidth : width; }
  int fullHeight() const { return trimmed ? sourceHeight : height; }
  // Where the rectangle sits inside the untrimmed box.
  int offsetX() const { return trimmed ? sourceX : 0; }
  int offsetY() const { return trimmed ? sourceY : 0; }
};

// An animation: sheet frame numbers (1-based) shown in turn over `time` ms for the whole run.
// time 0 shows each frame for one runtime frame. loopCount 0 repeats forever.
struct SpriteSequence {
  std::string name;
  std::vector<int> frames;
  double time = 0;
  int loopCount = 0;

  // frames start, start+1, ..., start+count-1
  static SpriteSequence range(std::string name, int start, int count, double time = 0, int loopCount = 0);
};

class ImageSheet {
 public:
  // Reads the descriptor (relative to the resource folder) and its ".png" picture. nullptr (and a
  // log line) when the descriptor is missing or malformed or the picture cannot be read.
  static std::shared_ptr<ImageSheet> load(const std::string& descriptorPath);
  // From an already parsed descriptor and the picture's resource path.
  static std::shared_ptr<ImageSheet> create(const Record& descriptor, const std::string& picturePath);
  // Checks a descriptor without loading anything; nullopt when it is valid, else what is wrong.
  static std::optional<std::string> validate(const Record& descriptor);

  // Null when the runtime has no graphics (logic-only runs): frames are known, nothing draws.
  const TexturePtr& texture() const { return texture_; }
  const std::string& picturePath() const { return picturePath_; }
  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }

  int frameCount() const { return static_cast<int>(frames_.size()); }
  bool hasFrame(int number) const { return number >= 1 && number <= frameCount(); }
  // number is 1-based and must satisfy hasFrame().
  const SheetFrame& frame(int number) const { return frames_.at(static_cast<size_t>(number - 1)); }
  // The texture coordinates of a frame's rectangle.
  UvRect uv(int number) const;
  std::optional<int> frameNumber(std::string_view name) const;
  const std::unordered_map<std::string, int>& frameIndex() const { return frameIndex_; }
  const std::vector<SpriteSequence>& sequences() const { return sequences_; }

  // Whether every frame of the sequence exists in this sheet (and it has a name and frames).
  bool accepts(const SpriteSequence& sequence) const;

 private:
  ImageSheet() = default;
  static std::shared_ptr<ImageSheet> build(const Record& descriptor, const std::string& picturePath,
                                           const std::string& origin);

  TexturePtr texture_;
  std::string picturePath_;
  int contentWidth_ = 0, contentHeight_ = 0;
  std::vector<SheetFrame> frames_;
  std::unordered_map<std::string, int> frameIndex_;
  std::vector<SpriteSequence> sequences_;
};

using ImageSheetPtr = std::shared_ptr<ImageSheet>;

}  // namespace engine
