// The jigsaw's celebration, from the last piece placed to the finished screen, and the star
// burst of every placed piece.
#include <string>

#include "Classes/Jigsaw/Animations.h"
#include "Classes/Jigsaw/lib_emitter.h"
#include "Classes/Util/Director.h"
#include "Classes/Util/Overlay.h"
#include "Scenes/Jigsaw/jigsaw.h"
#include "Scenes/Puzzle/play_cheer.h"
#include "Scenes/transition-helper.h"
#include "common/comp_backbutton.h"
#include "common/comp_localization.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Scenes::Jigsaw::jigsaw {

namespace J = Classes::Jigsaw;

namespace {

float visibleW() { return engine::Runtime::current()->content().visibleWidth(); }
float visibleH() { return engine::Runtime::current()->content().visibleHeight(); }

// Every "_v2" taken out of the name.
std::string withoutSpinMark(std::string name) {
  // Searches from the start after each cut until nothing is found: "car_v2" becomes "car". Each
  // pass shortens the name by three, so the loop ends.
  for (size_t at; (at = name.find("_v2")) != std::string::npos;) name.erase(at, 3);
  return name;
}

}  // namespace

void JigsawScene::burst_stars(float x, float y, float hw, float hh) {
  J::lib_emitter::burst_stars(piecesLayer_, layout_.t, x, y, hw, hh);
}

void JigsawScene::start_celebration() {
  // The flag lets the celebration start once; a repeated call would schedule every step again.
  if (completed_) return;
  completed_ = true;
  auto& g = G();
  if (g.sound_controls) g.sound_controls->decrease_music();
  Scenes::Puzzle::play_cheer(Scenes::Puzzle::CheerFile::ByLangDir, false);
  // The overlay gets the same time as the back-key timer below, so touches and the back key are
  // held back for the same span.
  Classes::Util::Overlay::overlayAndWait(kBlockMs);

  after(kBalloonsMs, [](JigsawScene& s) {
    if (s.fx_) s.fx_->play_smily();
  });
  after(kFinalMs, [](JigsawScene& s) { s.show_final_picture(); });
  after(kBlockMs, [](JigsawScene& s) {
    if (auto& bb = G().backbutton) {
      // Takes off the handler that ignores the key, pushed at the end of this method, and puts the
      // way back to the menu in its place.
      bb->pop();
      Weak weak = s.weak_from_this();
      bb->push([weak] {
        if (auto* self = live(weak)) self->back_to_menu();
      });
    }
  });
  // For ten seconds the back key does nothing.
  if (auto& bb = g.backbutton) {
    bb->pop();
    Scenes::ignoreBackKey();
  }
}

void JigsawScene::show_final_picture() {
  final_ = J::PuzzleImage::constructFinalImage(G().current_teheme, entry_, J::kBoardW, J::kBoardH);
  // Without a final picture the rest of the sequence is skipped: the board is not cleared, and no
  // title, next thumbnail or hand follows.
  if (!final_) return;
  view()->insert(final_);
  final_->setPosition(layout_.boardX, layout_.boardY);
  final_->setAlpha(0);
  Weak weak = weak_from_this();
  final_->addEventListener(J::FinalImage::kTouched, [weak](const engine::Record&) {
    if (auto* self = live(weak)) {
      self->say_vehicle_name();
      if (self->final_) self->final_->toFront();
    }
    return false;
  });
  // The board is cleared only when the fade ends, 350 + 500 = 850 ms from here, so the pieces stay
  // visible until the picture fully covers them.
  engine::transition().to(final_, {{"alpha", 1}}, {.time = 500, .delay = 350, .onComplete = [weak] {
                                                     if (auto* self = live(weak)) self->clear_board();
                                                   }});
  after(1500, [](JigsawScene& s) {
    s.say_vehicle_name();
    s.show_title();
  });
  // Slides the tray until its x is 7 units short of the right edge; in a view 480 wide it stops at
  // 473.
  engine::transition().to(tray_, {{"x", visibleW() - 7}}, {.time = 1000, .delay = 350, .easing = "outExpo"});
}

