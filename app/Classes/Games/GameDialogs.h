#pragma once
// What the completed and the pause dialog share: the GameDialogs sheet, the dim layer and the
// plain-picture buttons that report every touch ending on them.
//
// The dim layer covers the whole screen (W × H) from the top-left corner with a radial gradient
// of (75, 54, 32), 75 % opaque inside half the rectangle and opaque from three quarters out,
// drawn with multiply blending so the race shows through darkened in a brown vignette. It
// swallows every touch and tap, so nothing beneath a dialog reacts.
//
// A button is a picture with no pressed look: every touch that ends on it dispatches
// onButtonSelected {section} on the dialog, then plays "button"; a repeated press is reported
// again.
#include <memory>
#include <string>

#include "engine/display/group.h"
#include "engine/display/shapes.h"
#include "engine/sheet/sheet_image.h"

namespace Classes::Games {

// What both dialogs are made of, bottom to top: the dim layer, then the panel (its picture at
// the panel's (0, 0), its title, then the dialog's rows).
class GameDialog : public engine::Group {
 public:
  engine::RectPtr dim;
  engine::GroupPtr panel;
  engine::SheetImagePtr panelBg, title;

 protected:
  // Sets the dialog's opacity to 0 and builds the dim layer and the panel with its picture and
  // its title centred across at y 30; false when the sheet or its frames are missing (the
  // dialog then shows the dim layer alone).
  bool buildPanel(const std::string& picture, const std::string& titleFrame);
  // Centres the panel across, at `share` of the height left free around it.
  void placePanel(float share);
  engine::ImageSheetPtr sheet_;
};

}  // namespace Classes::Games

namespace Classes::Games::GameDialogs {

constexpr const char* kSheet = "Assets/Interface/GameDialogs.json";
constexpr const char* kButtonSelected = "onButtonSelected";
constexpr float kRise = 40;  // how far below its place a button starts

// The sheet, shared while any dialog shows it; null when the files are missing.
engine::ImageSheetPtr sheet();
// The dim layer, inserted into the dialog at its bottom.
engine::RectPtr addDimLayer(const engine::GroupPtr& dialog);
// A frame of the sheet in parent, its top-left corner at (x, y), scaled by globalScale.
engine::SheetImagePtr addPicture(const engine::GroupPtr& parent, const engine::ImageSheetPtr& sheet,
                                 const std::string& frame, float x = 0, float y = 0);
// A picture button reporting `section` on the dialog.
engine::SheetImagePtr addButton(const engine::GroupPtr& parent, const engine::ImageSheetPtr& sheet,
                                const std::string& frame, const std::string& section,
                                const std::weak_ptr<engine::Group>& dialog);
// Puts the button 40 units below its place at opacity 0, and after `delay` raises it back in
// 400 ms (outExpo) to opacity 1, playing "button-appearing" as it starts.
void hideForRise(const engine::DisplayObjectPtr& button);
void rise(const engine::DisplayObjectPtr& button, double delay);

}  // namespace Classes::Games::GameDialogs
