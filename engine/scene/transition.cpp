/*
 * Poses two views for one instant of a scene change, with no state kept between calls. Slides
 * write only position and fades write only alpha, so whatever a run leaves behind stays on the
 * view until restView resets both.
 */
#include "engine/scene/transition.h"

namespace engine {

std::optional<TransitionEffect> parseTransitionEffect(std::string_view name) {
  if (name.empty() || name == "none") return TransitionEffect::None;
  if (name == "slideLeft") return TransitionEffect::SlideLeft;
  if (name == "slideRight") return TransitionEffect::SlideRight;
  if (name == "slideUp") return TransitionEffect::SlideUp;
  if (name == "slideDown") return TransitionEffect::SlideDown;
  if (name == "crossFade") return TransitionEffect::CrossFade;
  if (name == "fade") return TransitionEffect::Fade;
  return std::nullopt;
}

void placeTransition(TransitionEffect e, float t, DisplayObject* incoming, DisplayObject* outgoing, float w,
                     float h) {
  // (dx, dy): where the incoming view starts; the outgoing one leaves the opposite way.
  float dx = 0, dy = 0;
  switch (e) {
    case TransitionEffect::None: return;
    case TransitionEffect::SlideLeft: dx = w; break;
    case TransitionEffect::SlideRight: dx = -w; break;
    case TransitionEffect::SlideUp: dy = h; break;
    case TransitionEffect::SlideDown: dy = -h; break;
    case TransitionEffect::Fade:
      if (incoming && outgoing) {
        // The two halves never overlap: at t = 0.25 outgoing is at 0.5 and incoming at 0; at 0.75
        // outgoing is at 0 and incoming at 0.5.
        outgoing->setAlpha(t < 0.5f ? 1 - 2 * t : 0);
        incoming->setAlpha(t < 0.5f ? 0 : 2 * t - 1);
        return;
      }
      [[fallthrough]];  // one view alone fades over the whole time
    case TransitionEffect::CrossFade:
      if (incoming) incoming->setAlpha(t);
      if (outgoing) outgoing->setAlpha(1 - t);
      return;
  }
  // Both views stay exactly one slide distance apart: SlideLeft with w = 800 at t = 0.25 puts
  // incoming at 600 and outgoing at -200.
  if (incoming) incoming->setPosition(dx * (1 - t), dy * (1 - t));
  if (outgoing) outgoing->setPosition(-dx * t, -dy * t);
}

void restView(DisplayObject* view) {
  if (!view) return;
  view->setPosition(0, 0);
  view->setAlpha(1);
}

}  // namespace engine