void JigsawScene::clear_board() {
  if (fx_) {
    // The listener goes before the group it belongs to, while fx_ still points at it.
    fx_->removeEventListener(fxListener_);
    fx_->removeSelf();
    fx_.reset();
  }
  if (board_) board_->removeSelf();
  board_.reset();
  if (shading_) shading_->removeSelf();
  shading_.reset();
  // A piece's proxy and hint are removed separately from the piece, and either may be absent. The
  // list is emptied only after the loop, since it is what the loop walks.
  for (const auto& piece : pieces_) {
    if (piece->proxy) piece->proxy->removeSelf();
    if (piece->hint) piece->hint->removeSelf();
    piece->removeSelf();
  }
  pieces_.clear();
}

// Prepares the spoken name and, where the file exists, the vehicle's own sound, then plays them in
// that order.
void JigsawScene::say_vehicle_name() {
  auto& g = G();
  auto& sounds = g.sound_controls;
  if (!sounds || name_.empty()) return;
  // Speech comes from the theme's folder when the language lies in the resources area, else from
  // the language's own path.
  const std::string spoken = g.lang_dir == engine::Area::Resources
                                 ? "Assets/" + g.current_teheme + "/sounds/Speech/" + g.language + "/" + name_ + ".mp3"
                                 : g.lang_path + "/" + name_ + ".mp3";
  // Only this path loses the mark: "car_v2" is spoken from car_v2.mp3 but sounds from car.mp3.
  const std::string own = "Assets/" + g.current_teheme + "/sounds/Sounds/" + withoutSpinMark(name_) + ".mp3";
  sounds->prepare_effect({{"item_name", spoken}});
  if (engine::Runtime::current()->service<engine::FileAreas>().exists(engine::Area::Resources, own)) {
    sounds->prepare_effect_local({{"object_sound", own}});
    sounds->play_effectseq({"item_name", "object_sound"});
  } else {
    sounds->play_effect_single("item_name");
  }
}

void JigsawScene::show_title() {
  const std::string word = G().localization ? G().localization->get(name_) : name_;
  title_ = Classes::Text::renderWithStyle(word, 40, {.shadow = true, .gradient = false, .color = "000000"});
  // The thumbnail, the shake and the hand hint all hang on the title's fade, so without a title
  // none of them comes.
  if (!title_) return;
  view()->insert(title_);
  const float fx = layout_.boardX, fy = layout_.boardY;
  // Centres the title below the board: with a board 400 wide at x 40 and a title 100 wide, x is 40
  // + 200 - 50 = 190.
  title_->setPosition(fx + J::kBoardW * 0.5f - title_->width() * 0.5f, fy + J::kBoardH + 10);
  title_->setAlpha(0);
  Weak weak = weak_from_this();
  engine::transition().to(title_, {{"alpha", 1}}, {.time = 500, .onComplete = [weak] {
                                                     auto* self = live(weak);
                                                     if (!self) return;
                                                     J::Animations::pop(self->title_);
                                                     self->show_next_thumbnail();
                                                     // This delay and the next count from the end of the
                                                     // fade, so the hand hint starts 2500 ms after the
                                                     // shake.
                                                     self->after(1000, [](JigsawScene& s) {
                                                       if (s.final_) s.final_->shake();
                                                     });
                                                     self->after(3500, [](JigsawScene& s) { s.show_hand_hint(); });
                                                   }});
}

