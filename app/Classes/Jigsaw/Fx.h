#pragma once
// Classes.Jigsaw.Fx: the effects layer of a jigsaw, where the celebration balloons fly.
//
// construct(parent) starts the physics world without gravity and puts the layer at the bottom
// of parent (the scene manager's scenes layer, so below the scene's own view: the layer does not
// stop the game's touches). Its `bg` is a rectangle over the visible area, black at alpha 0.001,
// that swallows every touch and tap reaching it. play_smily brings the layer to the front and
// sends 30 balloons (7000 ms each, one every 10 ms); 7500 ms later the layer dispatches
// "onFXEnded" on itself, unless it was removed meanwhile: its timers then find it gone and do
// nothing, so a removed layer neither sends balloons nor reaches a listener.
#include <memory>

#include "engine/display/group.h"
#include "engine/display/shapes.h"
#include "engine/tween/timers.h"

namespace Classes::Jigsaw {

class Fx : public engine::Group {
 public:
  static constexpr const char* kEnded = "onFXEnded";
  static constexpr int kBalloons = 30;
  static constexpr double kBalloonApartMs = 10, kBalloonMs = 7000, kEndedMs = 7500;

  static std::shared_ptr<Fx> construct(const engine::GroupPtr& parent);

  void play_smily();
  void play_baloons();
  // Puts a captured picture of the parent layer (the scene as it looks) into the layer at (0, 0).
  void prepare();
  // Does nothing; the scene calls it when "onFXEnded" arrives.
  void show_next_screen(int position);

  const engine::RectPtr& bg() const { return bg_; }

  Fx() = default;

 private:
  engine::RectPtr bg_;
  engine::TimerHandle shower_, ended_;
};

using FxPtr = std::shared_ptr<Fx>;

}  // namespace Classes::Jigsaw
