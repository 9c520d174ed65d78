/*
 * Builds a scene of four sliding pages and keeps its tab bar, arrows and scroll indicator in step
 * with them. create reads the screen sizes, then builds the bar, the pages and the slide view that
 * holds them. Tabs and arrows only ask the slide view for a page through jump; its onSlide event
 * comes back to set current_, the arrows and the tabs, so the bar follows the slides. Link areas
 * and banners name their target in a string that openLink resolves. hide stops the frame hook that
 * the apps page starts.
 */
#include "common/scene-info.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/comp_backbutton.h"
#include "common/comp_links.h"
#include "common/picture_or_blank.h"
#include "common/scene-languages.h"
#include "engine/display/container.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace common::scene_info {

namespace {

constexpr const char* kDir = "common/Images/scene-info/";
// The four tabs fill the bar exactly: 3 × 35 + 25 = 130.
constexpr float kTabStep = 35, kPlate = 25, kBarWidth = 130, kBarHeight = 35;
// The list height follows from the banners: 6 × 105 + 100 = 730. An app added to appList needs 105
// more here, or the list is taller than the scroll view is told.
constexpr float kListHeight = 730, kIndicatorSpan = 620;

std::string file(const char* name) { return std::string(kDir) + name; }

struct TabLook {
  const char* icon;
  float w, h;
};
// In page order: entry i is the icon of page i + 1.
constexpr TabLook kTabs[kPages] = {
    {"btn-moreapps.png", 20, 18}, {"btn-rate.png", 21, 20}, {"btn-info.png", 5, 18}, {"btn-connect.png", 22, 20}};

// Acts when a finger that went down on the object lifts on it.
void onLift(const engine::DisplayObjectPtr& object, std::function<void()> act) {
  object->addTouchListener([act = std::move(act)](const engine::TouchEvent& e) {
    if (e.phase == "ended") act();
    return true;
  });
}

// Acts when a finger lifts on the object less than kLiftLimit from where it went down on it.
void onNearLift(const engine::DisplayObjectPtr& object, std::function<void()> act) {
  // Shared so that the start point survives from one event to the next. It is emptied at the end
  // of each touch, so a lift with no began before it does nothing. The distance is a straight
  // line: a lift 6 across and 7 down (about 9.2) acts, one 6 across and 8 down (exactly 10) does
  // not.
  auto down = std::make_shared<std::optional<engine::Point>>();
  object->addTouchListener([down, act = std::move(act)](const engine::TouchEvent& e) {
    if (e.phase == "began") *down = engine::Point{e.x, e.y};
    if (e.phase == "ended" && *down && std::hypot(e.x - (*down)->x, e.y - (*down)->y) < kLiftLimit) act();
    if (e.phase == "ended" || e.phase == "cancelled") down->reset();
    return true;
  });
}

// The prefix counts only at the very start of the string, and substr(6) cuts it off:
// "store:example.toygarage.farm" asks for the page of "example.toygarage.farm". A string of no
// known form opens nothing.
void openLink(const std::string& opens) {
  if (opens == "mail") comp_links::mailSupport();
  else if (opens == "social") comp_links::openSocialPage();
  else if (opens.rfind("store:", 0) == 0) comp_links::openUrl(comp_links::storePage(opens.substr(6)));
}

}  // namespace

const std::array<AppEntry, 7>& appList() {
  static const std::array<AppEntry, 7> apps{{
      {"common/Images/scene-info/appdata/farm.jpg", "example.toygarage.farm"},
      {"common/Images/scene-info/appdata/space.jpg", "example.toygarage.space"},
      {"common/Images/scene-info/appdata/boats.jpg", "example.toygarage.boats"},
      {"common/Images/scene-info/appdata/trains.jpg", "example.toygarage.trains"},
      {"common/Images/scene-info/appdata/builders.jpg", "example.toygarage.builders"},
      {"common/Images/scene-info/appdata/sky.jpg", "example.toygarage.sky"},
      {"common/Images/scene-info/appdata/rescue.jpg", "example.toygarage.rescue"},
  }};
  return apps;
}

