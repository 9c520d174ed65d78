/*
 * Builds a paged view of tappable banners from the global banner list and opens a store page when
 * one is tapped. create() counts the visit, may reorder the list, turns each banner record into a
 * page through makePage() and gives the pages to the slide view. Each banner's listener only
 * watches its touch and lets it pass on, so one gesture can be judged as a tap here and as a drag
 * beneath. show() pushes goBack() for the back key, and the back button pops that handler before
 * it calls goBack() itself.
 */
#include "Scenes/scene-more-apps.h"

#include <cmath>
#include <limits>
#include <optional>

#include "Classes/Button.h"
#include "Classes/Util/Director.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "common/comp_links.h"
#include "common/comp_tint_button.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/files/data_utils.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"
#include "common/comp_sound-control.h"

namespace Scenes::scene_more_apps {

namespace {

constexpr const char* kLogo = "common/Images/parents/logo.png";
constexpr const char* kBack = "common/Images/parents/btnback.png";
constexpr float kLogoW = 123, kLogoH = 51;
constexpr float kSlideBottom = 70;

// A missing key or a value that is not a string gives an empty text, so an incomplete banner
// record still gets a page.
std::string textOf(const engine::Record& r, const char* key) {
  const auto it = r.find(key);
  return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The visit counter, saved at once: the new count.
int countVisit() {
  // A count that could not grow by one counts as never saved.
  const auto saved = wholePref("more_apps_count", 0, std::numeric_limits<int>::max() - 1);
  // The first visit finds nothing saved and returns 1.
  const int count = static_cast<int>(saved.value_or(0)) + 1;
  savePref("more_apps_count", count);
  return count;
}

}  // namespace

MoreAppsMemory& memory() { return engine::Runtime::current()->service<MoreAppsMemory>(); }

void goBack() {
  if (auto& director = G().Director) {
    // A copy: the change itself rewrites previousScene.
    const std::string target = director->previousScene;
    director->animateBottomTo(target);
  }
}

engine::GroupPtr MoreAppsScene::makePage(const engine::Record& banner, float W, float H) {
  auto page = engine::Group::create();
  // A fully transparent rectangle as large as the view, so the page covers W by H however small
  // its banner is.
  auto backing = page->insert(engine::Rect::create(W, H));
  backing->setAnchor(0, 0);
  backing->setAlpha(0);

  const std::string apk = textOf(banner, "apk");
  auto picture = page->insert(common::comp_tint_button::picture(textOf(banner, "image"), kBannerW, kBannerH));
  // The picture is placed by its top-left corner: in a view 1024 wide, (1024 - 614.4) / 2 puts it
  // at x 204.8.
  picture->setPosition((W - kBannerW) / 2, (H - kBannerH) / 2);
  picture->data()["apk"] = apk;

  // The touch's id and start point, and where the finger went down.
  struct Down {
    int id;
    float xStart, yStart, x;
  };
  // Shared state that lasts from one touch phase to the next and lives as long as the listener. It
  // is empty while no touch is down on this banner.
  auto down = std::make_shared<std::optional<Down>>();
  picture->addTouchListener([down, apk](const engine::TouchEvent& e) {
    if (e.phase == "began") {
      *down = Down{e.id, e.xStart, e.yStart, e.x};
    } else if (e.phase == "ended") {
      // The id alone could belong to an earlier touch, so the start point must match as well.
      const bool same = *down && (*down)->id == e.id && (*down)->xStart == e.xStart && (*down)->yStart == e.yStart;
      // Only sideways travel counts, the direction in which pages are dragged. Down at x 300, a
      // lift at 309 is a tap and one at 310 is not.
      if (same && std::abs(e.x - (*down)->x) < kTapLimit) {
        common::logSelectContent("scene_enter", "App Link Open " + apk);
        common::comp_links::openUrl(common::comp_links::storePage(apk));
      }
      // Forgotten after every lift, so a later lift needs its own "began" to count.
      down->reset();
    } else if (e.phase == "cancelled") {
      down->reset();
    }
    return false;  // the slide view beneath drags with the same touch
  });
  banners_.push_back(picture);
  return page;
}

void MoreAppsScene::create(const engine::Record&) {
  auto* rt = engine::Runtime::current();
  const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
  const float Ch = rt->content().height();

  auto backdrop = view()->insert(engine::Rect::create(W, H + 100));
  backdrop->setAnchor(0, 0);
  backdrop->setFillColor(38 / 255.f, 96 / 255.f, 170 / 255.f);

  if (auto logo = engine::Image::create(kLogo, kLogoW, kLogoH)) {
    logo->setAnchor(0.5f, 0);
    logo->setPosition(W / 2, 20);
    view()->insert(logo);
  }

  // The first visits show the configured order; from the fourth, each run shuffles once.
  auto& banners = G().app_banners;
  // countVisit() stands first so that it runs on every visit, also when the run has already
  // shuffled. A saved 3 gives 4, which is above the limit. `banners` refers to the global list, so
  // the new order outlasts this scene.
  if (countVisit() > kShuffleAfterVisits && !memory().has_shuffled) {
    engine::shuffleList(banners, rt->random());
    memory().has_shuffled = true;
  }

  // Entries that are not records are skipped and leave no blank page, which keeps banners_ and the
  // pages in step.
  std::vector<engine::DisplayObjectPtr> pages;
  if (banners.is_array())
    for (const auto& banner : banners)
      if (banner.is_object()) pages.push_back(makePage(banner, W, H));

  auto container = view()->insert(engine::Group::create());
  auto veil = container->insert(engine::Rect::create(W, Ch));
  veil->setAnchor(0, 0);
  veil->setAlpha(0.01f);
  slides_ = common::comp_slideView_info::SlideView::create(pages, {.shownav = true, .showpage = true}, std::nullopt, 0,
                                                           kSlideBottom);
  container->insert(slides_);

  back_ = view()->insert(common::comp_tint_button::picture(kBack, 45, 45));
  back_->setPosition(10, 10);
  common::comp_tint_button::attach(back_, nullptr, {.left = 5, .top = 2, .right = 5, .bottom = 5},
                                   {.onAct = [] {
                                     common::playSoundKey("button");
                                     // Removes the handler that show() pushed, since leaving by
                                     // the button does not go through the back key. Left there, it
                                     // would sit on top of the handlers kept for the earlier
                                     // scene.
                                     if (auto& bb = G().backbutton) bb->pop();
                                     goBack();
                                   }});
}

void MoreAppsScene::show(engine::ScenePhase phase, const engine::Record&) {
  // Waits until the scene is fully in, because the scene being left is still on screen during the
  // transition.
  if (phase != engine::ScenePhase::Did) return;
  manager().removeHidden();
  if (auto& bb = G().backbutton) bb->push(goBack);
  common::logSelectContent("scene_enter", "More Apps Show");
  if (auto& ads = G().ads) ads->hideAd();
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<MoreAppsScene>(kName);
}

}  // namespace Scenes::scene_more_apps