void JigsawScene::show_next_thumbnail() {
  const int count = jigsawCount();
  // Past the last picture it starts over: with 12 pictures, 12 leads to 1.
  const int next = index_ + 1 > count ? 1 : index_ + 1;
  const engine::Record nextEntry = jigsawEntry(next);
  next_ = view()->insert(engine::Group::create());
  constexpr float pw = 93, ph = 70;
  if (auto picture = J::PuzzleImage::constructAsSnapShot(G().current_teheme, nextEntry, pw, ph, false)) {
    picture->setPosition(0, 0);
    next_->insert(picture);
  }
  if (auto frame = engine::Image::create("Assets/Interface/slider-big-green.png", 99, 74)) {
    frame->setAnchor(0, 0);
    // The frame is larger than the picture and starts outside it, spanning -2.5 to 96.5 across and
    // -2 to 72 down around 93 by 70.
    frame->setPosition(-2.5f, -2);
    next_->insert(frame);
  }
  // The group plays "button" itself; the button's own sound would double it.
  auto button = Classes::Button::constructFromSheet(
      {.off = "button-next", .on = "button-next", .parent = next_, .sc = 1, .ignoreSound = true});
  button->setPosition((pw - button->width()) * 0.5f, button->height() + 38);

  const float right = layout_.boardX + J::kBoardW;
  // Centres the group between the board's right edge and the edge of the view, so its width is
  // read after the children are in. With the edge at 450, a view of 568 and a width of 99, x is
  // 459.5. The height uses the picture alone, so the button does not shift it.
  next_->setPosition(right + (visibleW() - right - next_->width()) * 0.5f, (visibleH() - ph) * 0.5f);
  next_->setAlpha(0);
  engine::transition().to(next_, {{"alpha", 1}}, {.time = 300});

  Weak weak = weak_from_this();
  next_->addTouchListener([weak, next, nextEntry](const engine::TouchEvent& e) {
    if (e.phase != "ended") return false;
    auto* self = live(weak);
    if (!self) return false;
    common::playSoundKey("button");
    auto& director = G().Director;
    if (!director) return true;
    // Set before routing, because the flag has to be in place by the time the route brings up the
    // advertisement.
    if (Classes::Util::Director::interstitialDue()) self->ignoreNextResume_ = true;
    director->routeNext(kName, {{"selected_object_index", next}, {"selected_object_data", nextEntry}}, kTransition);
    return true;
  });
}

void JigsawScene::show_hand_hint() {
  const auto saved = pref("start_count");
  // A missing or non-numeric value counts as 0, so the first showing is number 1. Past the limit
  // the method returns before saving, and the stored count stops growing.
  const int count = (saved && saved->is_number() ? saved->get<int>() : 0) + 1;
  if (count > kHandShows) return;
  const bool even = count % 2 == 0;
  const double wait = even ? 1500 : 700;
  // Odd showings point at the title after 700 ms, even ones at the middle of the view after 1500
  // ms. An odd showing without a title uses the middle too but keeps the short wait.
  const float x = even || !title_ ? visibleW() / 2 : title_->x();
  const float y = even || !title_ ? 170 + layout_.yoffset : title_->y();
  hand_ = engine::Image::create(kHand, 64, 64);
  // Saved before the image is checked, so a showing counts even if the hand could not be created.
  savePref("start_count", count);
  if (!hand_) return;
  hand_->setAnchor(0.5f, 0.5f);
  hand_->setPosition(x, y);
  hand_->setAlpha(0);
  view()->insert(hand_);
  std::weak_ptr<engine::Image> weakHand = hand_;
  // Two swells to 1.3 and back, then a fade: 4 × 700 + 250 = 3050 ms after the wait, and then the
  // hand is removed.
  J::Animations::chain(hand_,
                       {{{{"alpha", 0.8f}, {"xScale", 1.3f}, {"yScale", 1.3f}}, 700, wait, "outSine"},
                        {{{"xScale", 1}, {"yScale", 1}}, 700, 0, "outSine"},
                        {{{"xScale", 1.3f}, {"yScale", 1.3f}}, 700, 0, "outSine"},
                        {{{"xScale", 1}, {"yScale", 1}}, 700, 0, "outSine"},
                        {{{"alpha", 0}}, 250, 0, "outSine"}},
                       [weakHand] {
                         if (auto h = weakHand.lock()) h->removeSelf();
                       });
}

}  // namespace Scenes::Jigsaw::jigsaw
