/*
 * Builds the puzzle menu: tiles grouped into pages, an optional ad page behind them, a carousel
 * over all pages and the buttons around it. A tap on a tile slides to the play scene with that
 * puzzle's id and position. Page changes reported by the carousel decide whether the ad facade
 * hides or shows its banner. pages_ follows the carousel's page order, and tiles_ and tileTaps_
 * run in step with each other, which both the page lookup and the removal of the tap listeners
 * rely on.
 */
#include "Scenes/Puzzle/main-menu.h"

#include <functional>
#include <optional>

#include "Assets/sheet_descriptor.h"
#include "Classes/Background.h"
#include "Classes/Puzzle/puzzle_list.h"
#include "Classes/Util/Director.h"
#include "Scenes/Puzzle/main-menu-house-ad.h"
#include "Scenes/game-menu.h"
#include "common/comp_ads.h"
#include "common/comp_tint_button.h"
#include "engine/core/runtime.h"
#include "engine/core/whole_number.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/scene/scene_manager.h"
#include "engine/sheet/sheet_image.h"
#include "globals.h"
#include "common/comp_sound-control.h"

namespace Scenes::Puzzle::main_menu {

namespace {

// bobject_index when it is a whole number (in a sane range); nothing otherwise.
std::optional<int> wholePosition(const engine::Record& params) {
  if (!params.is_object()) return std::nullopt;
  const auto it = params.find("bobject_index");
  if (it == params.end()) return std::nullopt;
  // Both bounds fit in an int, so the cast below loses nothing.
  const auto v = engine::wholeNumber(*it, -1'000'000'000, 1'000'000'000);
  return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

// A picture button that acts when a touch ends on it, whatever the finger did before; it takes
// every touch that reaches it.
engine::DisplayObjectPtr pictureButton(const std::string& file, float w, float h, std::function<void()> act) {
  auto button = common::comp_tint_button::picture(file, w, h);
  button->addTouchListener([act = std::move(act)](const engine::TouchEvent& e) {
    if (e.phase == "ended") act();
    return true;
  });
  return button;
}

void slideDownTo(const std::string& scene, engine::Record params = engine::Record::object()) {
  if (auto& director = G().Director) director->animateBottomTo(scene, std::move(params));
}

}  // namespace

// Position 17 gives i = 16, so page 2, column 1 and row 3 mod 2 = 1, with the origin at x = 128 +
// 59 = 187 and y = 128. The half tile is added to x only, so the top row's centres lie at y = 0.
TilePlace tilePlace(int position) {
  const int i = position - 1;
  const int column = i % kColumns, row = (i / kColumns) % kRows;
  const float pitch = kTileSize + kTileGap;
  return {i / kTilesPerPage + 1, static_cast<float>(column) * pitch + kTileSize / 2, static_cast<float>(row) * pitch};
}

engine::GroupPtr MainMenuScene::makeTile(const engine::ImageSheetPtr& sheet, const std::string& id, int position) {
  auto tile = engine::Group::create();
  auto square = tile->insert(engine::Rect::create(kTileSize, kTileSize));
  square->setAnchor(0.5f, 0.5f);
  square->setVisible(false);
  // An id without a frame in the sheet leaves just the hidden square, so the tile keeps its size,
  // name and place in the list.
  if (auto thumb = engine::SheetImage::create(sheet, id)) {
    thumb->setAnchor(0.5f, 1);
    thumb->setScale(kThumbScale, kThumbScale);
    // Anchored at the bottom centre, thumbnails of different heights all stand on the square's
    // lower edge.
    thumb->setPosition(0, kTileSize / 2);
    tile->insert(thumb);
  }
  tile->setName(id);
  tile->data()["name"] = id;
  tile->data()["index"] = position;

  // The listener id is stored here and the tile itself by create straight afterwards. Keep the two
  // pushes paired, since hide matches them by index.
  tileTaps_.push_back(Classes::addTileTap(
      tile, kTapLimit,
      [id, position] {
        common::playSoundKey("button");
        common::logSelectContent("puzzle_selection", id);
        slideDownTo(kPlayScene, {{"selected_object", id}, {"selected_object_index", position}});
      },
      kTapLimit));
  return tile;
}

void MainMenuScene::makeButtons() {
  auto& content = engine::Runtime::current()->content();
  const float W = content.visibleWidth(), H = content.visibleHeight();
  const auto corner = game_menu::cornerButtons(view(), kMoreAppsScene);
  home_ = corner.home;
  moreApps_ = corner.moreApps;

  settings_ = view()->insert(pictureButton(kSettingsPicture, kSettingsSize, kSettingsSize,
                                           [] { slideDownTo(kSettingsScene); }));
  settings_->setPosition(kSettingsX, H - kSettingsBottom - kSettingsSize);

  // Everything after this return belongs to the spin button; a button that must show regardless
  // has to be made above it.
  if (!can_show_spin()) return;
  spin_ = view()->insert(pictureButton(kSpinPicture, kSpinW, kSpinH, [] {
    common::playSoundKey("button");
    slideDownTo(kSpinScene);
  }));
  spin_->setPosition(W - kSpinRight - kSpinW, H - kSpinBottom - kSpinH);
  // Only the look changes here, and the touch handler stays in place. The cast is needed because
  // pictureButton returns a general display object, while the fill effect is set on an image.
  if (!can_do_spin())
    if (auto picture = std::dynamic_pointer_cast<engine::Image>(spin_))
      picture->setFillEffect(engine::FillEffect::desaturate(kSpinDimming));
}

void MainMenuScene::create(const engine::Record& params) {
  backdrop_ = view()->insert(Classes::Background::construct());

  {
    // The thumbnail sheet is only held while the tiles are made; the tiles keep it alive.
    const auto sheet = Assets::loadSheet("Assets." + G().current_teheme + ".Puzzles.MainMenu.mainmenu");
    // Fetched once, so that the ids and the positions counted from them come from the same list.
    const auto list = Classes::Puzzle::puzzle_list();
    for (size_t i = 0; i < list.size(); ++i) {
      const int position = static_cast<int>(i) + 1;
      const TilePlace place = tilePlace(position);
      // Positions rise one at a time, so at most one page is missing: position 11 wants page 2
      // while one page exists, and a second is added. The current tile's page is thus the last
      // one.
      if (static_cast<int>(pages_.size()) < place.page) pages_.push_back(engine::Group::create());
      auto tile = pages_.back()->insert(makeTile(sheet, list[i], position));
      tile->setPosition(place.x, place.y);
      tiles_.push_back(tile);
    }
  }

  const engine::Record banner = house_ad::randomBanner();
  if (can_show_house_ad() && banner.is_object()) {
    auto ad = house_ad::makePage(banner, kBannerW, kBannerH, house_ad::kAreaTop);
    adPage_ = ad.page;
    adBanner_ = ad.banner;
    adApk_ = ad.apk;
    // Added after the puzzle pages, so the page numbers from tilePlace still match the carousel's.
    pages_.push_back(adPage_);
  }

  // The carousel takes general display objects, so the group pointers are copied into a vector of
  // that type; both vectors share the same groups.
  std::vector<engine::DisplayObjectPtr> images(pages_.begin(), pages_.end());
  slider_ = Classes::Slider::construct(Classes::SliderOptions{.images = images,
                                                              .pagination_padding = 10,
                                                              .pagination_top_padding = 30,
                                                              .sensitivity = 40,
                                                              .slideTime = 500,
                                                              .slideTopPadding = 40});
  // Without a carousel the listener and the opening jump are skipped, but the buttons below are
  // still made, so the player can leave the menu.
  if (slider_) {
    view()->insert(slider_);
    slider_->setPosition(0, 0);
    std::weak_ptr<engine::Scene> weak = weak_from_this();
    // Attached before the jump below, so that an event raised by that jump is not missed. The weak
    // reference keeps the carousel from owning the scene that owns it.
    slider_->addEventListener("onSlideJump", [weak](const engine::Record& e) {
      auto self = std::static_pointer_cast<MainMenuScene>(weak.lock());
      if (self && e.contains("index") && e["index"].is_number_integer()) self->onSlideJump(e["index"].get<int>());
      return false;
    });
    if (const auto position = wholePosition(params))
      slider_->jumpToSlide(Classes::Puzzle::pageOfPosition(*position), 0);
  }

  makeButtons();
}

// Pages count from 1, hence the index page - 1 and the range check before it. A number outside the
// range is treated as a puzzle page.
void MainMenuScene::onSlideJump(int page) {
  const bool onAdPage = page >= 1 && page <= static_cast<int>(pages_.size()) &&
                        pages_[static_cast<size_t>(page - 1)]->data().value("ad_page", false);
  // Recorded before the facade is checked, so adsHidden() follows the page even when there is no
  // facade.
  adsHidden_ = onAdPage;
  auto& ads = G().ads;
  if (!ads) return;
  if (onAdPage) ads->hideAd();
  else ads->showAds();
}

void MainMenuScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase == engine::ScenePhase::Did) game_menu::entered(manager(), false);
}

void MainMenuScene::hide(engine::ScenePhase phase) {
  if (phase != engine::ScenePhase::Will) return;
  // Each id is valid only for the tile it was registered on, so both lists are walked together,
  // stopping at the shorter one.
  for (size_t i = 0; i < tiles_.size() && i < tileTaps_.size(); ++i) tiles_[i]->removeTouchListener(tileTaps_[i]);
  // Clearing the ids makes a second hide leave the tiles alone.
  tileTaps_.clear();
  game_menu::left(slider_);
}

void MainMenuScene::destroy() {
  // The tiles are taken out of their pages before the pointers to tiles and pages are dropped.
  for (const auto& tile : tiles_) tile->removeSelf();
  tiles_.clear();
  tileTaps_.clear();
  pages_.clear();
  adPage_.reset();
  backdrop_.reset();
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<MainMenuScene>(kName);
}

}  // namespace Scenes::Puzzle::main_menu
