#pragma once
// The house-ad page the menus end with when house ads are due: an invisible rectangle of the
// visible width and 0.7 of its height, its top-left corner at (0, −50), which gives the page its
// extent, and one banner of app_banners at the size the menu asks for, centred across the page,
// its top at bannerTop + (rectangle height − banner height) / 2: the puzzle menu passes the
// rectangle's top (−50), centring it in the rectangle, the jigsaw menu 0. A tap on the
// banner (a touch that moves less than 5 units either way) opens the store page of its apk,
// silently and unlogged. data()["ad_page"] marks the page.
#include <string>

#include "engine/core/record.h"
#include "engine/display/group.h"

namespace Scenes::house_ad {

struct Page {
  engine::GroupPtr page;
  engine::DisplayObjectPtr banner;
  std::string apk;
};

// One banner of app_banners, each equally likely (the runtime's random source); an empty object
// when there are none.
engine::Record randomBanner();

constexpr float kAreaTop = -50;

Page makePage(const engine::Record& banner, float bannerW, float bannerH, float bannerTop);

}  // namespace Scenes::house_ad
