/*
 * Runs a prize wheel from the tap on its hub to the puzzle it wins. A tap takes state_ from Ready
 * through Shrinking, Turning and Revealing to HandedOver, each stage started by the end of a tween
 * or a timer from the one before. The winner is read from where the tiles come to rest, and the
 * prize is saved before it is shown. If no spin is allowed the wheel is dimmed, and leaving during
 * the shrink cancels the turn.
 */
#include "Scenes/SpinWheel/daily_spin.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Assets/sheet_descriptor.h"
#include "Classes/BackButton.h"
#include "Classes/Background.h"
#include "Classes/Puzzle/PuzzleLayout.h"
#include "Classes/Puzzle/puzzle_list.h"
#include "Classes/Util/Director.h"
#include "Classes/Util/Overlay.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/scene/scene_manager.h"
#include "engine/sheet/sheet_image.h"
#include "globals.h"
#include "common/comp_sound-control.h"

namespace Scenes::SpinWheel::daily_spin {

namespace {

const std::string kImages = "Scenes/SpinWheel/Images/";
constexpr float kWheelSize = 314;
constexpr float kHubW = 116, kHubH = 115, kHubScale = 0.8f;
constexpr float kPlayW = 72, kPlayH = 89, kPlayScale = 0.8f;
constexpr float kStandW = 239, kStandH = 154;
constexpr float kPointerW = 56, kPointerH = 46, kPointerY = 35;
constexpr float kNoSpinW = 249.6f, kNoSpinH = 97.6f, kNoSpinScale = 0.8f;
constexpr float kIconShift = 3;  // the play icon sits 3 left of and 3 below the hub's centre
constexpr float kTileBox = 118, kThumbScale = 0.55f, kThumbX = 1, kThumbY = 55;
constexpr float kPrizeScale = 0.35f;

// A centred picture; a missing file leaves an undrawn box of the same size, so the layout holds.
engine::DisplayObjectPtr picture(const std::string& file, float w, float h) {
  if (auto image = engine::Image::create(kImages + file, w, h)) return image;
  auto box = engine::Rect::create(w, h);
  box->setAlpha(0);
  return box;
}

// Builds one prize tile in the wheel's coordinates, whose origin is the wheel's centre. The id and
// the 1-based index are stored on the tile, and the winner is later found through them.
engine::GroupPtr makeTile(const engine::ImageSheetPtr& sheet, const std::string& id, int index) {
  auto tile = engine::Group::create();
  // The hidden square gives every tile the same bounds, whatever its thumbnail's size.
  auto square = tile->insert(engine::Rect::create(kTileBox, kTileBox));
  square->setAnchor(0.5f, 0.5f);
  square->setVisible(false);
  if (auto thumb = sheet ? engine::SheetImage::create(sheet, id) : nullptr) {
    // Anchored at the bottom centre, so thumbnails of different heights stand on the same line
    // near the lower edge of the box.
    thumb->setAnchor(0.5f, 1);
    thumb->setScale(kThumbScale, kThumbScale);
    thumb->setPosition(kThumbX, kThumbY);
    tile->insert(thumb);
  }
  // Tiles are 45° apart starting at -45°: index 1 is at the upper right, 2 at 0° directly right,
  // and 3 at 45° on the lower right.
  const double angle = (-45.0 + 45.0 * (index - 1)) * std::numbers::pi / 180.0;
  tile->setPosition(static_cast<float>(kTileRadius * std::cos(angle)),
                    static_cast<float>(kTileRadius * std::sin(angle) - kTileRaise));
  tile->setName(id);
  tile->data()["name"] = id;
  tile->data()["index"] = index;
  return tile;
}

}  // namespace

// Drops the puzzles already won, keeping the rest in order, and fills the wheel from what is left.
// A won id that isn't among spinIds has no effect.
std::vector<std::string> tileList(const std::vector<std::string>& spinIds, const std::vector<std::string>& won) {
  std::vector<std::string> open;
  for (const auto& id : spinIds)
    if (std::find(won.begin(), won.end(), id) == won.end()) open.push_back(id);
  // An empty list must leave here, since the loop below takes a remainder by its size.
  if (open.empty()) return open;
  std::vector<std::string> list;
  // Repeats the list until the wheel is full: a, b, c gives a, b, c, a, b and so on. If there are
  // more open puzzles than tiles, the first ones are used.
  for (size_t i = 0; list.size() < kTileCount; ++i) list.push_back(open[i % open.size()]);
  return list;
}

std::vector<std::string> tileList() {
  return tileList(Classes::Puzzle::themeSpinPuzzles(), Classes::Puzzle::wonSpinPuzzles());
}

// Tweens, timers and listeners hold this weak form, so pending work does not keep the scene alive.
// The scene must already be owned by a shared pointer when this is called.
std::weak_ptr<DailySpinScene> DailySpinScene::weakSelf() {
  return std::static_pointer_cast<DailySpinScene>(shared_from_this());
}

// Finds the tile whose upper edge is highest on screen, so the result matches what the player sees
// after the turn. On a tie the earlier tile wins. Without tiles the result is 0, which stopWheel
// takes as no prize.
int DailySpinScene::winnerIndex() const {
  int winner = 0;
  float top = 1000;
  for (const auto& tile : tiles_) {
    const float y = tile->contentBounds().yMin;
    if (y < top) {
      top = y;
      winner = tile->data().value("index", 0);
    }
  }
  return winner;
}

void DailySpinScene::buildAssembly() {
  assembly_ = view()->insert(engine::Group::create());

  wheel_ = assembly_->insert(engine::Group::create());
  wheelPicture_ = wheel_->insert(picture("wheel-rotate.png", kWheelSize, kWheelSize));
  const auto sheet = Assets::loadSheet("Assets." + G().current_teheme + ".Puzzles.MainMenu.mainmenu");
  const auto ids = tileList();
  for (size_t i = 0; i < ids.size() && i < kTileCount; ++i)
    tiles_.push_back(wheel_->insert(makeTile(sheet, ids[i], static_cast<int>(i) + 1)));

  hub_ = assembly_->insert(picture("btn-spin.png", kHubW, kHubH));
  hub_->setScale(kHubScale, kHubScale);
  playIcon_ = assembly_->insert(picture("onbtn-spin-play.png", kPlayW, kPlayH));
  playIcon_->setScale(kPlayScale, kPlayScale);
  // Index 0 puts the stand behind the wheel, though it is created later.
  stand_ = assembly_->insert(0, picture("bottom-spin.png", kStandW, kStandH));
  pointer_ = assembly_->insert(picture("indicator-spin.png", kPointerW, kPointerH));

  // Measured after the tiles are in, since they count towards the group's size. The wheel's parts
  // are centred on its origin, so half its size brings its top-left to the assembly's origin; a
  // measured 314 gives (157, 157).
  const float ww = wheel_->width(), wh = wheel_->height();
  wheel_->setPosition(ww / 2, wh / 2);
  hub_->setPosition(ww / 2, wh / 2);
  playIcon_->setPosition(ww / 2 - kIconShift, wh / 2 + kIconShift);
  stand_->setPosition(ww / 2, wh);
  pointer_->setPosition(ww / 2, kPointerY);

  // Centred by its extent: the middle of its bounds on the middle of the visible area.
  auto& content = engine::Runtime::current()->content();
  // The stand is centred on the wheel's lower edge and hangs 77 below it. With a 314 wheel the
  // bounds run from 0 to 391, so the middle is 195.5 rather than the wheel's own 157.
  const auto b = assembly_->boundsIn(engine::Affine{});
  assembly_->setPosition(content.visibleWidth() / 2 - (b.xMin + b.xMax) / 2,
                         content.visibleHeight() / 2 - (b.yMin + b.yMax) / 2);
}

void DailySpinScene::showNoSpin() {
  state_ = State::NoSpin;
  playIcon_->setVisible(false);
  if (auto dim = engine::Image::create(kImages + "wheel-rotate.png", kWheelSize, kWheelSize)) {
    dim->setFillColor(0, 0, 0);
    dim->setAlpha(0.5f);
    dim->setPosition(wheel_->x(), wheel_->y());
    dimmer_ = assembly_->insert(dim);
  }
  // The dimmer was just added above everything, so the pointer is raised over it. The no-spin sign
  // is inserted afterwards and lies on top.
  pointer_->toFront();
  noSpin_ = assembly_->insert(picture("onbtn-no-spin.png", kNoSpinW, kNoSpinH));
  noSpin_->setScale(kNoSpinScale, kNoSpinScale);
  noSpin_->setPosition(playIcon_->x(), playIcon_->y());
}

void DailySpinScene::create(const engine::Record&) {
  common::logSelectContent("scene_enter", "SpinWheel");
  view()->insert(Classes::Background::construct());
  buildAssembly();

  // Three outcomes: no spin allowed shows the dimmed wheel, a spin with tiles arms the hub, and an
  // empty wheel gets no listener.
  if (!can_do_spin()) {
    showNoSpin();
  } else if (!tiles_.empty()) {
    // The touch's end on the hub starts the turn; a wheel with nothing left to win stays still.
    std::weak_ptr<DailySpinScene> weak = weakSelf();
    hubListener_ = hub_->addTouchListener([weak](const engine::TouchEvent& e) {
      if (e.phase == "ended")
        if (auto self = weak.lock()) self->onHubReleased();
      return true;
    });
  }

  back_ = Classes::BackButton::construct(view(), kMenuScene, {{"name", "button-back"}, {"bobject_index", 1}});
}

void DailySpinScene::onHubReleased() {
  if (state_ != State::Ready || !hubListener_) return;
  // The listener goes at once, so a second tap during the shrink can't start another turn.
  hub_->removeTouchListener(hubListener_);
  hubListener_ = 0;
  state_ = State::Shrinking;
  std::weak_ptr<DailySpinScene> weak = weakSelf();
  // The handle is kept so that hide can cancel this tween.
  shrink_ = engine::transition().to(playIcon_, {{"xScale", 0.001f}, {"yScale", 0.001f}, {"alpha", 0}},
                                    {.time = kShrinkMs, .easing = "inBack", .onComplete = [weak] {
                                       if (auto self = weak.lock()) self->startTurn();
                                     }});
}

void DailySpinScene::startTurn() {
  if (state_ != State::Shrinking) return;  // left meanwhile
  state_ = State::Turning;
  playIcon_->setVisible(false);
  // From here the back key is locked, and destroy releases it when the scene goes away.
  if (auto& bb = G().backbutton) bb->lock();
  Classes::Util::Overlay::overlayAndWait(kBlockerMs);

  auto* rt = engine::Runtime::current();
  const int k = rt->random().range(1, 8);
  const int n = rt->random().range(5, 10);
  // Saved before the wheel moves, so the time is kept even if the turn is never finished.
  savePref("spin_time", rt->osTimeSeconds());

  common::playSoundKey("wheel-spinning");
  // The target is an absolute angle, so the turn has to start from a known zero.
  wheel_->setRotation(0);
  std::weak_ptr<DailySpinScene> weak = weakSelf();
  engine::transition().to(wheel_, {{"rotation", targetRotation(k, n)}},
                          {.time = kTurnMs, .easing = "outExpo", .onComplete = [weak] {
                             if (auto self = weak.lock()) self->stopWheel();
                           }});
}

void DailySpinScene::stopWheel() {
  state_ = State::Revealing;
  const int winner = winnerIndex();
  // Tiles were added in index order, so index 1 is element 0.
  if (winner > 0) {
    wonId_ = tiles_[static_cast<size_t>(winner - 1)]->data().value("name", std::string());
    auto won = Classes::Puzzle::wonSpinPuzzles();
    won.push_back(wonId_);
    // Stored before the reveal starts, so leaving during it doesn't lose the prize.
    savePref("spin_puzzles", engine::Record(won));
  }
  std::weak_ptr<DailySpinScene> weak = weakSelf();
  // The id is kept so that destroy can cancel a reveal still waiting.
  timers_.push_back(engine::timer().performWithDelay(kRevealAfterMs, [weak] {
    if (auto self = weak.lock()) self->showPrize();
  }));
}

void DailySpinScene::showPrize() {
  auto& content = engine::Runtime::current()->content();
  reveal_ = view()->insert(engine::Group::create());
  reveal_->setPosition(content.visibleWidth() / 2 + 10, content.visibleHeight() / 2 - 10);

  const auto size = Classes::Puzzle::solutionSize(wonId_);
  if (size) {
    const std::string file = Classes::Puzzle::puzzleFolder(wonId_) + "Solution.png";
    // A solution of 300 × 200 is shown at 105 × 70.
    const float w = size->first * kPrizeScale, h = size->second * kPrizeScale;
    prize_ = engine::Image::create(file, w, h);
    glow_ = engine::Image::create(file, w, h);
  }
  if (prize_) {
    reveal_->insert(prize_);
    prize_->setScale(0.1f, 0.1f);
    engine::transition().to(prize_, {{"xScale", 1}, {"yScale", 1}}, {.time = 1000, .easing = "outBack"});
  }
  // The glow is a second copy of the prize laid over it with additive blending. It grows slightly
  // past the prize, to 1.2, and fades during the second half, so both of its tweens end at 1000
  // ms.
  if (glow_) {
    reveal_->insert(glow_);
    glow_->setFillColor(1, 1, 1);
    glow_->setBlendMode(engine::BlendMode::Add);
    glow_->setScale(0.1f, 0.1f);
    engine::transition().to(glow_, {{"xScale", 1.2f}, {"yScale", 1.2f}}, {.time = 1000, .easing = "outBack"});
    engine::transition().to(glow_, {{"alpha", 0}}, {.time = 500, .delay = 500, .easing = "outBack"});
  }
  common::playSoundKey("egg-pop");

  std::weak_ptr<DailySpinScene> weak = weakSelf();
  timers_.push_back(engine::timer().performWithDelay(kHandOverAfterMs, [weak] {
    if (auto self = weak.lock()) self->handOver();
  }));
}

void DailySpinScene::handOver() {
  state_ = State::HandedOver;
  common::playSoundKey("unlocking");
  if (wonId_.empty()) return;
  // The saved list is read again: the prize's place is at its end.
  const auto index = Classes::Puzzle::themePuzzles().size() + Classes::Puzzle::wonSpinPuzzles().size();
  if (auto& director = G().Director)
    director->animateFadeTo(kPlayScene, {{"selected_object", wonId_}, {"selected_object_index", index}});
}

void DailySpinScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  // The back-key stack stays as the menu left it: no handler of our own.
  manager().removeHidden();
}

void DailySpinScene::hide(engine::ScenePhase phase) {
  // Leaving while the play icon shrinks: the turn never starts.
  if (phase == engine::ScenePhase::Will && state_ == State::Shrinking) {
    engine::transition().cancel(shrink_);
    // The new state is a second guard: startTurn returns unless it finds Shrinking.
    state_ = State::Cancelled;
  }
}

void DailySpinScene::destroy() {
  // The timers are reached only while a runtime exists, as the scene may be destroyed after it.
  if (engine::Runtime::current())
    for (const auto& t : timers_) engine::timer().cancel(t);
  timers_.clear();
  // Runs on every exit, including visits where no turn took the lock.
  if (auto& bb = G().backbutton) bb->unlock();
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<DailySpinScene>(kName);
}

}  // namespace Scenes::SpinWheel::daily_spin
