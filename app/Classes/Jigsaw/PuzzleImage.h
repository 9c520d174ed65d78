#pragma once
// Classes.Jigsaw.PuzzleImage: a jigsaw picture composed from its layers, flat renderings of it
// with a file cache in the temporary area, and the finished picture shown when a jigsaw is done.
// Every picture returned has its top-left corner as reference point.
//
// A picture entry (a JigsawEntry of themeConf.jigsaw) names its files in
// "Assets/<theme>/Jigsaw/Puzzles/": "<name>_bg.jpeg" (the background, drawn 1024 × 768),
// "<name>.png" (the vehicle, at (x, y), its own size) and, when the entry has topx,
// "<name>_top.png" (scenery in front of the vehicle, at (topx, topy)).
//
// The cache: "<theme>_<name>.png" in the temporary area, one per picture whatever size is asked
// (on the "-ipadhd" suffix it holds half the canvas's pixels). A flat rendering asked for with
// the cache shows that file stretched to the asked size when the file decodes; a missing file, or
// one that does not decode (cut short by a crash, say), is rendered afresh and written again,
// atomically. Without the cache nothing is read or written.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/record.h"
#include "engine/display/group.h"
#include "engine/display/image.h"

namespace Classes::Jigsaw {

// A picture entry read from a record; nullopt when its name is not a plain file name or x, y
// are not numbers.
struct PictureEntry {
  std::string name;
  float x = 0, y = 0;
  std::optional<float> topx, topy;
};
std::optional<PictureEntry> pictureEntry(const engine::Record& record);

// The finished picture: the background cut to the end panel's shape, and the vehicle apart
// above it, centred on its own middle so that it pops in place. A touch ending on the vehicle
// runs shake() and then dispatches "onItemTouched" on the picture.
class FinalImage : public engine::Group {
 public:
  static constexpr const char* kTouched = "onItemTouched";

  // randomGroundShake on the vehicle, delay 0.
  void shake();
  // pop on the vehicle.
  void pop();
  // The vehicle stops reacting to touches.
  void clean();

  const engine::ImagePtr& vehicle() const { return vehicle_; }
  const engine::ImagePtr& canvas() const { return canvas_; }

  static std::shared_ptr<FinalImage> build(const std::string& theme, const PictureEntry& entry, float w, float h);

 private:
  engine::ImagePtr canvas_, vehicle_;
  engine::ListenerId touch_ = 0;
};
using FinalImagePtr = std::shared_ptr<FinalImage>;

namespace PuzzleImage {

constexpr float kWidth = 1024, kHeight = 768;
constexpr const char* kEndPanel = "Assets/jigsaw/panel-end.png";

std::string folder(const std::string& theme);
// The cache file's name in the temporary area.
std::string cacheFile(const std::string& theme, const std::string& name);

// The layers as a group, unscaled: background at (0, 0), vehicle, top layer.
engine::GroupPtr construct(const std::string& theme, const engine::Record& entry);
// construct stretched to w × h.
engine::GroupPtr constructAsImage(const std::string& theme, const engine::Record& entry, float w, float h);
// One flat picture of w × h (see the cache rules above); nullptr for an unusable entry.
engine::ImagePtr constructAsSnapShot(const std::string& theme, const engine::Record& entry, float w, float h,
                                     bool cache);
// The finished picture of w × h; nullptr for an unusable entry.
FinalImagePtr constructFinalImage(const std::string& theme, const engine::Record& entry, float w, float h);

}  // namespace PuzzleImage

}  // namespace Classes::Jigsaw
