#pragma once
// Where a transition effect puts the incoming and outgoing views at a point of its run.
#include <optional>
#include <string_view>

#include "engine/display/display_object.h"

namespace engine {

enum class TransitionEffect { None, SlideLeft, SlideRight, SlideUp, SlideDown, CrossFade, Fade };

// "" and "none" are None; an unknown name gives nullopt.
std::optional<TransitionEffect> parseTransitionEffect(std::string_view name);

// t runs 0 → 1 over the effect; either view may be null (an overlay coming or going alone).
// w and h are the slide distances.
void placeTransition(TransitionEffect e, float t, DisplayObject* incoming, DisplayObject* outgoing, float w,
                     float h);

// A view at rest: in place and opaque.
void restView(DisplayObject* view);

}  // namespace engine
