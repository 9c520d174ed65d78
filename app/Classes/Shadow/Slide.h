#pragma once
// Classes.Shadow.Slide: one scene of the shadow-matching game, built from
// themeConf.shadow_slides[name]: the backdrop "Assets/<theme>/slides/<name>/<Background.name>"
// (1104 × 768 at (0, 0)) under one silhouette per vehicle item: the vehicle's
// "Assets/<theme>/Puzzles/<id>/Solution.png" at the item's w × h, top-left at (x, y), filled
// black at opacity 0.6 with multiply blending. The item's x, y, w and h are stored as decimal
// strings; they are turned into numbers in the theme configuration the first time a slide reads
// them (a text that is no number counts 0).
//
// showTarget fades a silhouette in (0.6 over 750 ms, out-expo), waits 5000 ms, then pulses it
// (blink) every 2000 ms: tint to (0.5, 0.25, 0.25) and back, scale 1.15 / opacity 0.7 and back.
// The first pulse moves its anchor to its centre (its place on screen unchanged). addTarget
// stops all of that and leaves it steady. Every animation is a tween on the silhouette, so
// cancelling the scene's tweens stops them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "engine/display/group.h"
#include "engine/display/image.h"

namespace Classes::Shadow {

constexpr float kSlideW = 1104, kSlideH = 768;
constexpr float kShadowAlpha = 0.6f;
constexpr double kFadeMs = 750, kBlinkWaitMs = 5000, kPulseHalfMs = 1000;

// The slides' map of the theme configuration (an empty object when it has none).
const engine::Record& slides();
// Number of slides, "slide1" .. "slideN".
int slideCount();
// A numeric field of an item, whether stored as a number or as a decimal string; 0 otherwise.
float itemNumber(const engine::Record& item, const char* field);

class Slide : public engine::Group {
 public:
  // Null when the theme has no slide of that name.
  static std::shared_ptr<Slide> construct(const std::string& name, bool shadows);

  const std::vector<std::string>& getItems() const { return keys_; }
  const engine::Record& getConfig() const;
  void showTarget(const std::string& key);
  void addTarget(const std::string& key);
  // Scales and places the slide for the screen; returns its scale.
  float fixSize();
  void blink(const std::string& key);

  engine::ImagePtr silhouette(const std::string& key) const;
  const engine::ImagePtr& backdrop() const { return backdrop_; }

 private:
  std::string name_;
  engine::ImagePtr backdrop_;
  std::map<std::string, engine::ImagePtr> targets_;
  std::vector<std::string> keys_;
};

using SlidePtr = std::shared_ptr<Slide>;

}  // namespace Classes::Shadow
