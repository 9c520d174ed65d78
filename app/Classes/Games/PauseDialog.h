#pragma once
// Classes.Games.PauseDialog: the racing games' pause dialog. Over the dim layer (GameDialogs.h)
// a "Paused" panel, centred across and at 0.6 of the free height, shows to the menu ("Home"),
// replay ("Replay") and resume ("Resume"); with noReplay the resume button takes the replay
// button's place and the replay button is hidden (it takes no touches). The gap between buttons
// is 20 panel units.
//
// construct builds it at opacity 0; show() fades it in over 400 ms and then raises the shown
// buttons at 0, 150 (replay) and 300 ms (resume), each with "button-appearing". The owner removes
// the dialog; it never removes itself.
#include <memory>

#include "Classes/Games/GameDialogs.h"

namespace Classes::Games {

class PauseDialog : public GameDialog {
 public:
  static std::shared_ptr<PauseDialog> construct(bool noReplay);
  void show();

  engine::GroupPtr buttonRow;
  engine::SheetImagePtr home, replay, resume;
  bool noReplay = false;
};

using PauseDialogPtr = std::shared_ptr<PauseDialog>;

}  // namespace Classes::Games
