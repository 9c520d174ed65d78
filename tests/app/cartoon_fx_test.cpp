// The particle bursts on the real FX sheet, in a plain scene on the virtual clock with a seeded
// random source: each named burst's count, picture, colour, fade, sound and timing, the core
// bursts' spawn and travel rules, the confetti ring around a rectangle, and screenshots of each
// burst in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "Classes/Games/CartoonFX.h"
#include "Classes/Games/GameSheets.h"
#include "app/fixtures/games_fixture.h"
#include "engine/sheet/sheet_image.h"

namespace {

namespace FX = Classes::Games::CartoonFX;
using engine::DisplayObjectPtr;
using engine::GroupPtr;

class CartoonFxTest : public gamestest::GamesTest {
 protected:
  // The burst's particles, in order.
  static std::vector<DisplayObjectPtr> particles(const GroupPtr& g) { return g->children(); }

  static std::string frameName(const DisplayObjectPtr& o) {
    auto pic = std::dynamic_pointer_cast<engine::SheetImage>(o);
    if (!pic) return "rect";
    for (const auto& [name, n] : Classes::Games::GameSheets::fx()->frameIndex())
      if (n == pic->frame()) return name;
    return "?";
  }
  static std::string colourOf(const DisplayObjectPtr& o) {
    const auto& c = o->fillColor();
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", static_cast<int>(std::lround(c.r * 255)),
                  static_cast<int>(std::lround(c.g * 255)), static_cast<int>(std::lround(c.b * 255)));
    return buf;
  }
  static bool isPastel(const std::string& c) {
    return std::find(std::begin(FX::kPastel), std::end(FX::kPastel), c) != std::end(FX::kPastel);
  }
};

struct NamedBurst {
  const char* name;
  std::function<GroupPtr(float, float)> make;
  int count;
  double pDelay, time;
  std::set<std::string> frames;  // the pictures its particles may use
  const char* colour;            // one colour for all, "pastel", or "one of four"
  float endAlpha;
  bool sound;
  double lastEnd;  // ms after the call when the last particle is gone
};

const std::vector<NamedBurst>& namedBursts() {
  static const std::vector<NamedBurst> table = {
      {"MemoryStars", FX::emitMemoryStars, 15, 10, 800, {FX::kStarSmall}, "bbcd62", 0.1f, false, 950},
      {"CardsStars", FX::emitCardsStars, 20, 10, 1200, {FX::kStarSmall}, "bbcd62", 0.1f, true, 1400},
      {"CirclesStrongColor", FX::emitSmallCirclesFromPointStrongColor, 20, 30, 1200,
       {FX::kStarSmall, FX::kCircle}, "one of: 329e0c cd007d 08b2dc ff8400", 1, true, 1800},
      {"Circles", FX::emitSmallCirclesFromPoint, 20, 30, 1200, {FX::kStarSmall, FX::kCircle},
       "one of: ffd9eb ffffff fdffd9 d9eeff", 1, true, 1800},
      {"StarsFromPoint", [](float x, float y) { return FX::emitSmallStarsFromPoint(x, y); }, 15, 20, 800,
       {FX::kStarSmall}, "pastel", 1, false, 1100},
      {"StarsUpAndDown", [](float x, float y) { return FX::emitSmallStarsFromPointUpAndDown(x, y); }, 30, 20, 1200,
       {FX::kStarSmall}, "pastel", 1, false, 1800},
      {"StarsGreen", [](float x, float y) { return FX::emitSmallStarsFromPointWithColor(x, y, "green"); }, 30, 20,
       800, {FX::kStarSmall}, "83d996", 1, false, 1400},
      {"StarsOtherColourName", [](float x, float y) { return FX::emitSmallStarsFromPointWithColor(x, y, "purple"); },
       30, 20, 800, {FX::kStarSmall}, "pastel", 1, false, 1400},
      {"Hearts", FX::emitHearts, 10, 160, 2500, {FX::kHeart}, "ee6b86", 0, false, 4100},
  };
  return table;
}

