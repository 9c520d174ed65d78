#pragma once
// "Scenes.Shadow.shadow": plays one shadow slide (Classes/Shadow/Slide.h).
//
// Parameter slide_index (1..N; missing or outside that range plays slide 1). The slide is built
// with hidden silhouettes and fitted to the screen (scale s). The play order is the slide's
// items shuffled, then sorted stably by layer, so lower layers come first and the order within
// a layer is random.
//
// For each item the panel comes in from its side (bottom right when the silhouette's centre x in
// slide units is below W/2, else bottom left) 700 ms after the step starts, and the vehicle
// grows out of it. The child drags the vehicle: it moves by the finger's displacement times
// (2 - s) and snaps onto its silhouette as soon as it is less than 30 slide units from it on
// both axes. A lift short of that plays "wrong" and sends vehicle and panel back; a cancelled
// touch leaves both where they are. A placed vehicle bursts stars, is named and makes its own
// sound; the next item comes 2000 / 2200 ms later, the celebration 2500 ms after the last.
//
// Celebration: the back key is locked at once, praise at 400 ms, an input blocker and 20
// balloons at 1400 ms, and at 6900 ms the blocker goes, the key comes back and the next button
// shows (it wraps after the last slide). Leaving the scene by any route cancels every tween and
// gives back the back-key lock the celebration took, so the key never stays dead.
#include <memory>
#include <string>
#include <vector>

#include "Classes/Button.h"
#include "Classes/Shadow/Slide.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/scene/scene.h"

namespace Scenes::Shadow::shadow {

constexpr const char* kName = "Scenes.Shadow.shadow";
constexpr const char* kMenu = "Scenes.Shadow.main-menu";
constexpr const char* kPanel = "Assets/Interface/shadow-panel.png";
constexpr float kPanelSize = 280, kPanelHide = 300, kRestFit = 112, kSnap = 30;
constexpr double kPanelDelayMs = 700, kPanelMs = 750, kGrowMs = 1500, kDragMs = 750, kPanelBackMs = 500;
constexpr double kShowNextMs = 2000, kPanelNextMs = 2200, kCelebrateMs = 2500;
constexpr double kPraiseMs = 400, kBalloonsMs = 1400, kEndMs = 1400 + 5500;

// The side the panel comes on and the vehicle's rest scale on it.
bool panelOnRight(float centreX, float visibleW);
float restScale(float w, float h);

// The vehicle of the current item and its drag state.
struct Vehicle {
  std::string key{};
  engine::ImagePtr picture{};
  float w = 0, h = 0;
  float end_x = 0, end_y = 0, start_x = 0, start_y = 0, oScale = 1;
  float markX = 0, markY = 0;
  bool hasBegan = false;
  engine::ListenerId touch = 0;
};

class ShadowScene : public engine::Scene {
 public:
  int slideIndex() const { return index_; }
  float slideScale() const { return s_; }
  const Classes::Shadow::SlidePtr& slide() const { return slide_; }
  const std::vector<std::string>& order() const { return order_; }
  size_t position() const { return pos_; }
  const engine::ImagePtr& panel() const { return panel_; }
  float panelStartX() const { return panelStartX_; }
  float panelStartY() const { return panelStartY_; }
  float panelHiddenX() const { return panelTx_; }
  const Vehicle& vehicle() const { return vehicle_; }
  const Classes::ButtonPtr& backButton() const { return back_; }
  const Classes::ButtonPtr& nextButton() const { return next_; }
  const engine::DisplayObjectPtr& screenLock() const { return screenLock_; }
  bool celebrating() const { return celebrating_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;

 private:
  using Weak = std::weak_ptr<engine::Scene>;
  static ShadowScene* live(const Weak& weak);
  void after(double ms, void (*step)(ShadowScene&));
  void panelStep();
  bool vehicleTouch(const engine::TouchEvent& e);
  void place(const engine::TouchEvent& e);
  void sayName(const std::string& key);
  void celebrate();
  void endCelebration();
  void showNextButton();

  int index_ = 1, count_ = 1;
  float s_ = 1;
  Classes::Shadow::SlidePtr slide_;
  std::vector<std::string> order_;
  size_t pos_ = 0;
  engine::ImagePtr panel_;
  float panelStartX_ = 0, panelStartY_ = 0, panelTx_ = 0;
  Vehicle vehicle_;
  Classes::ButtonPtr back_, next_;
  engine::DisplayObjectPtr screenLock_;
  engine::GroupPtr balloons_;
  bool celebrating_ = false, lockedKey_ = false, left_ = false;
};

void registerScene();

}  // namespace Scenes::Shadow::shadow
