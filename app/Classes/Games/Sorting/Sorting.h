#pragma once
// Classes.Games.Sorting.Sorting: one sorting run. Two category panels (left and right of the
// screen's vertical midline, 20 units apart, at y 20) and the run's twelve items, one tile at a
// time at the bottom centre, named aloud as it grows in.
//
// show(d): the left panel drops in from 50 above (800 ms, out-back) after d ms with "panel-in",
// the right one after d + 300 ms; then the first tile. A tile appears with "pop" (alpha in 200 ms,
// growth in 600 ms, out-back), is named 300 ms into its growth and is draggable once grown. A
// release overlapping the left panel counts there (even when it also overlaps the right one),
// else the right panel, else the tile goes back silently. The right panel: the tile shrinks away,
// the panel blinks after 500 ms and stacks the thumbnail, and after a blocking 2000 ms the next
// tile comes; the wrong panel shakes with "no" and the tile goes back. After the twelfth:
// onSolved. hide(d) lifts the panels away (in-back) after d and d + 300 ms with "panel-out", then
// onHidden.
//
// The blocking waits go through `wait`, which the scene sets so that they act only while it lives.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Games/Sorting/DragNode.h"
#include "Classes/Games/Sorting/ImagePanel.h"
#include "engine/display/group.h"

namespace Classes::Games::Sorting {

struct SortingItem {
  std::string name;   // the VehicleId
  std::string theme;  // its category
};

constexpr double kPanelMs = 800, kRightBlockMs = 2000, kNameAfterMs = 300;
constexpr float kPanelGap = 10, kPanelTop = 20, kPanelRise = 50, kTileBottom = 20;

class Sorting : public engine::Group {
 public:
  using Wait = std::function<void(double ms, std::function<void()> step)>;

  static std::shared_ptr<Sorting> construct(std::vector<SortingItem> items, const std::string& left,
                                            const std::string& right, Wait wait);

  void show(double delay = 0);
  void hide(double delay = 0);

  const std::vector<SortingItem>& items() const { return items_; }
  size_t position() const { return pos_; }
  const ImagePanelPtr& left() const { return left_; }
  const ImagePanelPtr& right() const { return right_; }
  const DragNodePtr& tile() const { return tile_; }

  std::function<void()> onSolved, onHidden;

 private:
  void nextTile();
  void dropped();
  void move(const ImagePanelPtr& panel, bool in, double delay, std::function<void()> done);

  std::vector<SortingItem> items_;
  size_t pos_ = 0;
  ImagePanelPtr left_, right_;
  DragNodePtr tile_;
  Wait wait_;
  engine::ImageSheetPtr mainmenu_;
};

using SortingPtr = std::shared_ptr<Sorting>;

}  // namespace Classes::Games::Sorting
