#include "Scenes/Shadow/main-menu.h"

#include <cmath>

#include "Classes/BackButton.h"
#include "Classes/Background.h"
#include "Classes/MoreAppsButton.h"
#include "Classes/Shadow/Slide.h"
#include "Classes/Util/Director.h"
#include "Scenes/Puzzle/main-menu-house-ad.h"
#include "Scenes/Shadow/shadow.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/core/whole_number.h"
#include "engine/display/image.h"
#include "engine/display/mask.h"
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
  auto clipped = page->insert(engine::MaskedGroup::create());
  if (auto slide = Classes::Shadow::Slide::construct("slide" + std::to_string(index), true)) {
    slide->setScale(kThumbW / Classes::Shadow::kSlideW, kThumbH / Classes::Shadow::kSlideH);
    slide->setPosition(6, 5);
    clipped->insert(slide);
  }
  if (auto frame = engine::Image::create(kFrame, kFrameW, kFrameH)) {
    frame->setAnchor(0, 0);
    frame->setPosition(0, 0);
    clipped->insert(frame);
  }
  if (auto clip = engine::Mask::create(kClip)) {
    clipped->setMask(clip);
    auto& place = clipped->maskPlacement();
    place.x = kFrameW / 2;
    place.y = kFrameH / 2;
    place.scaleX = place.scaleY = kClipScale;
  }

  std::weak_ptr<engine::Group> weak = page;
  page->addTouchListener([weak, index](const engine::TouchEvent& e) {
    auto p = weak.lock();
    if (!p) return false;
    auto& d = p->data();
    if (e.phase == "began") {
      d["xStart"] = e.x;
    } else if (e.phase == "ended") {
      const bool tap = d.contains("xStart") && std::abs(e.x - d["xStart"].get<float>()) < kTapLimit;
      d.erase("xStart");
      if (tap) {
        common::playSoundKey("button");
        common::logSelectContent("scene_enter", "Shadow Slide Selected " + std::to_string(index));
        if (auto& director = G().Director) director->animateBottomTo(shadow::kName, {{"slide_index", index}});
      }
    }
    // Not taken: a swipe still turns the page.
    return false;
  });
  return page;
}

void MainMenuScene::create(const engine::Record& params) {
  view()->insert(Classes::Background::construct());
  const int count = Classes::Shadow::slideCount();
  for (int i = 1; i <= count; ++i) pages_.push_back(makePage(i));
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
    if (params.is_object() && it != params.end() && count > 0)
      if (const auto index = engine::wholeNumber(*it, 1, count)) slider_->jumpToSlide(static_cast<int>(*index), 0);
  }
  const std::string home = G().Director ? G().Director->home : "Scenes.landing";
  home_ = Classes::BackButton::construct(view(), home, {{"name", "button-home"}});
  moreApps_ = Classes::MoreAppsButton::construct(view(), kMoreAppsScene);
}

void MainMenuScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  manager().removeHidden();
  if (auto& bb = G().backbutton) {
    bb->reset();
    bb->push([] {
      if (auto& director = G().Director) director->animateBottomTo(director->home);
    });
  }
  if (auto& ads = G().ads) ads->showPanel();
}

void MainMenuScene::hide(engine::ScenePhase phase) {
  if (phase != engine::ScenePhase::Will) return;
  if (slider_) slider_->clean();
  if (auto& ads = G().ads) {
    ads->hidePanel();
    ads->loadPanel();
  }
}

void MainMenuScene::destroy() {
  for (const auto& page : pages_)
    for (size_t i = page->numChildren(); i-- > 0;) page->child(i)->removeSelf();
  pages_.clear();
  adPage_.reset();
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<MainMenuScene>(kName);
}

}  // namespace Scenes::Shadow::main_menu
