#pragma once
// Classes.Games.Sorting.ImagePanel: one category panel of the sorting game, at size factor s
// (0.6 when aspectRatio is above 1.6, else 0.55). Back to front: the holder (662s × 412s, its
// top-left corner at the origin), the category picture (548s × 416s at (-1, -1)), its blink copy
// (screen blend, alpha 0), both cut by the rounded mask, and the column (at (3, 3), 68 units wide)
// where the sorted thumbnails stack. The left panel has its picture at the holder's right end and
// the column at the left; the right panel the other way round, so both columns are outside.
//
// no() shakes the panel about its x (-10, +10, -10, back: 525 ms, in-sine). A wrong drop while a
// shake still runs starts the new shake from the panel's home x, so the panel never drifts.
#include <memory>
#include <string>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/sheet/image_sheet.h"
#include "engine/tween/tween.h"

namespace Classes::Games::Sorting {

constexpr const char* kFolder = "Assets/Cars/Games/Sorting/";
constexpr float kHolderW = 662, kHolderH = 412, kPictureW = 548, kPictureH = 416, kColumnW = 68;
constexpr float kThumbScale = 0.38f, kVehiclesScale = 0.7f;

// The panels' size factor on this screen.
float panelScale();

class ImagePanel : public engine::Group {
 public:
  static std::shared_ptr<ImagePanel> construct(const std::string& category, char side);

  void blink(double delay);
  void no();
  void addObject(const std::string& id, const std::string& category);

  std::string category;
  float homeX = 0, homeY = 0;  // set by the run
  engine::ImagePtr holder, picture, blinker;
  engine::GroupPtr column;

 private:
  engine::TweenHandle shake_[4]{};
};

using ImagePanelPtr = std::shared_ptr<ImagePanel>;

}  // namespace Classes::Games::Sorting