// Each named burst: how many particles, which picture and colour, hidden until one pDelay, the
// last one gone at count × pDelay + time, faded to its end opacity, its sound once at the call.
TEST_F(CartoonFxTest, NamedBurstsThrowTheirParticlesWithTheirLooksTimesAndSounds) {
  open();
  for (const auto& b : namedBursts()) {
    SCOPED_TRACE(b.name);
    const int popsBefore = played(FX::kPopSound);
    const double t0 = rt->now();
    auto g = host()->insert(b.make(400, 300));
    EXPECT_EQ(played(FX::kPopSound) - popsBefore, b.sound ? 1 : 0) << "the sound plays at the call";
    const auto ps = particles(g);
    ASSERT_EQ(static_cast<int>(ps.size()), b.count);
    std::set<std::string> colours, frames;
    for (const auto& p : ps) {
      EXPECT_FALSE(p->isVisible());
      frames.insert(frameName(p));
      colours.insert(colourOf(p));
    }
    for (const auto& f : frames) EXPECT_TRUE(b.frames.count(f)) << f;
    const std::string want = b.colour;
    if (want == "pastel") {
      for (const auto& c : colours) EXPECT_TRUE(isPastel(c)) << c;
      EXPECT_GT(colours.size(), 1u) << "each particle draws its own colour";
    } else if (want.rfind("one of: ", 0) == 0) {
      // One picture and one colour for the whole burst.
      EXPECT_EQ(frames.size(), 1u);
      ASSERT_EQ(colours.size(), 1u);
      EXPECT_NE(want.find(*colours.begin()), std::string::npos) << *colours.begin();
    } else {
      EXPECT_EQ(colours, std::set<std::string>{want});
    }

    // The first particle starts after one pDelay, not at once.
    if (b.pDelay > engine::Runtime::kFrameMs) {
      advanceTo(t0, b.pDelay - 1);
      EXPECT_FALSE(ps[0]->isVisible());
    }
    advanceTo(t0, b.pDelay + engine::Runtime::kFrameMs);
    EXPECT_TRUE(ps[0]->isVisible());
    EXPECT_FALSE(ps.back()->isVisible());
    // Just before its end the first particle stands at its end opacity.
    advanceTo(t0, b.pDelay + b.time - engine::Runtime::kFrameMs);
    EXPECT_NEAR(ps[0]->alpha(), b.endAlpha, 0.02);
    const double last = b.lastEnd;
    advanceTo(t0, last - engine::Runtime::kFrameMs);
    EXPECT_FALSE(ps.back()->isRemoved()) << "the last particle is still flying";
    advanceTo(t0, last + engine::Runtime::kFrameMs);
    EXPECT_EQ(g->numChildren(), 0u);
    EXPECT_FALSE(g->isRemoved()) << "the burst's group stays, empty";
    EXPECT_TRUE(ps.back()->isRemoved());
  }
}

// Hearts ignore their point: they start around (20, 20) wherever they are asked for.
TEST_F(CartoonFxTest, HeartsAlwaysStartAroundTheTopLeftCorner) {
  open();
  auto g = host()->insert(FX::emitHearts(900, 500));
  for (const auto& p : particles(g)) {
    EXPECT_GE(p->x(), 10);
    EXPECT_LE(p->x(), 30);
    EXPECT_EQ(p->y(), 20);
    EXPECT_NEAR(p->xScale(), 1.3, 0.31);  // 10..16 tenths
  }
}

FX::BurstParams core(float xMax, float yMax, float var = 0) {
  FX::BurstParams p;
  p.count = 12;
  p.time = 500;
  p.xSpawn = 200;
  p.ySpawn = 150;
  p.xSpawnVar = var;
  p.ySpawnVar = var;
  p.xMax = xMax;
  p.yMax = yMax;
  p.rotation = 90;
  p.sizeMin = 3;
  p.sizeMax = 5;
  p.pDelay = 20;
  p.pImage = FX::kCircle;
  return p;
}