// With the list scrolled by 380 (730 − 350) the top is 75 + 380 × 620 / 730, about 397.7, so the
// 30 unit indicator ends near 427.7, a little below the view's end at 425.
float indicatorTop(float viewTop, float scrolled, float listHeight) {
  return viewTop + scrolled * kIndicatorSpan / listHeight;
}

// The nearly transparent backing gives the page its full W_ × Ch_ extent, whatever is placed on it
// later. W_ and Ch_ must be set before this runs.
engine::GroupPtr InfoScene::makePage() {
  auto page = engine::Group::create();
  auto backing = page->insert(engine::Rect::create(W_, Ch_));
  backing->setAnchor(0, 0);
  backing->setAlpha(0.01f);
  return page;
}

// The anchor is the middle of the top edge, so the builders read x() as the picture's centre and
// y() as its top when they place link areas.
engine::ImagePtr InfoScene::placePicture(const engine::GroupPtr& page, const char* name, float w, float h) {
  auto picture = page->insert(pictureOrBlank(file(name), w, h));
  picture->setAnchor(0.5f, 0);
  picture->setPosition(W_ / 2, (Ch_ - h) / 2);
  return picture;
}

// The area must be hit-testable because alpha may be 0. The listener takes its own copy of opens
// before the string is moved into links_, so these two steps cannot be swapped. The new entry is
// the last one, which buildRatingPage relies on.
void InfoScene::addLink(const engine::GroupPtr& page, float x, float y, float w, float h, float alpha,
                        std::string opens) {
  auto area = page->insert(engine::Rect::create(w, h));
  area->setAnchor(0, 0);
  area->setPosition(x, y);
  area->setAlpha(alpha);
  area->setHitTestable(true);
  onNearLift(area, [opens] { openLink(opens); });
  links_.push_back({area, std::move(opens)});
}

void InfoScene::buildAppsPage(const engine::GroupPtr& page) {
  // The scroll view shows only its 206 × 350: a container clips it.
  auto frame = page->insert(engine::Container::create(kScrollW, kScrollH));
  frame->setAnchor(0, 0);
  frame->setPosition(Cw_ / 2 - kScrollW / 2, kScrollTop);
  frame_ = frame;
  scroll_ = frame->insert(ScrollView::construct(kScrollW, kScrollH, kListHeight));
  float y = 0;
  for (const auto& app : appList()) {
    auto banner = scroll_->content()->insert(pictureOrBlank(app.image, kBannerW, kBannerH));
    banner->setAnchor(0, 0);
    banner->setPosition(0, y);
    y += kBannerStep;
    const std::string apk = app.apk;
    // Held weakly: the scroll view's content owns the banner and the banner owns this listener, so
    // a shared pointer would form a cycle that is never freed.
    std::weak_ptr<ScrollView> weakScroll = scroll_;
    auto down = std::make_shared<std::optional<engine::Point>>();
    banner->addTouchListener([down, apk, weakScroll](const engine::TouchEvent& e) {
      if (e.phase == "began") *down = engine::Point{e.x, e.y};
      // Each axis is tested by itself, unlike onNearLift: a finger 8 across and 8 down still
      // counts as on the banner. Once the limit is passed the start point is dropped, so coming
      // back before the lift does not open the store page.
      if (e.phase == "moved" && *down &&
          (std::abs(e.x - (*down)->x) > kLiftLimit || std::abs(e.y - (*down)->y) > kLiftLimit)) {
        down->reset();
        if (auto s = weakScroll.lock()) s->takeFocus(e);
      }
      if (e.phase == "ended" && *down) openLink("store:" + apk);
      if (e.phase == "ended" || e.phase == "cancelled") down->reset();
      return true;
    });
    banners_.push_back(banner);
  }
  indicator_ = page->insert(engine::RoundedRect::create(5, 30, 2));
  indicator_->setAnchor(0, 0);
  indicator_->setFillColor(90.f / 255, 90.f / 255, 90.f / 255);
  indicator_->setPosition(frame->x() + kScrollW + 5, kScrollTop);
  // The runtime keeps the frame hook, so the hook holds the scene weakly and does nothing once the
  // scene is gone. offset() is negated because indicatorTop expects a distance that grows as the
  // list scrolls down.
  std::weak_ptr<InfoScene> weak = std::static_pointer_cast<InfoScene>(shared_from_this());
  indicatorHook_ = engine::Runtime::current()->addEnterFrameListener([weak](double) {
    auto self = weak.lock();
    if (!self || !self->scroll_) return;
    self->indicator_->setY(indicatorTop(kScrollTop, -self->scroll_->offset(), kListHeight));
  });
}

