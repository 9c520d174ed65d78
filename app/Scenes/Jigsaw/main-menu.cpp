/*
 * Lays out the picture menu and leads to the chosen jigsaw. create makes one thumbnail for each
 * entry of the theme, fills pages with them in order, adds the ad page behind them and hands all
 * pages to the carousel; the buttons come last, over it. A tap passes the entry and its position
 * on, and the jigsaw passes the position back, from which create finds the page to open on.
 * thumbs_ and thumbTouches_ run in step, which hide needs to take each listener from its own
 * thumbnail.
 */
#include "Scenes/Jigsaw/main-menu.h"

#include "Classes/Background.h"
#include "Classes/Jigsaw/PuzzleImage.h"
#include "Classes/Util/Director.h"
#include "Scenes/Jigsaw/jigsaw.h"
#include "Scenes/Puzzle/main-menu-house-ad.h"
#include "Scenes/game-menu.h"
#include "common/comp_ads.h"
#include "common/comp_sound-control.h"
#include "common/comp_tint_button.h"
#include "engine/core/runtime.h"
#include "engine/core/whole_number.h"
#include "engine/display/image.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace Scenes::Jigsaw::main_menu {

namespace {

constexpr float kThumbW = 166.4f, kThumbH = 124.8f, kFrameW = 175.23f, kFrameH = 131.57f;
constexpr float kClipScale = 0.57f, kThumbScale = 0.9f;
constexpr float kSettingsSize = 55, kSettingsX = 75, kSettingsBottom = 5;

}  // namespace

ThumbPlace thumbPlace(int position) {
  // Position 7 gives i = 6: page 6 / 4 + 1 = 2 and slot 2, the lower left at (0, 157.5). Odd slots
  // stand on the right, slots 2 and 3 below.
  const int i = position - 1;
  const int slot = i % kPerPage;
  return {i / kPerPage + 1, slot % 2 ? 216.0f : 0.0f, slot >= 2 ? 157.5f : 0.0f};
}

engine::GroupPtr MainMenuScene::makeThumbnail(const engine::Record& entry, int position) {
  auto thumb = engine::Group::create();
  const float scale = static_cast<float>(G().globalScale) * kThumbScale;
  thumb->setScale(scale, scale);
  thumb->data()["data"] = entry;
  thumb->data()["index"] = position;
  const auto e = Classes::Jigsaw::pictureEntry(entry);
  const std::string name = e ? e->name : std::string();
  thumb->setName(name);

  engine::ImagePtr picture;
  // An unusable entry still gets a framed thumbnail, just without a picture, so the positions stay
  // in step with the list. A tap on it plays the first entry, as the jigsaw's readParams turns
  // down both the data and the same entry in the list.
  if (e) {
    picture = engine::Image::create("Assets/" + G().current_teheme + "/Jigsaw/Thumbs/" + name + ".png", kThumbW, kThumbH);
    if (picture) {
      picture->setAnchor(0, 0);
      picture->setPosition(4, 4);
    }
  }
  thumb->insert(game_menu::framedClip(picture, kFrame, kFrameW, kFrameH, kClip, kClipScale));

  thumbTouches_.push_back(game_menu::addThumbTap(thumb, kTapLimit, [entry, name, position] {
    common::playSoundKey("button");
    common::logSelectContent("scene_enter", "Jigsaw " + name + " Selected");
    if (auto& director = G().Director)
      director->animateBottomTo(jigsaw::kName, {{"selected_object_index", position}, {"selected_object_data", entry}});
  }));
  return thumb;
}

void MainMenuScene::makeButtons() {
  const float H = engine::Runtime::current()->content().visibleHeight();
  const auto corner = game_menu::cornerButtons(view(), kMoreAppsScene);
  home_ = corner.home;
  moreApps_ = corner.moreApps;
  settings_ = view()->insert(common::comp_tint_button::picture(kSettingsPicture, kSettingsSize, kSettingsSize));
  settings_->setPosition(kSettingsX, H - kSettingsSize - kSettingsBottom);
  std::weak_ptr<engine::Scene> weak = weak_from_this();
  settings_->addTouchListener([weak](const engine::TouchEvent& e) {
    if (e.phase == "ended")
      if (auto self = std::static_pointer_cast<MainMenuScene>(weak.lock())) self->openPanel();
    return true;
  });
}

