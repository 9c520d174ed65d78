#pragma once
// Classes.Games.Racing.Racing: one race of one racing game, the race group a racing scene shows.
// The plain racing mode (Racing) and the hill, monster and speed modes (HillRacing,
// MonsterRacing, SpeedRacing) are one build with per-mode values: car class, stage folders,
// background, controls, camera constants, coin counter and rating (RaceModes.h).
//
// construct builds the whole race (stage of `level` in a zoom group, the car on its start point,
// level label, coin counter, on-screen controls), starts the physics world and switches
// multitouch on; the camera follow and the drive callbacks run once a frame from then until
// clean(), also while paused. At the end of the finish the group dispatches
//   {name = "onGameOver", stars = 0..3}
// on itself. The scene inserts the group at its view's origin, calls clean() when it leaves and
// then removes the group.
//
// The race group, back to front: the background (W × H at the screen's top-left), the zoom group
// at (0, 0) holding the stage (the camera scales it about the screen's top-left), the level label
// "level N" centred at y 30, the coin counter at the top right (not in the speed game), the
// controls (RaceControls.h), and from the finish on the firework bursts (RaceFinish.h). Inside
// the stage the car lies over the stage's layers, under "carfobsticles", the ground and
// "fobsticles", raised to the front in that order.
//
// Everything built here is placed by its top-left corner: the default anchor is the top-left
// corner during construct only and the centre again on every way out of it. clean() takes the
// car apart (gravity back to 9.8), removes the camera follow, the touch listener and the drive
// and lean steps, cancels a pending game over, drops the racing modules from the module cache
// and switches multitouch off; no callback of the race runs after it. The physics world keeps
// its state (paused when the race was left paused) until its next user starts it.
#include <memory>
#include <string>

#include "Classes/Games/Racing/CameraFollow.h"
#include "Classes/Games/Racing/Car.h"
#include "Classes/Games/Racing/CoinsCounter.h"
#include "Classes/Games/Racing/RaceFinish.h"
#include "Classes/Games/Racing/RaceFrameCallback.h"
#include "Classes/Games/Racing/Stage.h"
#include "Classes/Text.h"
#include "engine/display/group.h"

namespace Classes::Games::Racing {

enum class RaceKind { Racing, HillRacing, MonsterRacing, SpeedRacing };

struct RaceMode;
class RaceControls;

class Racing : public engine::Group, private CameraSubject {
 public:
  static constexpr const char* kGameOver = "onGameOver";

  // The race of `carName` (a key of the mode's car tunings) on level `level` (1 to 9). Null when
  // the stage refuses the level: then nothing of the race is built (logged), the default anchor
  // is the centre again and multitouch stays off.
  static std::shared_ptr<Racing> construct(RaceKind kind, const std::string& carName, int level);

  void clean();
  void pause();
  bool isPaused() const;
  void resume();

  // --- what the race holds, for the coin effects and tests ---
  const StagePtr& stage() const { return stage_; }
  const CarPtr& car() const { return car_; }
  const engine::GroupPtr& zoomGroup() const { return zoom_; }
  const CoinsCounterPtr& counter() const { return counter_; }  // null in the speed game
  const Classes::TextPtr& levelLabel() const { return label_; }
  const RaceControls& controls() const { return *controls_; }
  int raceCoins() const { return raceCoins_; }
  int levelCoins() const { return levelCoins_; }
  double minX() const override { return minX_; }
  double maxX() const override { return maxX_; }
  bool gameOverPending() const { return finish_.waiting(); }
  bool cleaned() const { return cleaned_; }

  // Public for make_shared; use construct.
  explicit Racing(const RaceMode& mode);
  ~Racing() override;

 private:
  bool build(const std::string& carName, int level);
  void listenToCar();
  void coinTaken(const engine::Record& e, int value);
  void gameOver();

  // The camera's view of the race.
  double stageX() const override { return stage_->x(); }
  double stageY() const override { return stage_->y(); }
  void moveStageTo(double x, double y) override { stage_->moveTo(x, y); }
  double bodyX() const override { return car_->body->x(); }
  double bodyY() const override { return car_->body->y(); }
  double bodyHeight() const override { return car_->body->height(); }
  double getSpeed() override { return car_->getSpeed(); }
  void setZoom(double z) override { zoom_->setScale(static_cast<float>(z), static_cast<float>(z)); }
  double screenWidth() const override { return screenW_; }
  CameraMemory& memory() override { return camera_; }

  const RaceMode& mode_;
  StagePtr stage_;
  CarPtr car_;
  engine::GroupPtr zoom_;
  CoinsCounterPtr counter_;
  Classes::TextPtr label_;
  std::unique_ptr<RaceControls> controls_;
  RaceFrameCallback cameraStep_;
  CameraMemory camera_;
  RaceFinish finish_;
  double minX_ = 0, maxX_ = 0, screenW_ = 0;
  int raceCoins_ = 0, levelCoins_ = 0;
  bool paused_ = false, cleaned_ = false;
};

using RacingPtr = std::shared_ptr<Racing>;

}  // namespace Classes::Games::Racing
