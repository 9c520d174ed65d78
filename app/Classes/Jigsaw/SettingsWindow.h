#pragma once
// Classes.Jigsaw.SettingsWindow: the earlier jigsaw's window of on/off switches. Nothing in the
// app opens it.
//
// construct(parent) puts the window into parent (standing at the content origin) and returns it:
// a black veil at alpha 0.75 over the visible area, then the panel: the backdrop
// kBackdropPicture at 247.5 × 196.5, alpha 0.9, which swallows touches, the close button
// kClosePicture at 25.33 square with its top-right corner at (259.5, −12), and two columns of
// switch rows, at (20, 40) music and sound, at (120, 40) overlay ("Background:"), border,
// autosnap and hint. Row i (from 1) stands at (5, i × (row height + 5)) in its column; a row
// (get_node) is its label, white, size 8, in the system font, and an OnOffSwitch at half scale,
// its left edge at 45 (first column) or 70 (second) less 20, its top at −10. The panel is
// centred on the visible area; on a wide screen (aspect "wi" or "wi4") it is scaled by 1.25
// and its x is (visible width − its unscaled width) / 2 − 21.
//
// A switch starts on unless its config field is false; music unless the global `music` is
// "off", sound unless the global `sound` is "off". When a switch is released the row dispatches
// "onOptionUpdate" with `action` (its option) and `value` (the new state); the window then plays
// "buttons-click", sets that config field and:
//   - music: off stops the music, on sets the global `music` to "on" and restarts the music;
//     nothing is saved;
//   - sound: saves the value under "sound", then turns the sound service off or on, which saves
//     "off" or "on" there in its place;
//   - overlay, border, autosnap, hint: saves the boolean under its own name.
//
// The window dispatches "onClose" when a touch on its veil or its close button ends, or on a back
// press (construct pushes a handler on the back-key stack); close() removes it. The handler leaves
// the stack exactly once: after a back press the back-key service pops it, and a close by touch
// or close() takes it off. A window freed with its scene leaves it to the next scene, which
// empties the stack when it is entered (popping then could take that scene's own handler).
#include <memory>
#include <string>
#include <vector>

#include "Classes/OnOffSwitch.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"

namespace Classes::Jigsaw {

class SettingsWindow : public engine::Group {
 public:
  static constexpr const char* kClose = "onClose";
  static constexpr const char* kOptionUpdate = "onOptionUpdate";
  static constexpr const char* kClick = "buttons-click";
  static constexpr const char* kBackdropPicture = "Assets/jigsaw/Common/settings_bg.png";
  static constexpr const char* kClosePicture = "Assets/jigsaw/Common/pl_close.png";
  static constexpr float kPanelW = 247.5f, kPanelH = 196.5f, kPanelAlpha = 0.9f;
  static constexpr float kCloseSize = 25.33f, kCloseRight = 259.5f, kCloseTop = -12;
  static constexpr float kLabelSize = 8, kSwitchScale = 0.5f, kRowGap = 5, kRowX = 5;
  static constexpr float kWideScale = 1.25f, kWideShift = 21;

  struct Row {
    std::string label;   // "Music:"
    std::string option;  // the config field and preference it sets
    int column = 1;      // 1 or 2
  };
  // The rows in order: the first column's, then the second's.
  static const std::vector<Row>& rows();

  static std::shared_ptr<SettingsWindow> construct(const engine::GroupPtr& parent);

  // One switch row (its origin at its label's top-left corner).
  engine::GroupPtr get_node(const Row& row);
  // Removes the window.
  void close();

  const engine::RectPtr& veil() const { return veil_; }
  const engine::GroupPtr& panel() const { return panel_; }
  const engine::ImagePtr& backdrop() const { return backdrop_; }
  const engine::ImagePtr& closeButton() const { return close_; }
  // The switch of an option's row (null for an option the window has no row for).
  OnOffSwitchPtr switchOf(const std::string& option) const;
  engine::GroupPtr rowOf(const std::string& option) const;

 private:
  void build();
  void apply(const std::string& option, bool value);
  void closeByTouch();
  void dropBackHandler();

  engine::RectPtr veil_;
  engine::GroupPtr panel_;
  engine::ImagePtr backdrop_, close_;
  struct Built {
    std::string option;
    engine::GroupPtr row;
    OnOffSwitchPtr toggle;
  };
  std::vector<Built> rows_;
  bool handlerPushed_ = false;
};

using SettingsWindowPtr = std::shared_ptr<SettingsWindow>;

}  // namespace Classes::Jigsaw