// Where each particle of a burst stands just before its own end, relative to where it started.
std::vector<engine::Point> travels(engine::Runtime& rt, const GroupPtr& g, const FX::BurstParams& p) {
  const auto ps = g->children();
  std::vector<engine::Point> start, out(ps.size());
  for (const auto& o : ps) start.push_back({o->x(), o->y()});
  const double t0 = rt.now();
  for (size_t i = 0; i < ps.size(); ++i) {
    rt.advance(t0 + (static_cast<double>(i) + 1) * p.pDelay + p.time - engine::Runtime::kFrameMs / 2 - rt.now());
    out[i] = {ps[i]->x() - start[i].x, ps[i]->y() - start[i].y};
  }
  return out;
}

// With no spread every particle starts exactly at the spawn point; a negative travel gives the
// same random spread as the positive one for stars, and the opposite direction for confetti.
TEST_F(CartoonFxTest, SpawnAndTravelFollowTheirSigns) {
  open(3);
  auto stars = host()->insert(FX::emitSmallStars(core(60, -40)));
  for (const auto& p : particles(stars)) EXPECT_TRUE(p->x() == 200 && p->y() == 150);
  const auto a = travels(*rt, stars, core(60, -40));
  rt->random().seed(3);  // the same draws again, with the travel's signs flipped
  auto again = host()->insert(FX::emitSmallStars(core(-60, 40)));
  const auto b = travels(*rt, again, core(-60, 40));
  bool spread = false;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_NEAR(a[i].x, b[i].x, 0.5);
    EXPECT_NEAR(a[i].y, b[i].y, 0.5);
    EXPECT_LE(std::fabs(a[i].x), 60.5);
    EXPECT_LE(std::fabs(a[i].y), 40.5);
    spread = spread || std::fabs(a[i].x) > 5;
  }
  EXPECT_TRUE(spread);

  struct Case {
    float xMax, yMax;
  };
  for (const Case c : {Case{90, 0}, Case{-90, 0}, Case{0, -150}, Case{0, 150}}) {
    SCOPED_TRACE(std::to_string(c.xMax) + "," + std::to_string(c.yMax));
    FX::BurstParams p = core(c.xMax, c.yMax, 10);
    p.pImage = FX::kRect;
    auto confetti = host()->insert(FX::emitConfetti(p));
    for (const auto& o : particles(confetti)) {
      EXPECT_EQ(colourOf(o).size(), 6u);
      EXPECT_TRUE(isPastel(colourOf(o)));
      const float w = o->width(), h = o->height();
      EXPECT_TRUE(std::fmod(w, 5.0f) == 0 && w >= 10 && w <= 30) << w;
      EXPECT_TRUE(std::fmod(h, 5.0f) == 0 && h >= 10 && h <= 30) << h;
    }
    for (const auto& t : travels(*rt, confetti, p)) {
      EXPECT_NEAR(t.x, c.xMax, 0.5);
      EXPECT_NEAR(t.y, c.yMax, 0.5);
    }
  }

  auto none = host()->insert(FX::emitSmallStars([] {
    auto p = core(10, 10);
    p.count = 0;
    return p;
  }()));
  EXPECT_EQ(none->numChildren(), 0u);
}

