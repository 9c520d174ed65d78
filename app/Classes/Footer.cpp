/*
 * Builds the bar in one pass: create the buttons, measure them, place them in a row, then attach
 * the touch actions. The steps depend on that order, because each position comes from sizes that
 * exist only once the pictures do. Afterwards the only state that changes is the music setting,
 * held in the visibility of the two music pictures, in the global value and in the saved
 * preference, which toggleMusic keeps in step. The listeners that need the bar reach it through
 * weak pointers.
 */
#include "Classes/Footer.h"

#include <algorithm>

#include "common/comp_device.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/native/url_opener.h"
#include "globals.h"
#include "startup.h"

namespace Classes {

namespace {

bool isEnd(const engine::TouchEvent& e) { return e.phase == "ended" || e.phase == "cancelled"; }

ButtonPtr sheetButton(const std::string& frame, const engine::GroupPtr& parent) {
  return Button::constructFromSheet({.off = frame, .on = frame, .parent = parent, .sc = 1});
}

// Runs fn at the end of every touch that reaches the object; the end is taken.
void actAtEnd(const engine::DisplayObjectPtr& object, std::function<void()> fn) {
  // Earlier phases return false, so this listener leaves them untaken and acts only once per
  // touch.
  object->addTouchListener([fn = std::move(fn)](const engine::TouchEvent& e) {
    if (!isEnd(e)) return false;
    fn();
    return true;
  });
}

// An event on the bar with no data fields; the bar may be gone by the time a touch ends.
std::function<void()> reporter(const std::weak_ptr<Footer>& bar, const char* name) {
  // The name is captured as a bare pointer, so callers must pass text that outlives the listener,
  // such as a string literal.
  return [bar, name] {
    if (auto self = bar.lock(); self && !self->isRemoved()) self->dispatchEvent({{"name", name}});
  };
}

}  // namespace

// The parts are joined with no separator, so "x?id=" and "123" give "x?id=123" and the theme's
// text must end ready for the id. A missing config, a wrong type, an empty url or an empty id all
// give an empty string, on which the rate button does nothing.
std::string Footer::ratingAddress() {
  const engine::Record* theme = requireData("Assets." + G().current_teheme + ".config");
  if (!theme || !theme->is_object()) return {};
  const auto it = theme->find("store_page_url");
  if (it == theme->end() || !it->is_string() || it->get<std::string>().empty()) return {};
  // Without device information the package id is used.
  const bool apple = G().device && G().device->isApple;
  const std::string& id = apple ? G().appID : G().apkID;
  if (id.empty()) return {};
  return it->get<std::string>() + id;
}

std::shared_ptr<Footer> Footer::construct(const engine::GroupPtr& parent) {
  auto bar = std::make_shared<Footer>();
  engine::Runtime* rt = engine::Runtime::current();
  const float barWidth = (rt ? rt->content().visibleWidth() : 0) - 2 * kSideMargin;

  bar->info_ = sheetButton("button-info", bar);
  bar->rate_ = sheetButton("button-like", bar);
  // Both music pictures sit in one group, so a single listener and a single position serve
  // whichever is visible.
  bar->music_ = bar->insert(engine::Group::create());
  bar->musicOn_ = sheetButton("button-music-on", bar->music_);
  bar->musicOff_ = sheetButton("button-music-off", bar->music_);
  bar->moreApps_ = sheetButton("button-more-apps", bar);
  bar->language_ = sheetButton("button-language", bar);

  // Any value other than "off", an unset one included, shows the switch as on.
  const bool off = G().music == "off";
  bar->musicOn_->setVisible(!off);
  bar->musicOff_->setVisible(off);

  // The language's English name, white, centred in the pill's band between globe and arrow and
  // raised by 1; a name wider than the band is shrunk uniformly to its width.
  bar->languageLabel_ = Text::renderWithStyle(G().language, 25, {.ax = 0.5f, .ay = 0.5f, .color = "ffffff"});
  // With the 1.35 scale the band starts at 27 × 1.35 = 36.45 and is 79 × 1.35 = 106.65 wide; a
  // name 213.3 wide is then scaled by 0.5.
  const float bandLeft = kLabelLeft * Button::kScale, bandWidth = (kLabelRight - kLabelLeft) * Button::kScale;
  const float labelWidth = bar->languageLabel_->text() ? bar->languageLabel_->text()->width() : 0;
  if (labelWidth > bandWidth) bar->languageLabel_->setScale(bandWidth / labelWidth, bandWidth / labelWidth);
  bar->languageLabel_->setPosition(bandLeft + bandWidth / 2, bar->language_->height() / 2 - 1);
  bar->language_->insert(bar->languageLabel_);

  // One row, each button centred on the tallest one's middle.
  const float rowHeight = std::max({bar->info_->height(), bar->rate_->height(), bar->music_->height(),
                                    bar->moreApps_->height(), bar->language_->height()});
  // In a row 60 high, a button 40 high gets y = 10.
  auto place = [rowHeight](const engine::DisplayObjectPtr& b, float x, float h) { b->setPosition(x, (rowHeight - h) / 2); };
  place(bar->info_, 0, bar->info_->height());
  place(bar->rate_, bar->info_->width() + kGap, bar->rate_->height());
  place(bar->music_, bar->rate_->x() + bar->rate_->width() + kGap, bar->musicOn_->height());
  // Centred on the whole bar, not on the gap between music and language.
  place(bar->moreApps_, (barWidth - bar->moreApps_->width()) / 2, bar->moreApps_->height());
  place(bar->language_, barWidth - bar->language_->width(), bar->language_->height());

  // The bar owns its buttons and they own their listeners, so a strong pointer here would form a
  // cycle and keep the bar alive.
  std::weak_ptr<Footer> weak = bar;
  actAtEnd(bar->info_, reporter(weak, "onInfoSelected"));
  actAtEnd(bar->language_, reporter(weak, "onLanguageSelected"));
  actAtEnd(bar->moreApps_, reporter(weak, "onMoreAppsSelected"));
  actAtEnd(bar->rate_, [] {
    const std::string address = ratingAddress();
    if (auto* rt = engine::Runtime::current(); rt && !address.empty())
      rt->service<engine::UrlOpener>().showRatingPopup(address);
  });
  actAtEnd(bar->music_, [weak] {
    if (auto self = weak.lock(); self && !self->isRemoved()) self->toggleMusic();
  });

  if (parent) parent->insert(bar);
  return bar;
}

bool Footer::musicShownOn() const { return musicOn_ && musicOn_->isVisible(); }

// The visible picture decides the direction. Without sound controls the pictures and the
// preference still change.
void Footer::toggleMusic() {
  auto& sounds = G().sound_controls;
  std::string value;
  if (musicShownOn()) {
    musicOn_->setVisible(false);
    musicOff_->setVisible(true);
    if (sounds) {
      sounds->stop_music();
      // Forgotten, so that switching on again starts the music from its beginning.
      sounds->set_stream(std::nullopt);
    }
    value = "off";
  } else {
    musicOff_->setVisible(false);
    musicOn_->setVisible(true);
    if (sounds) sounds->play_music(startup::themeMusic());
    value = "on";
  }
  G().music = value;
  savePref("music", value);
}

}  // namespace Classes
