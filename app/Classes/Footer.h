#pragma once
// Classes.Footer: the home screen's bar of five buttons, in one row:
//
//   [info] [rate] [music]          [more apps]          [language]
//
// info at the bar's left end, rate 10 to its right, the music switch 10 to the right of rate,
// more apps in the middle and the language button (carrying the current language's English name
// in white, in the pill's free band between globe and arrow) at the right end. Every button is a
// sheet button at 1.35 times its frame, centred vertically in the bar; the bar's group has its
// top-left corner at the bounds of its buttons, so the caller places it by its origin. Its width
// is the visible width less 20.
//
// Each button acts at the end of every touch on it (a cancelled one included) and plays "button"
// then (the sheet button's own sound). Three buttons are reported to the owner as events dispatched
// on the bar, with no data fields: onInfoSelected, onLanguageSelected, onMoreAppsSelected. The
// other two act inside the bar:
//   - rate opens the store's rating page of the app through the native opener: the theme's
//     store_page_url followed by the app's numeric id (appID) on Apple devices, by its package
//     id (apkID) elsewhere;
//   - music switches the theme music off (stop, forget the stream so that switching on starts it
//     from the beginning) or on again, and saves the preference `music` as "off" or "on".
#include <memory>
#include <string>

#include "Classes/Button.h"
#include "Classes/Text.h"
#include "engine/display/group.h"

namespace Classes {

class Footer : public engine::Group {
 public:
  static constexpr float kSideMargin = 10;  // from each side of the visible area
  static constexpr float kGap = 10;         // between info, rate and music
  // The free band of the "button-language" frame (120 × 41) between its globe and its arrow, in
  // frame units: the language's name is centred in it and never wider than it.
  static constexpr float kLabelLeft = 27, kLabelRight = 106;

  // Builds the bar into parent (when given) and returns it.
  static std::shared_ptr<Footer> construct(const engine::GroupPtr& parent);

  // The store address the rate button opens ("" when the theme has none).
  static std::string ratingAddress();

  const ButtonPtr& infoButton() const { return info_; }
  const ButtonPtr& rateButton() const { return rate_; }
  const engine::GroupPtr& musicSwitch() const { return music_; }
  const ButtonPtr& musicOnButton() const { return musicOn_; }
  const ButtonPtr& musicOffButton() const { return musicOff_; }
  const ButtonPtr& languageButton() const { return language_; }
  const TextPtr& languageLabel() const { return languageLabel_; }
  const ButtonPtr& moreAppsButton() const { return moreApps_; }
  // Whether the switch shows "button-music-on".
  bool musicShownOn() const;

  Footer() = default;

 private:
  void toggleMusic();

  ButtonPtr info_, rate_, musicOn_, musicOff_, language_, moreApps_;
  engine::GroupPtr music_;
  TextPtr languageLabel_;
};

using FooterPtr = std::shared_ptr<Footer>;

}  // namespace Classes