// 160 particles leave the rectangle's outline in eight sets: the confetti ends exactly 150 units
// beyond the top or bottom edge or 90 beyond a side by 1900 ms; the circles fly until 2400 ms.
// Fractional bounds give whole spawn points; a zero-width rectangle sends top and bottom from one x.
TEST_F(CartoonFxTest, ConfettiAroundRingsTheRectangleAndEndsOnTime) {
  open();
  const float left = 400.4f, right = 800.6f, top = 200.25f, bottom = 500.5f;
  const double t0 = rt->now();
  auto ring = host()->insert(FX::emitConfettiAround(left, right, top, bottom));
  ASSERT_EQ(ring->numChildren(), 8u);
  size_t total = 0;
  std::vector<std::vector<engine::Point>> starts;
  for (size_t s = 0; s < 8; ++s) {
    auto set = std::static_pointer_cast<engine::Group>(ring->child(s));
    EXPECT_EQ(set->numChildren(), 20u);
    total += set->numChildren();
    starts.emplace_back();
    for (const auto& p : set->children()) {
      EXPECT_EQ(frameName(p), s % 2 == 0 ? "rect" : FX::kCircle);
      EXPECT_EQ(p->x(), std::round(p->x()));
      EXPECT_EQ(p->y(), std::round(p->y()));
      starts.back().push_back({p->x(), p->y()});
    }
  }
  EXPECT_EQ(total, 160u);
  // Spawn lines: top, bottom, right, left.
  for (const auto& p : starts[0]) EXPECT_TRUE(p.y == 200 && p.x >= 400 && p.x <= 801) << p.x << "," << p.y;
  for (const auto& p : starts[2]) EXPECT_EQ(p.y, 501);
  for (const auto& p : starts[4]) EXPECT_TRUE(p.x == 801 && p.y >= 200 && p.y <= 501);
  for (const auto& p : starts[6]) EXPECT_EQ(p.x, 400);

  // Just before the last confetti pieces land, each stands at its exact end.
  advanceTo(t0, 1900 - engine::Runtime::kFrameMs / 2);
  const engine::Point travel[4] = {{0, -150}, {0, 150}, {90, 0}, {-90, 0}};
  for (size_t e = 0; e < 4; ++e) {
    auto set = std::static_pointer_cast<engine::Group>(ring->child(2 * e));
    ASSERT_EQ(set->numChildren(), 1u);
    EXPECT_NEAR(set->child(0)->x(), starts[2 * e].back().x + travel[e].x, 0.5);
    EXPECT_NEAR(set->child(0)->y(), starts[2 * e].back().y + travel[e].y, 0.5);
  }
  advanceTo(t0, 1900 + engine::Runtime::kFrameMs);
  for (size_t s = 0; s < 8; ++s) {
    const size_t left = std::static_pointer_cast<engine::Group>(ring->child(s))->numChildren();
    if (s % 2 == 0) EXPECT_EQ(left, 0u) << s;
    else EXPECT_GT(left, 0u) << s;
  }
  advanceTo(t0, 2400 + engine::Runtime::kFrameMs);
  for (size_t s = 1; s < 8; s += 2) EXPECT_EQ(std::static_pointer_cast<engine::Group>(ring->child(s))->numChildren(), 0u);

  auto thin = host()->insert(FX::emitConfettiAround(600, 600, 100, 300));
  for (size_t s : {0u, 1u, 2u, 3u})
    for (const auto& p : std::static_pointer_cast<engine::Group>(thin->child(s))->children()) EXPECT_EQ(p->x(), 600);
}

// Two passes of 40 stars and 40 circles; the second pass is centred on yVar.
TEST_F(CartoonFxTest, StarsAroundMakesTwoPassesTheSecondCentredOnYVar) {
  open();
  auto g = host()->insert(FX::emitSmallStarsAround(640, 100, 500, 60));
  ASSERT_EQ(g->numChildren(), 4u);
  for (size_t s = 0; s < 4; ++s) {
    auto set = std::static_pointer_cast<engine::Group>(g->child(s));
    ASSERT_EQ(set->numChildren(), 40u);
    const float cy = s < 2 ? 500 : 60;
    for (const auto& p : set->children()) {
      EXPECT_EQ(frameName(p), s % 2 == 0 ? FX::kStarSmall : FX::kCircle);
      EXPECT_LE(std::fabs(p->x() - 640), 100);
      EXPECT_LE(std::fabs(p->y() - cy), 60);
    }
  }
}

// Screenshots: each named burst half-way through its flight, and the confetti ring.
TEST_F(CartoonFxTest, ScreenshotsOfEachBurstInFlight) {
  openForShots();
  backdrop();
  const float cx = rt->content().width() / 2, cy = rt->content().height() / 2;
  for (const auto& b : namedBursts()) {
    auto g = host()->insert(b.make(cx, cy));
    rt->advance(b.count * b.pDelay / 2 + b.time / 2);
    shot(std::string("burst-") + b.name);
    g->removeSelf();
  }
  auto ring = host()->insert(FX::emitConfettiAround(cx - 180, cx + 180, cy - 160, cy + 160));
  rt->advance(1200);
  shot("burst-confetti-ring");
}

}  // namespace
