/*
 * Assembles the dialog invisibly in construct and plays it in show, which schedules the animation
 * up front except for the buttons' rise, chained to the end of the fade. Construction fills
 * starList and buttons as it goes, and show works from whatever they hold. A dialog cut short by a
 * missing picture can therefore still be shown, with fewer parts.
 */
#include "Classes/Games/CompletedDialog.h"

#include <algorithm>

#include "Classes/Games/CartoonFX.h"
#include "Classes/Games/GameDialogs.h"
#include "common/comp_sound-control.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Classes::Games {
namespace {

constexpr float kTilts[3] = {-15, 0, 15};
constexpr float kDrops[3] = {10, 0, 10};

}  // namespace

std::shared_ptr<CompletedDialog> CompletedDialog::construct(int stars, bool hasNext) {
  namespace D = GameDialogs;
  auto d = std::make_shared<CompletedDialog>();
  d->stars = std::clamp(stars, 0, 3);
  // On failure the partly built dialog is returned, not null, so callers cannot detect it from the
  // pointer.
  if (!d->buildPanel("completedBg", "Completed")) return d;
  const auto& sheet = d->sheet_;
  const float gs = static_cast<float>(G().globalScale);
  const float bgW = d->panelBg->width();  // unscaled

  d->starRow = d->panel->insert(engine::Group::create());
  for (int i = 0; i < 3; ++i) {
    Star s;
    s.tilt = kTilts[i];
    s.group = d->starRow->insert(engine::Group::create());
    s.group->setScale(gs, gs);
    s.empty = engine::SheetImage::create(sheet, "star-empty");
    s.full = engine::SheetImage::create(sheet, "star-full");
    s.glow = engine::SheetImage::create(sheet, "star-full");
    // Stars finished earlier stay in starList; this one is not added.
    if (!s.empty || !s.full || !s.glow) return d;
    // All three share the full star's centre, so their left edge is at the group's 0.
    const float cx = s.full->width() / 2, cy = s.full->height() / 2;
    float own = 0;
    for (const auto& pic : {s.empty, s.full, s.glow}) {
      s.group->insert(pic);
      pic->setAnchor(0.5f, 0.5f);
      pic->setPosition(cx, cy);
      pic->setRotation(s.tilt);
      own = std::max(own, pic->width());
    }
    s.full->setAlpha(0);
    s.glow->setAlpha(0);
    s.glow->setBlendMode(engine::BlendMode::Add);
    // Pictures 80 wide put the groups at x = 0, 105 and 210. The outer two sit 10 lower.
    s.group->setPosition(static_cast<float>(i) * (own + 25), kDrops[i]);
    d->starList.push_back(s);
  }
  // The row's measured width is used, so this must follow the loop. With a panel 300 wide after
  // scaling and a row of 200, x is 50 + 10 = 60.
  d->starRow->setPosition((bgW * gs - d->starRow->width()) / 2 + 10, 140);

  d->buttonRow = d->panel->insert(engine::Group::create());
  std::weak_ptr<engine::Group> weak = d;
  auto home = D::addButton(d->buttonRow, sheet, "btn-tomenu", "Home", weak);
  auto second = D::addButton(d->buttonRow, sheet, hasNext ? "btn-next" : "btn-replay", "Replay", weak);
  if (!home || !second) return d;
  // width() is unscaled, hence the factor: a home button 200 wide at scale 0.5 puts the second one
  // 100 + 10 = 110 to its right.
  second->setX(home->x() + home->width() * gs + 20 * gs);
  d->buttons = {home, second};
  d->buttonRow->setPosition((bgW * gs - d->buttonRow->width()) / 2, 250);

  // Comes last because centring needs the panel's final size.
  d->placePanel(0.5f);
  return d;
}

void CompletedDialog::show() {
  common::playSoundKey("ending");
  if (panelBg) {
    const auto b = panelBg->contentBounds();
    confetti = insert(CartoonFX::emitConfettiAround(b.xMin, b.xMax, b.yMin, b.yMax));
  }
  // Must run before rise, which takes back the same offset.
  for (const auto& button : buttons) GameDialogs::hideForRise(button);
  std::weak_ptr<CompletedDialog> weak = std::static_pointer_cast<CompletedDialog>(shared_from_this());
  engine::transition().to(shared_from_this(), {{"alpha", 1}},
                          {.time = 1000, .easing = "outExpo", .onComplete = [weak] {
                             auto self = weak.lock();
                             if (!self) return;
                             // These delays count from the end of the 1000 ms fade, so the first
                             // button starts at 2200 ms.
                             for (size_t i = 0; i < self->buttons.size(); ++i)
                               GameDialogs::rise(self->buttons[i], 1200 + 200.0 * static_cast<double>(i));
                           }});
  // The second bound covers a dialog whose star row was not finished.
  for (int i = 1; i <= stars && i <= static_cast<int>(starList.size()); ++i)
    lightStar(starList[static_cast<size_t>(i - 1)], 1000 + 200.0 * i);
}

void CompletedDialog::lightStar(const Star& star, double delay) {
  // The jump to a tenth of the size is unseen, because both pictures are still at opacity 0.
  for (const auto& pic : {star.full, star.glow}) {
    pic->setScale(0.1f, 0.1f);
    pic->setRotation(star.tilt - 50);
  }
  auto& tw = engine::transition();
  tw.to(star.full, {{"rotation", star.tilt}, {"xScale", 1}, {"yScale", 1}, {"alpha", 1}},
        {.time = 800, .delay = delay, .easing = "outBack", .onStart = [] { common::playSoundKey("star"); }});
  tw.to(star.glow, {{"rotation", star.tilt + 30}, {"xScale", 1.4f}, {"yScale", 1.4f}},
        {.time = 1200, .delay = delay, .easing = "outExpo"});
  // The two opacity tweens run back to back on one property: up to 0.3 in 500 ms, then to 0 in
  // 400. The second's delay must grow with the first's duration or they would overlap. The glow is
  // gone after 900 ms, before its 1200 ms growth ends.
  tw.to(star.glow, {{"alpha", 0.3f}}, {.time = 500, .delay = delay, .easing = "outExpo"});
  tw.to(star.glow, {{"alpha", 0}}, {.time = 400, .delay = delay + 500, .easing = "outExpo"});
}

}  // namespace Classes::Games