void InfoScene::buildRatingPage(const engine::GroupPtr& page, bool wide) {
  auto review = placePicture(page, "review.png", 251.25f, 189.75f);
  if (wide) {
    review->setScale(0.8f, 0.8f);
    review->setY(review->y() + 30);
  }
  // pictures_ is indexed by page counted from 0; slot 0 stays empty, as the apps page has no
  // single picture.
  pictures_[1] = review;
  const auto apk = comp_links::setting("info_rate_apk");
  // Measured after the wide-screen move, so the area goes down with the picture. Its left edge is
  // 15 − 120 = 105 left of the picture's centre.
  addLink(page, review->x() + 15 - 240.f / 2, review->y(), 240, 191.25f, 0, "store:" + apk);
  links_.back().area->setVisible(false);
}

void InfoScene::buildAboutPage(const engine::GroupPtr& page, bool wide) {
  auto about = placePicture(page, "about.png", 321.75f, 225);
  // Placed before the wide-screen changes on purpose: read afterwards, about->x() and y() would
  // carry the area along with the picture.
  addLink(page, about->x() + 30, about->y() + 183.75f, 70, 18, 0.1f, "mail");
  if (wide) {
    about->setScale(0.8f, 0.8f);
    about->setPosition(about->x() + 0.2f * (W_ - 321.75f), about->y() + 30);
  }
  pictures_[2] = about;
}

void InfoScene::buildContactPage(const engine::GroupPtr& page, bool wide) {
  auto connect = placePicture(page, "connect.png", 250.5f, 144.75f);
  if (wide) {
    connect->setScale(0.9f, 0.9f);
    connect->setY(connect->y() + 10);
  }
  pictures_[3] = connect;
  // Read after the wide-screen move, so on wide screens the areas begin 10 + 27 = 37 below the top
  // placePicture chose.
  const float cx = connect->x(), top = connect->y();
  addLink(page, cx + (wide ? -2.7f : -125), top + (wide ? 27 : 25), 90, 90, 0.01f, "mail");
  addLink(page, cx + (wide ? 171 : 15), top + (wide ? 27 : 25), 90, 90, 0.01f, "social");
}

void InfoScene::buildBar() {
  bar_ = view()->insert(engine::Group::create());
  bar_->setPosition((Cw_ - kBarWidth) / 2, Ch_ - kBarHeight);
  for (int i = 0; i < kPages; ++i) {
    Tab& tab = tabs_[static_cast<size_t>(i)];
    tab.group = bar_->insert(engine::Group::create());
    tab.group->setPosition(kTabStep * static_cast<float>(i), 0);
    tab.plate = tab.group->insert(pictureOrBlank(file("button-bg.png"), kPlate, kPlate));
    tab.plate->setAnchor(0, 0);
    tab.icon = tab.group->insert(pictureOrBlank(file(kTabs[i].icon), kTabs[i].w, kTabs[i].h));
    tab.icon->setPosition(kPlate / 2, kPlate / 2);
    const int page = i + 1;
    onLift(tab.group, [this, page] { jump(page); });
  }
  next_ = bar_->insert(pictureOrBlank(file("arrow-next.png"), 15, 23));
  next_->setPosition(155, 12);
  prev_ = bar_->insert(pictureOrBlank(file("arrow-prev.png"), 15, 23));
  prev_->setPosition(-27, 12);
  // The scene opens on page 1, which has nothing before it; onSlide shows the arrow again later.
  prev_->setVisible(false);
  onLift(next_, [this] { jump(std::min(current_ + 1, kPages)); });
  onLift(prev_, [this] { jump(std::max(current_ - 1, 1)); });
}

