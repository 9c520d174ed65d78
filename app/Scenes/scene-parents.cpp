/*
 * Shows a small set of tabbed pages whose pictures carry invisible tap areas, and runs the action
 * behind an area when it is tapped. The pages come from the table in pages(): makePage() builds
 * and scales each one, and perform() logs and carries out the area's action. setPageShown()
 * switches a page, its tap areas and its tab pictures together, and showPage() uses it to move
 * from current_ to another page. Page numbers start at 1 throughout and are turned into indexes
 * only at the arrays. create() must fill both pages_ and tabs_ before the first call to
 * setPageShown().
 */
#include "Scenes/scene-parents.h"

#include <algorithm>

#include "Classes/Button.h"
#include "Classes/Util/Director.h"
#include "Scenes/scene-privacy.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "common/comp_links.h"
#include "common/comp_tint_button.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"
#include "common/comp_sound-control.h"

namespace Scenes::scene_parents {

namespace {

constexpr const char* kFolder = "common/Images/parents/";
constexpr float kLogoW = 184.5f, kLogoH = 76.5f, kLogoTop = 20;
constexpr float kBarW = 219, kBarH = 45, kTabSize = 33;
constexpr float kBackSize = 45, kBackMargin = 10;
constexpr float kPrivacySize = 30, kPrivacyMargin = 20;
constexpr double kNarrowFrom = 1.8;  // aspect ratio from which the pages are narrower

std::string folder(const std::string& file) { return std::string(kFolder) + file; }

}  // namespace

const std::array<PageLayout, kPages>& pages() {
  // An area is given as width, height, centre x, centre y and action, in the picture's unscaled
  // units. x counts from the picture's middle and y from its top edge, so a negative x lies in the
  // left half.
  static const std::array<PageLayout, kPages> layouts{{
      {"info", "common/Images/parents/kids.png", 528, 239, {{140, 30, 45, 190, Action::Mail}}, 220, 80, 100},
      {"heart", "common/Images/parents/review.png", 458, 179, {{200, 179, -140, 85, Action::Rate}}, 380, 350, 140},
      // The store area's centre lies 25 above the picture's bottom edge.
      {"plus", "common/Images/parents/store.png", 538, 199, {{290, 50, 125, 174, Action::StoreSearch}}, 230, 140, 120},
      {"more",
       "common/Images/parents/connect.png",
       488,
       175,
       {{135, 120, -135, 120, Action::Mail}, {135, 120, 125, 50, Action::Social}},
       250,
       180,
       120},
  }};
  return layouts;
}

float pageWidth(int tab, double aspectRatio, float W) {
  // `tab` starts at 1. A number outside the table makes at() throw instead of reading past the
  // end.
  const PageLayout& layout = pages().at(static_cast<size_t>(tab - 1));
  // A ratio of exactly 1.8 already takes the narrow inset.
  return W - (aspectRatio >= kNarrowFrom ? layout.narrowInset : layout.wideInset);
}

const char* eventOf(Action action) {
  switch (action) {
    case Action::Mail: return "Parents Mail Open";
    case Action::Rate: return "Parents Rate Open";
    case Action::StoreSearch: return "Parents Store Page Open";
    case Action::Social: return "Parents Facebook Page Open";
  }
  // Reached only by a value outside the four cases. A new action needs a case here and one in
  // perform().
  return "";
}

void perform(Action action) {
  // Logged before the action, which may take the user out of the app.
  common::logSelectContent("scene_enter", eventOf(action));
  switch (action) {
    case Action::Mail: common::comp_links::mailSupport(); break;
    case Action::Rate: common::comp_links::openUrl(common::comp_links::storePage(G().apkID)); break;
    case Action::StoreSearch: common::comp_links::openUrl(G().app_more_apps_url); break;
    case Action::Social: common::comp_links::openSocialPage(); break;
  }
}

void goHome() {
  if (auto& director = G().Director) {
    // A local copy, so the target does not depend on the director's own field while it changes
    // scenes.
    const std::string home = director->home;
    director->animateBottomTo(home);
  }
}

// --- building ---

ParentsScene::Page ParentsScene::makePage(const PageLayout& layout, int number, float W, float H) {
  // The group holds a full-size transparent backing and an inner group with picture and areas.
  // Only the inner group is scaled, so the areas stay aligned with the picture at any size.
  Page page;
  page.group = engine::Group::create();
  auto backing = page.group->insert(engine::Rect::create(W, H));
  backing->setAnchor(0, 0);
  backing->setAlpha(0);

  page.inner = page.group->insert(engine::Group::create());
  if (auto picture = engine::Image::create(layout.picture, layout.pictureW, layout.pictureH)) {
    // Anchored at its top middle, the picture puts the inner group's origin where the areas'
    // coordinates start.
    picture->setAnchor(0.5f, 0);
    page.inner->insert(picture);
  }
  // The width to scale: picture and areas together (an area may reach past the picture's edge),
  // measured from the layouts so a missing picture does not change the layout.
  float left = -layout.pictureW / 2, right = layout.pictureW / 2;
  for (const TapArea& a : layout.areas) {
    // In the "heart" layout the picture spans -229 to 229, but the area centred at -140 and 200
    // wide reaches -240. The span becomes -240 to 229, 469 units instead of 458.
    left = std::min(left, a.x - a.w / 2);
    right = std::max(right, a.x + a.w / 2);
    auto area = page.inner->insert(engine::Rect::create(a.w, a.h));
    area->setAnchor(0.5f, 0.5f);
    area->setPosition(a.x, a.y);
    // Fully transparent, so the area can be tapped only while setPageShown() has flagged it
    // hit-testable.
    area->setAlpha(0);
    const Action action = a.action;
    area->addTapListener([action](const engine::TapEvent&) {
      perform(action);
      return true;
    });
    page.areas.push_back(area);
  }
  // One factor for both axes keeps the proportions. A target width of 938 over the 469 units above
  // would give a scale of 2.
  const float s = pageWidth(number, G().aspectRatio, W) / (right - left);
  page.inner->setScale(s, s);
  // The picture's middle, not the middle of the measured span, lands on the centre of the view.
  page.inner->setPosition(W / 2, layout.top);
  return page;
}

void ParentsScene::makeTabBar(float W, float H) {
  tabBar_ = view()->insert(engine::Group::create());
  // Centred sideways. The top is 65 above the bottom edge and the bar is 45 high, which leaves 20
  // free below it.
  tabBar_->setPosition((W - kBarW) / 2, H - 65);
  if (auto bg = engine::Image::create(folder("slidebg.png"), kBarW, kBarH)) {
    bg->setAnchor(0, 0);
    tabBar_->insert(bg);
  }
  // shared_from_this() needs the scene to be owned by a shared pointer already, so this cannot
  // move into a constructor. The callbacks hold it weakly so that the tabs do not keep their own
  // scene alive.
  std::weak_ptr<ParentsScene> weak = std::static_pointer_cast<ParentsScene>(shared_from_this());
  for (int i = 1; i <= kPages; ++i) {
    const std::string name = pages()[static_cast<size_t>(i - 1)].tab;
    Tab tab;
    tab.group = tabBar_->insert(engine::Group::create());
    // Tab centres are 56 apart: the first at 25, the fourth at 25 + 168 = 193, which is 26 short
    // of the bar's right edge.
    tab.group->setPosition(25 + 56 * static_cast<float>(i - 1), 22);
    // Both pictures lie on the same spot and setPageShown() leaves one of them visible.
    tab.off = tab.group->insert(common::comp_tint_button::picture(folder(name + ".png"), kTabSize, kTabSize));
    tab.on = tab.group->insert(common::comp_tint_button::picture(folder(name + "-on.png"), kTabSize, kTabSize));
    // Pictures are placed by their top-left corner, so moving them back by half of 33 centres them
    // on the tab's origin.
    for (const auto& p : {tab.off, tab.on}) p->setPosition(-kTabSize / 2, -kTabSize / 2);
    common::comp_tint_button::attach(tab.group, tab.off, {}, {.onAct = [weak, i] {
                                       auto self = weak.lock();
                                       // The callback may run after the scene or its view is gone,
                                       // and showPage() must not touch the pages then.
                                       if (!self || !self->view() || self->view()->isRemoved()) return;
                                       common::playSoundKey("swipe");
                                       self->showPage(i);
                                     }});
    tabs_.push_back(tab);
  }
}

void ParentsScene::makePrivacyLink(float W) {
  privacy_ = view()->insert(engine::Text::create("Privacy policy", "DoctorSoosBold.ttf", kPrivacySize));
  privacy_->setFillColor(1, 1, 1);
  privacy_->setAnchor(0, 0.5f);
  // The left edge is worked out from the measured text width, so the right edge stays 20 from the
  // side whatever the font gives. Vertically it lines up with the logo's middle, 20 + 38.25 =
  // 58.25.
  privacy_->setPosition(W - privacy_->width() - kPrivacyMargin, kLogoTop + kLogoH / 2);
  std::weak_ptr<ParentsScene> weak = std::static_pointer_cast<ParentsScene>(shared_from_this());
  privacy_->addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self) return false;
    if (e.phase == "began") {
      // Remembers which touch went down on the link. A lift counts only with the same id and the
      // same start point, so a touch that began elsewhere opens nothing.
      self->privacyMark_ = Mark{e.id, e.x, e.y};
    } else if (e.phase == "ended" && self->privacyMark_ && self->privacyMark_->id == e.id &&
               self->privacyMark_->x == e.xStart && self->privacyMark_->y == e.yStart) {
      // Cleared before the overlay opens, so one press opens it once.
      self->privacyMark_.reset();
      // At once, modal, through the scene manager itself: the navigator's previousScene stays.
      self->manager().showOverlay(scene_privacy::kName, engine::Record::object(), "", 0, true);
    }
    return false;
  });
}

