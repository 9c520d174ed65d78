/*
 * Picks a house-ad banner at random and builds the carousel page that shows it. The page is handed
 * back with its banner object and apk name, so the calling menu can keep them.
 */
#include "Scenes/Puzzle/main-menu-house-ad.h"

#include "Classes/Slider.h"
#include "common/comp_links.h"
#include "common/comp_tint_button.h"
#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "globals.h"

namespace Scenes::house_ad {

namespace {

constexpr float kTapLimit = 5;

std::string textOf(const engine::Record& r, const char* key) {
  const auto it = r.find(key);
  return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

engine::Record randomBanner() {
  const auto& banners = G().app_banners;
  // An empty list must stop here, as the range below would otherwise run from 0 to -1.
  if (!banners.is_array() || banners.empty()) return engine::Record::object();
  auto& random = engine::Runtime::current()->random();
  return banners.at(static_cast<size_t>(random.range(0, static_cast<int>(banners.size()) - 1)));
}

Page makePage(const engine::Record& banner, float bannerW, float bannerH, float bannerTop) {
  auto& content = engine::Runtime::current()->content();
  const float W = content.visibleWidth(), H = content.visibleHeight();
  Page p;
  p.page = engine::Group::create();
  p.page->data()["ad_page"] = true;

  auto area = p.page->insert(engine::Rect::create(W, H * 0.7f));
  area->setAnchor(0, 0);
  area->setPosition(0, kAreaTop);
  area->setVisible(false);

  p.apk = textOf(banner, "apk");
  p.banner = p.page->insert(common::comp_tint_button::picture(textOf(banner, "image"), bannerW, bannerH));
  // With H = 768 the area is 537.6 high, so a banner 250 high gets an offset of 143.8; a bannerTop
  // of -50 puts its top at 93.8.
  p.banner->setPosition((W - bannerW) / 2, bannerTop + (H * 0.7f - bannerH) / 2);
  // The tap handler keeps its own copy of the name, because p is returned and the handler runs
  // much later.
  const std::string apk = p.apk;
  Classes::addTileTap(
      p.banner, kTapLimit, [apk] { common::comp_links::openUrl(common::comp_links::storePage(apk)); }, kTapLimit);
  return p;
}

}  // namespace Scenes::house_ad
