#pragma once
// Classes.Games.TrueFalse.ProgressIndicator: the strip across the top of the word-shadow, sound
// and true/false games. Back to front: the grey track ("bar-base", its top-left corner at the
// group's origin; its shown width L = 296 is the bar's length), the fill (a clipping container at
// (1.5, 1) as high as "bar-progress", whose width tweens, showing the left part of that picture;
// 100 units wide when built), the end mark ("bar-target", its top edge's midpoint at (L, -1)),
// the position marker (setIcon) and any extra markers. Frames come from the Education sheet.
//
// setPC(f) tweens the fill to L × f and the marker's centre to L × f in 100 ms; the first f that
// reaches 1 after construct or setIcon makes the marker pulse (twice its size from 200 to 600 ms,
// back by 1000 ms). A fraction below 0 shows as 0; before setIcon, setPC moves the fill alone.
#include <memory>
#include <string>

#include "engine/display/container.h"
#include "engine/display/group.h"
#include "engine/sheet/sheet_image.h"
#include "engine/tween/tween.h"

namespace Classes::Games::TrueFalse {

class ProgressIndicator : public engine::Group {
 public:
  static std::shared_ptr<ProgressIndicator> construct();

  void setIcon(const std::string& frame);
  void setPC(double fraction);
  void setAdditionalMarker(const std::string& frame, double fraction);
  void hide();

  float length() const { return L; }

  engine::SheetImagePtr base, progress, target, marker;
  engine::ContainerPtr fill;
  bool full = false;

 private:
  engine::SheetImagePtr picture(const std::string& frame);
  float L = 0;
  engine::TweenHandle fillTween;
};

using ProgressIndicatorPtr = std::shared_ptr<ProgressIndicator>;

}  // namespace Classes::Games::TrueFalse