void MainMenuScene::openPanel() {
  // panel_ still points to a closed panel, so isRemoved tells whether one is open. Each opening
  // builds a new one.
  if (panel_ && !panel_->isRemoved()) return;
  panel_ = view()->insert(Classes::Jigsaw::Settings::construct());
  std::weak_ptr<Classes::Jigsaw::Settings> weakPanel = panel_;
  panel_->addEventListener(Classes::Jigsaw::Settings::kClose, [weakPanel](const engine::Record&) {
    if (auto p = weakPanel.lock()) p->removeSelf();
    return false;
  });
}

void MainMenuScene::create(const engine::Record& params) {
  backdrop_ = view()->insert(Classes::Background::construct());
  const int count = jigsaw::jigsawCount();
  for (int position = 1; position <= count; ++position) {
    const ThumbPlace place = thumbPlace(position);
    // Positions rise by one, so a new page is needed just when the last is full, and back() is the
    // right page: 9 entries make three pages, the last with one thumbnail.
    if (static_cast<int>(pages_.size()) < place.page) pages_.push_back(engine::Group::create());
    auto thumb = pages_.back()->insert(makeThumbnail(jigsaw::jigsawEntry(position), position));
    thumb->setPosition(place.x, place.y);
    thumbs_.push_back(thumb);
  }
  if (can_show_house_ad()) {
    auto ad = house_ad::makePage(house_ad::randomBanner(), kBannerW, kBannerH, 0);
    ad.page->data()["isAd"] = true;
    adPage_ = ad.page;
    adBanner_ = ad.banner;
    adApk_ = ad.apk;
    // The ad page goes behind the pictures, so the pages that thumbPlace counts keep their
    // numbers.
    pages_.push_back(adPage_);
  }

  std::vector<engine::DisplayObjectPtr> images(pages_.begin(), pages_.end());
  slider_ = Classes::Slider::construct(Classes::SliderOptions{.images = images,
                                                              .pagination_padding = 10,
                                                              .pagination_top_padding = 20,
                                                              .sensitivity = 40,
                                                              .slideTime = 500,
                                                              .slideTopPadding = -20});
  if (slider_) {
    view()->insert(slider_);
    slider_->setPosition(0, -20);
    // The jump needs the parameter and at least one picture. It takes no time, so the menu does
    // not open with a slide: position 6 goes straight to page 2.
    const auto it = params.is_object() ? params.find("selected_object_index") : params.end();
    if (params.is_object() && it != params.end() && count > 0)
      if (const auto position = engine::wholeNumber(*it, 1, count))
        slider_->jumpToSlide(thumbPlace(static_cast<int>(*position)).page, 0);
  }
  makeButtons();
}

void MainMenuScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase == engine::ScenePhase::Did) game_menu::entered(manager(), true);
}

void MainMenuScene::hide(engine::ScenePhase phase) {
  if (phase != engine::ScenePhase::Will) return;
  for (size_t i = 0; i < thumbs_.size() && i < thumbTouches_.size(); ++i)
    thumbs_[i]->removeTouchListener(thumbTouches_[i]);
  thumbTouches_.clear();
  game_menu::left(slider_);
}

void MainMenuScene::destroy() {
  // Runs from the last child to the first, since each removal shortens the list: with 3 children i
  // is 2, 1, 0, and none is skipped.
  for (const auto& page : pages_)
    for (size_t i = page->numChildren(); i-- > 0;) page->child(i)->removeSelf();
  pages_.clear();
  thumbs_.clear();
  thumbTouches_.clear();
  adPage_.reset();
  panel_.reset();
}

// kName has to stay equal to kMenu in jigsaw.h, by which the jigsaw finds its way back.
void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<MainMenuScene>(kName);
}

}  // namespace Scenes::Jigsaw::main_menu