void ParentsScene::create(const engine::Record&) {
  auto& content = engine::Runtime::current()->content();
  const float W = content.visibleWidth(), H = content.visibleHeight();

  auto backdrop = view()->insert(engine::Rect::create(W, H + 100));
  backdrop->setAnchor(0, 0);
  backdrop->setFillColor(38 / 255.f, 96 / 255.f, 170 / 255.f);

  if (auto logo = engine::Image::create(folder("logo.png"), kLogoW, kLogoH)) {
    logo->setAnchor(0.5f, 0);
    logo->setPosition(W / 2, kLogoTop);
    view()->insert(logo);
  }

  for (int i = 1; i <= kPages; ++i) {
    pages_.push_back(makePage(pages()[static_cast<size_t>(i - 1)], i, W, H));
    view()->insert(pages_.back().group);
  }
  makeTabBar(W, H);
  // Runs after makeTabBar(), because setPageShown() looks up the tab as well as the page and at()
  // would throw on an empty list. It also gives every page a definite state, with the first one
  // shown.
  for (int i = 1; i <= kPages; ++i) setPageShown(i, i == 1);
  current_ = 1;

  makePrivacyLink(W);

  back_ = view()->insert(common::comp_tint_button::picture(folder("btnback.png"), kBackSize, kBackSize));
  back_->setPosition(kBackMargin, kBackMargin);
  common::comp_tint_button::attach(back_, nullptr, {.left = 5, .top = 2, .right = 5, .bottom = 5},
                                   {.onDown = [] { common::playSoundKey("button"); },
                                    .onAct = [] {
                                      // Takes off the handler pushed in show(), which would
                                      // otherwise stay on the stack after the scene is left this
                                      // way.
                                      if (auto& bb = G().backbutton) bb->pop();
                                      goHome();
                                    }});
}

void ParentsScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  manager().removeHidden();
  // The back key goes home silently; the stack below is kept.
  if (auto& bb = G().backbutton) bb->push(goHome);
  common::logSelectContent("scene_enter", "Parents Show");
}

// --- pages and tabs ---

void ParentsScene::setPageShown(int page, bool shown) {
  Page& p = pages_.at(static_cast<size_t>(page - 1));
  p.group->setVisible(shown);
  // The areas are invisible and flagged hit-testable only on the page shown, so a hidden page
  // never answers a tap.
  for (const auto& a : p.areas) a->setHitTestable(shown);
  // Page and tab share one number, so the lit tab cannot differ from the page on view.
  Tab& t = tabs_.at(static_cast<size_t>(page - 1));
  t.on->setVisible(shown);
  t.off->setVisible(!shown);
}

void ParentsScene::showPage(int page) {
  // Out-of-range numbers go to the nearest page: 0 becomes 1, and anything above kPages becomes
  // the last.
  page = std::clamp(page, 1, kPages);
  // The old page is hidden before the new one is shown. When both are the same page it ends up
  // visible; the other order would leave it hidden and its areas dead.
  setPageShown(current_, false);
  setPageShown(page, true);
  current_ = page;
}

bool ParentsScene::tabIsOn(int i) const {
  const Tab& t = tabs_.at(static_cast<size_t>(i - 1));
  // Both pictures are checked, so a tab showing the two at once does not count as on.
  return t.on->isVisible() && !t.off->isVisible();
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<ParentsScene>(kName);
}

}  // namespace Scenes::scene_parents
