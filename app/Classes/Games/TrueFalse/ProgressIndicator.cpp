/*
 * Draws a progress bar and moves its fill and marker together. construct measures the track into
 * L, the length from which the later positions are worked out; setIcon supplies the marker, and
 * setPC then tweens both parts to the same x. The full flag limits the closing pulse to one for
 * each marker.
 */
#include "Classes/Games/TrueFalse/ProgressIndicator.h"

#include <algorithm>

#include "Classes/Games/GameSheets.h"

namespace Classes::Games::TrueFalse {

engine::SheetImagePtr ProgressIndicator::picture(const std::string& frame) {
  const auto& sheet = GameSheets::education();
  return sheet ? engine::SheetImage::create(sheet, frame) : nullptr;
}

std::shared_ptr<ProgressIndicator> ProgressIndicator::construct() {
  auto bar = std::make_shared<ProgressIndicator>();
  bar->base = bar->picture("bar-base");
  bar->progress = bar->picture("bar-progress");
  bar->target = bar->picture("bar-target");
  // If a frame is missing the bar stays empty and fill stays null, which makes setIcon and setPC
  // return early.
  if (!bar->base || !bar->progress || !bar->target) return bar;
  bar->insert(bar->base);
  bar->base->setAnchor(0, 0);
  bar->base->setPosition(0, 0);
  bar->base->setFillColor(0.75f, 0.75f, 0.75f);
  bar->L = bar->base->width();

  bar->fill = bar->insert(engine::Container::create(100, bar->progress->height()));
  bar->fill->setAnchor(0, 0);
  bar->fill->setPosition(1.5f, 1);
  bar->fill->insert(bar->progress);
  bar->progress->setAnchor(0, 0);
  bar->progress->setPosition(0, 0);

  bar->insert(bar->target);
  bar->target->setAnchor(0.5f, 0);
  bar->target->setPosition(bar->L, -1);
  return bar;
}

void ProgressIndicator::setIcon(const std::string& frame) {
  if (marker && !marker->isRemoved()) marker->removeSelf();
  marker.reset();
  full = false;
  auto pic = picture(frame);
  if (!pic || !fill) return;
  marker = insert(pic);
  marker->setAnchor(0.5f, 0.5f);
  // A new marker starts with its right edge at the fill's current end: a fill of 100 and a marker
  // 30 wide give x = 85. The next setPC moves its centre to the fill's end.
  marker->setPosition(fill->width() - marker->width() / 2, marker->height() / 2 - 4);
}

void ProgressIndicator::setPC(double fraction) {
  if (!fill) return;
  // The fraction is held to 0..1, so 0.25 on a length of 296 gives 74 and 1.5 gives 296.
  const float f = static_cast<float>(std::clamp(fraction, 0.0, 1.0));
  const float T = L * f;
  auto& tw = engine::transition();
  // The previous tween is stopped first, so that two tweens do not pull the width towards
  // different ends.
  tw.cancel(fillTween);
  fillTween = tw.to(fill, {{"width", T}}, {.time = 100});
  if (!marker) return;
  tw.cancelAllOf(marker);
  tw.to(marker, {{"x", T}}, {.time = 100});
  if (f < 1) return;
  if (!full) {
    std::weak_ptr<engine::SheetImage> weak = marker;
    tw.to(marker, {{"xScale", 2}, {"yScale", 2}},
          {.time = 400, .delay = 200, .easing = "outExpo", .onComplete = [weak] {
             if (auto m = weak.lock())
               engine::transition().to(m, {{"xScale", 1}, {"yScale", 1}}, {.time = 400, .easing = "outExpo"});
           }});
  }
  full = true;
}

// The marker must exist, since its height sets the y of the extra one. The fraction is not clamped
// here, so callers pass 0 to 1.
void ProgressIndicator::setAdditionalMarker(const std::string& frame, double fraction) {
  auto pic = picture(frame);
  if (!pic || !marker) return;
  insert(pic);
  pic->setAnchor(0.5f, 0.5f);
  pic->setPosition(L * static_cast<float>(fraction), marker->height() / 2 - 20);
  // The extra picture was inserted last and would cover the moving marker, so that one is raised
  // again.
  marker->toFront();
}

void ProgressIndicator::hide() { engine::transition().to(shared_from_this(), {{"alpha", 0}}, {.time = 600}); }

}  // namespace Classes::Games::TrueFalse
