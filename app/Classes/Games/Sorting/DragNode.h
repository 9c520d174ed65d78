#pragma once
// Classes.Games.Sorting.DragNode: the sorting game's tile, named by its category. The card
// "panel.png" (128.4 × 127.8) with the vehicle's thumbnail at 0.8, both centred on the origin.
//
// After init() the tile is draggable: a touch that begins on it stops its tweens, brings it to the
// front of its run and takes the touch's focus; each move puts its centre under the finger; the
// end releases the focus and calls onReleased. A touch cancelled by the system (the app suspended
// mid-drag) sends it home silently, without a drop test. Touches that did not begin on it are
// ignored; every touch it receives is swallowed. rollBack() goes home in 300 ms (out-back);
// scaleDown() shrinks it away in 500 ms (in-back) and throws stars at its place 400 ms after the
// call.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/sheet/image_sheet.h"
#include "engine/sheet/sheet_image.h"

namespace Classes::Games::Sorting {

constexpr float kCardW = 128.4f, kCardH = 127.8f, kTileThumbScale = 0.8f;

class DragNode : public engine::Group {
 public:
  static std::shared_ptr<DragNode> construct(const engine::ImageSheetPtr& mainmenu, const std::string& id,
                                             const std::string& category);

  void init();
  void rollBack();
  void scaleDown();
  bool dragging() const { return marked_; }

  std::string id, category;
  float homeX = 0, homeY = 0;
  engine::ImagePtr card;
  engine::SheetImagePtr thumbnail;
  std::function<void()> onReleased;

 private:
  bool touch(const engine::TouchEvent& e);
  bool marked_ = false, ready_ = false;
};

using DragNodePtr = std::shared_ptr<DragNode>;

}  // namespace Classes::Games::Sorting
