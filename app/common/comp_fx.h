#pragma once
// common.comp_fx: celebration and ambience effects. Nothing in the app calls it yet.
//
//   generateSteam(group, source)  every steam_spray_count (100) ms a foam puff (20..40 × 25..40,
//                                 turned 0..360, transparent) under the source: x within half the
//                                 source's width of its x, y within 20 of its y; it fades in to
//                                 0.15 over 500 ms, out again over the next 4500 ms, triples its
//                                 scale and rises to the source's y − (10..20) − 90 over 5000 ms,
//                                 and is removed. One stream at a time: a second call while steam
//                                 runs does nothing. The stream stops by stopSteam, or by itself
//                                 once its group or its source is removed (puffs already made
//                                 finish their course).
//   play_stars(group, x, y)       a star burst: emitter (30, 1, 600, 1, 0.3, Assets/Images/star.png
//                                 at 4 × 4), random colours, 10 ticks 10 ms apart of 3 stars.
//   play_confetti(group, x, y, extra)  nine confetti pieces at once (common/comp_confetti_emitter.h,
//                                 emitter (100, 1, 60000, 1, 1, no picture, 85 × 113)).
//   play_baloons(group)           the physics world without gravity, then 30 balloons 30 ms apart
//                                 living 6000 ms each; the returned timer cancels the rest.
//   show_smily(host)              the smiley celebration: a layer in the host, brought to the front,
//                                 and a hit-testable 70 × 100 corner blocker at (5, H − 100) in the
//                                 host's grandparent (in the farthest ancestor there is when the
//                                 host has none) that swallows touches and taps where the back
//                                 button stands. In the layer a group at x = −host.x holds two
//                                 additive ray pictures (384 × 384, scale 2; the first swallows
//                                 touches and taps), the smiley and its additive glow (169 × 168,
//                                 scale 0.1), all transparent, at the centre of the content area:
//                                   smiley 750 ms in-quart to scale 1, opacity 1, then "smile";
//                                   glow   the same to opacity 0.5, then 1000 ms out-quart to
//                                          scale 1.5, opacity 0, then "cheer";
//                                   rays   1500 ms in-quart to ±(15, −7.5)°, opacity 0.5, then
//                                          1000 ms out-quart to (30, −15)° and opacity 0 / 0.01;
//                                   then the group 300 ms out-quad to opacity 0.01, then
//                                   play_baloons(host).
//                                 So "smile" at 750 ms, "cheer" at 1750 ms, balloons from 2800 ms.
//                                 The layer and the blocker stay until clean; a second show_smily
//                                 leaves the first layer where it is, and clean removes the latest.
//   clean()                       removes the latest smiley layer and its corner blocker.
//   get_blurred_image(ignored)    the device facts' hasEffects becomes false; a new black
//                                 rectangle over the visible area at opacity 0.5, top-left (0, 0),
//                                 in no group yet.
//
// What the module keeps (the steam timer, the latest smiley layer) belongs to the runtime, so it
// ends with the run. Randomness comes from the runtime's one random source.
#include <memory>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/tween/timers.h"

namespace common::comp_fx {

constexpr const char* kFoam = "Assets/Images/foam.png";
constexpr const char* kStar = "Assets/Images/star.png";
constexpr const char* kRays = "common/Images/fx/rays.png";
constexpr const char* kSmiley = "common/Images/fx/smiley.png";
constexpr double kPuffLifeMs = 5000;
constexpr double kBaloonsAtMs = 2800;

// The time between two steam puffs (ms).
extern double steam_spray_count;

struct SmileyLayer {
  engine::GroupPtr layer;  // in the host
  engine::GroupPtr inner;  // at x = −host.x: screen positions
  engine::ImagePtr raysA, raysB, smiley, glow;
  engine::RectPtr bg;      // the corner blocker
};

void generateSteam(const engine::GroupPtr& group, const engine::DisplayObjectPtr& source);
void stopSteam();
bool steamRunning();
void play_stars(const engine::GroupPtr& group, float x, float y);
void play_confetti(const engine::GroupPtr& group, float x, float y, float extra);
engine::TimerHandle play_baloons(const engine::GroupPtr& group);
void clean();
SmileyLayer show_smily(const engine::GroupPtr& host);
engine::RectPtr get_blurred_image(int ignored = 0);

}  // namespace common::comp_fx
