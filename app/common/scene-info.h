#pragma once
// "common.scene-info": the earlier grown-ups' pages, which nothing in the app opens. Four pages on
// the slide view (common/comp_slideView_info.h; no dots, no buttons, 35 units kept free at the
// bottom), picked by a bar of four icon tabs with two arrows, or swiped:
//   1 more apps  seven banners (204.8 × 100, 105 apart) of the maker's other apps in a 206 × 350
//                scroll view at y 75, centred on half the content width; a banner the finger moves
//                more than 10 units away from (either way) hands the touch to the scroll view, a
//                lift on a banner opens its store page. Beside the view (5 units right of it) a
//                5 × 30 grey indicator follows the list on every frame: its top is the view's
//                top plus the scrolled distance × 620 / the list's height (730), and it may run
//                past the view.
//   2 rating     review.png (251.25 × 189.75; on wide screens × 0.8 and 30 down) with an
//                invisible 240 × 191.25 area whose top edge is centred 15 right of the picture's
//                centre, level with its top: the store page of the theme setting info_rate_apk.
//   3 about      about.png (321.75 × 225) with a faint 70 × 18 mail area 30 right of the
//                picture's centre and 183.75 below its top; on wide screens the picture alone is
//                × 0.8, 30 down and 0.2 × (page width − 321.75) right, the mail area stays.
//   4 contact    connect.png (250.5 × 144.75) with two 90 × 90 areas 25 below its top: mail 125
//                left of its centre, the maker's social page (its app, else its web page) 15
//                right of it; on wide screens the picture is × 0.9 and 10 down, the areas 27
//                below its top, mail 2.7 left of its centre and social 171 right of it.
// Each page is W × Ch with its pictures centred across it and down it (placed by their top edge).
// The mail, rating and social areas act when a finger lifts within 10 units of where it went
// down. Links go through common/comp_links.h.
//
// Tabs (plates 25 × 25, 35 apart, in a bar at ((Cw − 130) / 2, Ch − 35)): a lift on a tab asks
// the slide view's quickJumpTo for its page, and the tab turns on when it agrees (plate opaque,
// icon tinted (255, 44, 0); the tab that was on turns off). The arrows (centred at x −27 and 155,
// y 12 in the bar) go one page back or on, not past the ends, through quickJumpTo too. Every
// onSlide (a swipe or a quick jump) hides the previous arrow on page 1 and the next arrow on
// page 4, makes the page current and turns its tab on. A jump asked while one still glides is
// refused and changes nothing.
//
// The home button (41 × 36 at (10, 10); at the lift) pops the top back-key handler and slides
// left (400 ms, through the scene manager itself) to "scene-main-menu", which no scene is
// registered under, so to "Scenes.landing"; the back key does the same through the handler that
// entering pushes (the back-key stack is not reset). Leaving hides the slide view, releases its
// touches and stops the indicator; destroying removes the view. The scene plays no sound of its
// own (a swipe sounds "swipe" through the slide view).
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "common/comp_scroll_view.h"
#include "common/comp_slideView_info.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/scene/scene.h"

namespace common::scene_info {

constexpr const char* kName = "common.scene-info";
constexpr const char* kMainMenu = "scene-main-menu";
constexpr int kPages = 4;
constexpr float kLiftLimit = 10;  // a lift this far or farther from where the finger went down does nothing
constexpr float kBannerW = 204.8f, kBannerH = 100, kBannerStep = 105;
constexpr float kScrollW = 206, kScrollH = 350, kScrollTop = 75;
constexpr double kSlideMs = 400;

struct AppEntry {
  const char* image;
  const char* apk;
};
// The seven apps of the first page.
const std::array<AppEntry, 7>& appList();

// Where the indicator's top stands for a list scrolled by `scrolled` units (0 at the top).
float indicatorTop(float viewTop, float scrolled, float listHeight);

class InfoScene : public engine::Scene {
 public:
  struct Tab {
    engine::GroupPtr group;
    engine::ImagePtr plate, icon;
    bool on = false;
  };
  // A place that acts on a lift near where the finger went down.
  struct LinkArea {
    engine::DisplayObjectPtr area;
    std::string opens;  // "store:<id>", "mail" or "social", for tests to read
  };

  int currentPage() const { return current_; }
  const std::array<Tab, kPages>& tabs() const { return tabs_; }
  const engine::ImagePtr& prevArrow() const { return prev_; }
  const engine::ImagePtr& nextArrow() const { return next_; }
  const engine::ImagePtr& homeButton() const { return home_; }
  const engine::GroupPtr& tabBar() const { return bar_; }
  const comp_slideView_info::SlideViewPtr& slideView() const { return slides_; }
  const std::shared_ptr<ScrollView>& scrollView() const { return scroll_; }
  const engine::DisplayObjectPtr& scrollFrame() const { return frame_; }
  const engine::RoundedRectPtr& indicator() const { return indicator_; }
  const std::vector<engine::DisplayObjectPtr>& banners() const { return banners_; }
  // Pages' pictures: review, about, connect.
  const engine::ImagePtr& picture(int page) const { return pictures_.at(static_cast<size_t>(page)); }
  const std::vector<LinkArea>& linkAreas() const { return links_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;
  void destroy() override;

 private:
  engine::GroupPtr makePage();
  engine::ImagePtr placePicture(const engine::GroupPtr& page, const char* file, float w, float h);
  void buildAppsPage(const engine::GroupPtr& page);
  void buildRatingPage(const engine::GroupPtr& page, bool wide);
  void buildAboutPage(const engine::GroupPtr& page, bool wide);
  void buildContactPage(const engine::GroupPtr& page, bool wide);
  void addLink(const engine::GroupPtr& page, float x, float y, float w, float h, float alpha, std::string opens);
  void buildBar();
  void turnOn(int page);
  void jump(int page);
  void onSlide(int index);
  void leave();

  std::array<Tab, kPages> tabs_;
  std::array<engine::ImagePtr, kPages> pictures_;
  std::vector<LinkArea> links_;
  std::vector<engine::DisplayObjectPtr> banners_;
  engine::ImagePtr prev_, next_, home_;
  engine::GroupPtr bar_;
  comp_slideView_info::SlideViewPtr slides_;
  std::shared_ptr<ScrollView> scroll_;
  engine::DisplayObjectPtr frame_;
  engine::RoundedRectPtr indicator_;
  engine::HookId indicatorHook_ = 0;
  engine::ListenerId slideListener_ = 0;
  int current_ = 1;
  float W_ = 0, H_ = 0, Cw_ = 0, Ch_ = 0;
};

void registerScene();

}  // namespace common::scene_info
