#pragma once
// Classes.Games.GamesFx: the celebration that ends a learning game. A smiley grows in the middle
// of the screen inside two turning fans of light rays, "smile" sounds at 750 ms and "kcheer" at
// 1750 ms, the layer fades to 0.01 by 2800 ms and twenty balloons then fall across the screen.
//
// The returned group is put on top of the host. Its inner layer holds, bottom to top, rays A and
// rays B (W × W pictures shown at twice that size, additive), the smiley (169 × 168) and its
// additive glow, all centred on the middle of the content area; the layer is shifted by minus the
// host's x at the call, so it stands in place on a host scrolled sideways. Rays A take every touch
// and tap even while transparent, so nothing beneath the group can be touched while it exists.
// Just below the group, in the host, a transparent 70 × 100 blocker at (5, H − 100) swallows
// touches on the bottom-left corner (the learning scenes' back button) until clean().
//
// Everything runs on tweens started at the call: a scene that cancels every tween stops it.
// play_baloons leaves the physics world running; the balloons live in the host, so removing the
// group leaves them flying.
#include <memory>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"

namespace Classes::Games::GamesFx {

constexpr const char* kRays = "Assets/Cars/Games/Sorting/rays.png";
constexpr const char* kSmiley = "Assets/Cars/Games/Sorting/smiley.png";
constexpr const char* kFXEnded = "onFXEnded";
constexpr double kBalloonsAt = 2800;   // ms after show_smily
constexpr double kFXEndedAfter = 5500;  // ms after play_baloons

class Celebration : public engine::Group {
 public:
  engine::GroupPtr layer;  // the inner layer
  engine::ImagePtr raysA, raysB, smiley, glow;
  std::weak_ptr<engine::Rect> bg;  // the corner blocker, in the host

  // Removes the corner blocker; a second call does nothing. The caller removes the group.
  void clean();
};

using CelebrationPtr = std::shared_ptr<Celebration>;

CelebrationPtr show_smily(const engine::GroupPtr& host);
// The same without "kcheer" and without balloons.
CelebrationPtr show_smily_no_baloons(const engine::GroupPtr& host);
// Starts the physics world without gravity, sends twenty balloons into the host 10 ms apart, and
// 5500 ms later dispatches onFXEnded on the host (a tween without properties on the host).
void play_baloons(const engine::GroupPtr& host);

}  // namespace Classes::Games::GamesFx
