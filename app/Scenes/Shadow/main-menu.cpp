/*
 * Fills a carousel with one tappable page per shadow slide, plus an ad page when one is due, and
 * opens the chosen slide. create builds the pages in slide order and hands them to the slider, so
 * a page's place equals its 1-based slide number; both the tap handler and the slide_index
 * parameter rely on that. show and hide pass entering and leaving to the shared game_menu helpers,
 * and destroy empties the pages the scene still holds.
 */
#include "Scenes/Shadow/main-menu.h"

#include "Classes/Background.h"
#include "Classes/Shadow/Slide.h"
#include "Classes/Util/Director.h"
#include "Scenes/Puzzle/main-menu-house-ad.h"
#include "Scenes/Shadow/shadow.h"
#include "Scenes/game-menu.h"
#include "common/comp_ads.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/core/whole_number.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace Scenes::Shadow::main_menu {

namespace {
constexpr float kClipScale = 0.57f;
}

engine::GroupPtr MainMenuScene::makePage(int index) {
  auto page = engine::Group::create();
  const float scale = static_cast<float>(G().globalScale) + 0.2f;
  page->setScale(scale, scale);
  auto slide = Classes::Shadow::Slide::construct("slide" + std::to_string(index), true);
  if (slide) {
    // Dividing by the slide's own size makes the thumbnail kThumbW × kThumbH inside the page. The
    // page's scale comes on top: at globalScale 1 it is 1.2, so a width of 282.09 shows as about
    // 338.5.
    slide->setScale(kThumbW / Classes::Shadow::kSlideW, kThumbH / Classes::Shadow::kSlideH);
    slide->setPosition(6, 5);
  }
  page->insert(game_menu::framedClip(slide, kFrame, kFrameW, kFrameH, kClip, kClipScale));

  game_menu::addThumbTap(page, kTapLimit, [index] {
    common::playSoundKey("button");
    common::logSelectContent("scene_enter", "Shadow Slide Selected " + std::to_string(index));
    if (auto& director = G().Director) director->animateBottomTo(shadow::kName, {{"slide_index", index}});
  });
  return page;
}

void MainMenuScene::create(const engine::Record& params) {
  view()->insert(Classes::Background::construct());
  const int count = Classes::Shadow::slideCount();
  for (int i = 1; i <= count; ++i) pages_.push_back(makePage(i));
  // The ad goes in after the slides, since a page before them would shift every slide away from
  // its number.
  if (can_show_house_ad()) {
    auto ad = house_ad::makePage(house_ad::randomBanner(), kBannerW, kBannerH, 0);
    adPage_ = ad.page;
    pages_.push_back(adPage_);
  }
  std::vector<engine::DisplayObjectPtr> images(pages_.begin(), pages_.end());
  slider_ = Classes::Slider::construct(Classes::SliderOptions{.images = images,
                                                              .pagination_padding = 10,
                                                              .pagination_top_padding = 20,
                                                              .sensitivity = 40,
                                                              .slideTime = 500,
                                                              .slideTopPadding = -20,
                                                              .showNext = true});
  if (slider_) {
    view()->insert(slider_);
    slider_->setPosition(0, -20);
    const auto it = params.is_object() ? params.find("slide_index") : params.end();
    // The upper limit is the slide count, not the page count: with 12 slides and an ad, 13 is
    // refused and no jump is made. With no slides there is no valid range, so the parameter is not
    // read.
    if (params.is_object() && it != params.end() && count > 0)
      if (const auto index = engine::wholeNumber(*it, 1, count)) slider_->jumpToSlide(static_cast<int>(*index), 0);
  }
  const auto corner = game_menu::cornerButtons(view(), kMoreAppsScene);
  home_ = corner.home;
  moreApps_ = corner.moreApps;
}

void MainMenuScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase == engine::ScenePhase::Did) game_menu::entered(manager(), true);
}

void MainMenuScene::hide(engine::ScenePhase phase) {
  if (phase == engine::ScenePhase::Will) game_menu::left(slider_);
}

void MainMenuScene::destroy() {
  // Children are removed from the last to the first, because each removal shrinks the group and
  // would shift the indices of those still to come.
  for (const auto& page : pages_)
    for (size_t i = page->numChildren(); i-- > 0;) page->child(i)->removeSelf();
  pages_.clear();
  adPage_.reset();
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<MainMenuScene>(kName);
}

}  // namespace Scenes::Shadow::main_menu