// Goes over every tab, so turning one on also turns the previous one off. Pages count from 1,
// tabs_ from 0.
void InfoScene::turnOn(int page) {
  for (int i = 0; i < kPages; ++i) {
    Tab& tab = tabs_[static_cast<size_t>(i)];
    tab.on = i + 1 == page;
    tab.plate->setAlpha(tab.on ? 1 : 0.01f);
    if (tab.on) tab.icon->setFillColor(1, 44.f / 255, 0);
    else tab.icon->setFillColor(1, 1, 1);
  }
}

// The quick jump's onSlide makes the page current and turns its tab on; a refused jump changes
// nothing.
void InfoScene::jump(int page) {
  if (slides_) slides_->quickJumpTo(page);
}

// The one place where current_ changes; the arrows work out their next page from it.
void InfoScene::onSlide(int index) {
  prev_->setVisible(index != 1);
  next_->setVisible(index != kPages);
  current_ = index;
  turnOn(index);
}

void InfoScene::create(const engine::Record&) {
  // These sizes come first because the page and bar builders read them from the members. Pages and
  // background span the visible width, while the bar, logo and scroll frame are centred on the
  // content width.
  auto& content = engine::Runtime::current()->content();
  W_ = content.visibleWidth();
  H_ = content.visibleHeight();
  Cw_ = content.width();
  Ch_ = content.height();
  const bool wide = G().aspect == "wi";

  auto background = view()->insert(pictureOrBlank(file("main-bg.png"), W_, H_));
  background->setAnchor(0, 0);
  auto logo = view()->insert(pictureOrBlank(file("logo.png"), 121, 53));
  logo->setAnchor(0.5f, 0);
  logo->setPosition(Cw_ / 2 - 20, 15);

  // The bar has to exist before the slide listener is added, since onSlide uses its arrows and
  // tabs.
  buildBar();

  std::vector<engine::DisplayObjectPtr> pages;
  for (int i = 0; i < kPages; ++i) pages.push_back(makePage());
  buildAppsPage(std::static_pointer_cast<engine::Group>(pages[0]));
  buildRatingPage(std::static_pointer_cast<engine::Group>(pages[1]), wide);
  buildAboutPage(std::static_pointer_cast<engine::Group>(pages[2]), wide);
  buildContactPage(std::static_pointer_cast<engine::Group>(pages[3]), wide);
  slides_ = view()->insert(comp_slideView_info::SlideView::create(pages, {}, std::nullopt, 0, kBarHeight));
  // An event without an index falls back to the current page and so changes nothing.
  slideListener_ = slides_->addEventListener("onSlide", [this](const engine::Record& e) {
    onSlide(e.value("index", current_));
    return false;
  });

  home_ = view()->insert(pictureOrBlank(file("button-home.png"), 41, 36));
  home_->setAnchor(0, 0);
  home_->setPosition(10, 10);
  // Leaving this way does not go through the back key, so the handler that show pushed is taken
  // off here; otherwise it would stay on the stack after the scene is left.
  onLift(home_, [this] {
    if (auto& bb = G().backbutton) bb->pop();
    leave();
  });

  // The opening page is set by hand, without waiting for an onSlide.
  turnOn(1);
}

void InfoScene::leave() {
  manager().gotoScene(scene_languages::reachable(kMainMenu), engine::Record::object(), "slideLeft", kSlideMs);
}

void InfoScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  manager().removeHidden();
  if (auto& bb = G().backbutton) {
    // The handler sits in a stack outside the scene, so it holds the scene weakly and does nothing
    // after the scene is gone.
    std::weak_ptr<InfoScene> weak = std::static_pointer_cast<InfoScene>(shared_from_this());
    bb->push([weak] {
      if (auto self = weak.lock()) self->leave();
    });
  }
}

void InfoScene::hide(engine::ScenePhase phase) {
  if (phase != engine::ScenePhase::Will) return;
  if (slides_) {
    slides_->setVisible(false);
    slides_->cleanUp();
  }
  // The id is cleared after removal, so a second hide does not remove a hook twice.
  if (indicatorHook_) engine::Runtime::current()->removeFrameHook(indicatorHook_);
  indicatorHook_ = 0;
}

void InfoScene::destroy() {
  if (slides_) slides_->removeSelf();
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<InfoScene>(kName);
}

}  // namespace common::scene_info
