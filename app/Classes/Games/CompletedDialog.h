#pragma once
// Classes.Games.CompletedDialog: the racing games' end-of-race dialog. Over the dim layer
// (GameDialogs.h) a "Completed" panel, centred on the screen, shows a row of three stars, of
// which the first `stars` light up, and a row of two buttons: to the menu ("Home") and replay or,
// with hasNext, next (both "Replay"). Positions inside the panel are panel units; every picture is
// scaled by globalScale.
//
// construct builds it at opacity 0; the owner inserts it into a group at the screen's origin,
// unscaled, and calls show() once. show plays "ending", throws confetti around the panel picture,
// fades the dialog in over 1000 ms, lights star i at 1000 + 200 i ms ("star" each) and raises the
// buttons at 2200 and 2400 ms. The dialog never navigates or removes itself; a tween still running
// when the owner leaves is the owner's to cancel.
//
// Stars above 3 light all three. A star's width in the row is its pictures' own width, before the
// star group's scale and their tilt.
#include <memory>
#include <vector>

#include "Classes/Games/GameDialogs.h"

namespace Classes::Games {

class CompletedDialog : public GameDialog {
 public:
  struct Star {
    engine::GroupPtr group;
    engine::SheetImagePtr empty, full, glow;
    float tilt = 0;  // rest tilt of its pictures, degrees
  };

  static std::shared_ptr<CompletedDialog> construct(int stars, bool hasNext);
  void show();

  engine::GroupPtr starRow, buttonRow;
  std::vector<Star> starList;
  std::vector<engine::SheetImagePtr> buttons;  // to menu, then replay or next
  engine::GroupPtr confetti;                   // made by show()
  int stars = 0;

 private:
  void lightStar(const Star& star, double delay);
};

using CompletedDialogPtr = std::shared_ptr<CompletedDialog>;

}  // namespace Classes::Games
