/*
 * Assembles a race and runs it from start to clean-up. construct makes the object and then calls
 * build, which sets up physics, stage, car and controls in that order and starts the camera step.
 * From there the car's events drive the race: coins go through coinTaken to the bank, and the end
 * flag and the last joy jump go through finish_ to gameOver, which dispatches the stars. cleaned_
 * shuts the finish callbacks off once clean() has begun.
 */
#include "Classes/Games/Racing/Racing.h"

#include "Assets/shape_table.h"
#include "Classes/Games/Racing/GameConfig.h"
#include "Classes/Games/Racing/RaceCoins.h"
#include "Classes/Games/Racing/RaceControls.h"
#include "Classes/Games/Racing/RaceModes.h"
#include "engine/core/log.h"
#include "engine/display/image.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"

namespace Classes::Games::Racing {
namespace {

constexpr char kLabelFont[] = "DoctorSoosBold.ttf";
constexpr float kLabelSize = 28, kLabelY = 30, kCounterY = 10;
constexpr int kIterations = 32;

engine::PhysicsWorld& world() { return engine::Runtime::current()->service<engine::PhysicsWorld>(); }
engine::Input& input() { return engine::Runtime::current()->service<engine::Input>(); }

// The top-left corner is the default anchor while a race is built, and the centre again on
// every way out of the build.
struct TopLeftWhileBuilding {
  TopLeftWhileBuilding() { engine::defaultAnchor() = {0, 0}; }
  ~TopLeftWhileBuilding() { engine::defaultAnchor() = {0.5f, 0.5f}; }
  TopLeftWhileBuilding(const TopLeftWhileBuilding&) = delete;
  TopLeftWhileBuilding& operator=(const TopLeftWhileBuilding&) = delete;
};

}  // namespace

// The step captures this unguarded. That holds because cameraStep_ owns the callback and the frame
// listener refers to it weakly, so it goes with the race.
Racing::Racing(const RaceMode& mode)
    : mode_(mode), cameraStep_([this] { cameraFollowStep(*this, cameraConstants(mode_.name)); }) {}

// Defined here because the header only declares RaceControls, and destroying the unique_ptr needs
// the complete type.
Racing::~Racing() = default;

RacingPtr Racing::construct(RaceKind kind, const std::string& carName, int level) {
  const TopLeftWhileBuilding anchor;
  auto race = std::make_shared<Racing>(raceMode(kind));
  // build can't be part of the constructor: it calls shared_from_this, which needs a shared_ptr
  // already owning the race.
  if (!race->build(carName, level)) return nullptr;
  // Comes after the build, so a failed one leaves multitouch untouched.
  input().setMultitouch(true);
  return race;
}

bool Racing::build(const std::string& carName, int level) {
  engine::PhysicsWorld& physics = world();
  physics.start();
  physics.setGravity(0, 9.8f);
  physics.setIterations(kIterations, kIterations);

  const engine::ContentArea& area = engine::Runtime::current()->content();
  const float W = area.visibleWidth(), H = area.visibleHeight();
  screenW_ = W;
  if (auto bg = engine::Image::create(mode_.background, W, H)) insert(bg);

  zoom_ = insert(engine::Group::create());
  std::string why;
  stage_ = Stage::construct(level, mode_.stageBase, mode_.stageObstacles, &why);
  if (!stage_) {
    engine::logError("Racing: no race on level ", level, ": ", why);
    return false;
  }
  zoom_->insert(stage_);
  levelCoins_ = stage_->getCoinsCount();

  label_ = insert(Classes::Text::renderWithStyle("level " + std::to_string(level), kLabelSize,
                                                 {.font = kLabelFont, .color = "ffffff"}));
  label_->setPosition((W - label_->width()) / 2, kLabelY);
  GameConfig::load();
  if (mode_.coinCounter) {
    counter_ = insert(CoinsCounter::construct());
    counter_->setPosition(W - counter_->width(), kCounterY);
    defineCoinOperations(std::static_pointer_cast<Racing>(shared_from_this()));
  }

  const Stage::StartPoint start = stage_->getStartPoint();
  car_ = Car::construct(mode_.carClass(), carName, false, static_cast<float>(start.x), static_cast<float>(start.y),
                        mode_.sprung);
  if (!car_) {
    engine::logError("Racing: no car \"", carName, "\" to race");
    return false;
  }
  listenToCar();
  stage_->insert(car_);
  stage_->car = car_;
  // Raising must follow the car's insertion, or the car would cover these layers. The last one
  // raised ends on top; a layer the stage lacks is skipped.
  const auto raise = [](const auto& layer) {
    if (layer) layer->toFront();
  };
  raise(stage_->carfobsticles);
  raise(stage_->poly_layer);
  raise(stage_->fobsticles);

  std::tie(minX_, maxX_) = stage_->getBounds();
  // Built after the label and counter, so the controls lie over them.
  controls_ = std::make_unique<RaceControls>(mode_.controls, std::static_pointer_cast<engine::Group>(shared_from_this()),
                                             car_);
  camera_ = cameraStartMemory(cameraConstants(mode_.name));
  cameraStep_.registerOnce();
  controls_->listen();
  return true;
}

void Racing::listenToCar() {
  // The race owns the car and the car holds these listeners, so a strong pointer in them would
  // form a cycle and keep both alive.
  std::weak_ptr<Racing> weak = std::static_pointer_cast<Racing>(shared_from_this());
  car_->addEventListener("onCoinColected", [weak](const engine::Record& e) {
    if (auto self = weak.lock()) self->coinTaken(e, kCoinValue);
    return false;
  });
  car_->addEventListener("onBigCoinColected", [weak](const engine::Record& e) {
    if (auto self = weak.lock()) self->coinTaken(e, kBigCoinValue);
    return false;
  });
  car_->addEventListener("onEndReached", [weak](const engine::Record&) {
    if (auto self = weak.lock(); self && !self->cleaned_) self->finish_.begin(*self->car_);
    return false;
  });
  car_->addEventListener("onJumpedForJoy", [weak](const engine::Record&) {
    auto self = weak.lock();
    // Without this test a jump event arriving after clean() would start a new game-over wait that
    // nothing cancels.
    if (!self || self->cleaned_) return false;
    self->finish_.celebrate(self, [weak] {
      if (auto s = weak.lock()) s->gameOver();
    });
    return false;
  });
}

void Racing::coinTaken(const engine::Record& e, int value) {
  // Counted in every mode, apart from the bank: three coins and one big coin make 33. rateByCoins
  // sets this sum against levelCoins_.
  raceCoins_ += value;
  if (!mode_.coinCounter) {
    bankCoins(value);
    return;
  }
  // An event without coordinates counts as (0, 0), so the coin is still banked.
  const double x = e.value("x", 0.0), y = e.value("y", 0.0);
  if (value == kBigCoinValue) {
    insert_big_coin();
    create_big_coin_effect(x, y);
  } else {
    insert_coin();
    create_coin_effect(x, y);
  }
}

void Racing::gameOver() {
  if (cleaned_) return;
  // A fixed rating wins over the coin share, so a mode with 3 gives 3 stars even when no coin was
  // taken.
  const int stars = mode_.fixedStars ? *mode_.fixedStars : rateByCoins(raceCoins_, levelCoins_);
  dispatchEvent({{"name", kGameOver}, {"stars", stars}});
}

void Racing::pause() {
  // Repeated calls return here, so the physics world is paused once per pause.
  if (paused_) return;
  paused_ = true;
  world().pause();
}

bool Racing::isPaused() const { return paused_; }

void Racing::resume() {
  if (!paused_) return;
  paused_ = false;
  world().start();
}

void Racing::clean() {
  if (cleaned_) return;
  // Set before anything is taken apart, so a finish event or game over raised during the teardown
  // is already ignored, and a second clean() does nothing.
  cleaned_ = true;
  car_->clean();
  cameraStep_.unregister();
  controls_->clean();
  finish_.cancel();
  Assets::dropShapeTables("Classes.Games.Racing");
  Assets::dropShapeTables("Assets.Cars.Games.Racing");
  input().setMultitouch(false);
}

}  // namespace Classes::Games::Racing
