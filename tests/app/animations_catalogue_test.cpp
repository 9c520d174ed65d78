// The animation catalogue on the virtual clock: one table over every entry with the time its
// busy flag clears (with no delay and with one) and the state it leaves the picture in, then the
// entries' telling moments and the calls that must be dropped or must start anyway.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "Classes/Jigsaw/Animations.h"
#include "Classes/Jigsaw/Animations_catalogue.h"
#include "app/fixtures/home_fixture.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "support/headless.h"

namespace {

namespace A = Classes::Jigsaw::Animations;
namespace C = Classes::Jigsaw::Animations::catalogue;

// With the default centre anchor the picture covers x 240 to 400 and y 150 to 250, so its bottom
// edge lies at kY0 + kH / 2 = 250.
constexpr float kX0 = 320, kY0 = 200, kW = 160, kH = 100;
constexpr double kFrame = engine::Runtime::kFrameMs;

class Catalogue : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so missing resources give this
    // one message and not a failed image load in every test.
    ASSERT_FALSE(hometest::builtResources().empty()) << "TG_RESOURCE_DIR is not set";
    start(640, 360, hometest::builtResources());
  }
  float W() { return rt->content().visibleWidth(); }
  float H() { return rt->content().visibleHeight(); }

  // A vehicle picture at (kX0, kY0), not drawn: the blur's passes are costly and only the strips
  // need pixels.
  engine::ImagePtr picture(const std::string& id = "ufo") {
    auto p = engine::Image::create("Assets/Cars/Puzzles/" + id + "/Solution.png", kW, kH);
    EXPECT_TRUE(p);
    stage().insert(p);
    // Hiding skips the drawing but not the transitions, so positions, scales and flags can still
    // be read on every frame.
    p->setVisible(false);
    p->setPosition(kX0, kY0);
    return p;
  }
  // Steps frame by frame until the flag clears; the time from now it took (ms).
  double timeToClear(const engine::DisplayObjectPtr& o, double limit = 20000) {
    // The limit keeps a flag that never clears from hanging the run. The time returned is then
    // about 20000 ms, which fails the table's upper bound.
    const double t0 = rt->now();
    while (A::isShaking(*o) && rt->now() - t0 < limit) rt->step();
    return rt->now() - t0;
  }
  // Advances to `at` ms after `from`.
  void at(double from, double ms) { rt->advance(from + ms - rt->now()); }
};

// perDelay tells how often an entry waits the delay before its flag clears. 0 means the delay does
// not move that moment; fire-engine2 has 6, so a delay of 300 ms clears its flag 1800 ms later, at
// about 6600 instead of 4800.
struct Case {
  const char* name;
  double clears;  // the flag clears this long after the call with no delay ...
  int perDelay;   // ... and this many times the delay later with one
};

// Every entry. Times from the rows: shake2 is 250, 150, 100, 150, 120, 120 and 200 ms × 2.5 plus
// the 200 ms pause; shake13 three growths, the pause of 700 ms and D, and the last growth.
const Case kCases[] = {
    {"shake1", 1000, 1},        {"shake_correct", 1000, 1},  {"shake2", 2925, 1},
    {"shake_incorrect", 2925, 1}, {"shake3", 1410, 1},       {"shake4", 3960, 0},
    {"shake5", 600, 1},         {"shake6", 2700, 1},         {"shake7", 2100, 0},
    {"shake8", 5400, 0},        {"shake9", 3200, 0},         {"shake10", 7200, 0},
    {"shake11", 5000, 0},       {"shake12", 4300, 0},        {"shake13", 8400, 0},
    {"shake14", 4300, 0},       {"shake15", 7200, 0},        {"shake_no", 493.5, 1},
    {"panYes", 1650, 3},        {"airplane1", 3800, 1},      {"airplane2", 3800, 1},
    {"ambulance1", 4800, 1},    {"ambulance2", 4800, 1},     {"car1", 1000, 1},
    {"car2", 2100, 0},          {"fire-engine1", 5900, 1},   {"fire-engine2", 4800, 6},
    {"hot-air-balloon1", 7000, 2}, {"hot-air-balloon2", 7500, 1}, {"police1", 5300, 1},
    {"police2", 6000, 6},       {"rocket1", 3800, 1},        {"rocket2", 6000, 1},
    {"schoolbus1", 3000, 0},    {"schoolbus2", 5000, 2},     {"scooter1", 3500, 1},
    {"scooter2", 5500, 3},      {"ship1", 6500, 1},          {"ship2", 6000, 1},
    {"submarine1", 4000, 0},    {"submarine2", 5000, 0},     {"taxi1", 1000, 1},
    {"taxi2", 3500, 0},         {"tractor1", 6000, 6},       {"tractor2", 3000, 0},
    {"train1", 6000, 0},        {"train2", 5000, 0},         {"ufo1", 4000, 0},
    {"ufo2", 3500, 0},
};

TEST_F(Catalogue, EveryEntryClearsItsFlagOnTimeAndLeavesThePictureAsItWas) {
  // The table and the catalogue are compared both ways. The two loops find an entry or alias
  // without a case, and the size check finds a case that names neither. A new catalogue row
  // therefore needs a new line in kCases.
  std::set<std::string> covered;
  for (const Case& c : kCases) covered.insert(c.name);
  for (const auto& row : C::rows()) EXPECT_TRUE(covered.count(row.name)) << row.name << " has no case";
  for (const auto& [alias, name] : C::aliases()) EXPECT_TRUE(covered.count(alias)) << alias;
  EXPECT_EQ(covered.size(), C::rows().size() + C::aliases().size());

  constexpr double kDelay = 300;  // whole frames, so both runs step alike
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // An alias has no row of its own, so its name is first replaced by its target. The row is
    // needed for the chain length, which sets the slack, and for the anchor the entry leaves
    // behind.
    const auto* row = [&]() -> const C::Row* {
      std::string name = c.name;
      for (const auto& [alias, target] : C::aliases())
        if (alias == name) name = target;
      for (const auto& r : C::rows())
        if (r.name == name) return &r;
      return nullptr;
    }();
    ASSERT_TRUE(row);
    // Each step of a chain may start up to a frame late: it is created on the frame its
    // predecessor ends.
    const double slack = kFrame * static_cast<double>(row->chain.size() + 1);
    double took[2] = {0, 0};
    // The first run has no delay and the second has 300 ms. Each gets a new picture, so nothing
    // left on the first one can affect the second.
    for (int run = 0; run < 2; ++run) {
      const double d = run == 0 ? 0 : kDelay;
      auto p = picture();
      A::play(c.name, p, d);
      EXPECT_TRUE(A::isShaking(*p)) << "set at the call";
      took[run] = timeToClear(p);
      // The flag can clear while parallel tracks still move the picture, so the end state is read
      // after they have stopped. The cap of 1000 frames prevents a hang, and the activeCount check
      // below reports a track that is still running.
      for (int f = 0; f < 1000 && engine::transition().activeCount() > 0; ++f) rt->step();  // the tracks beside it
      // A bottom-anchored entry leaves anchorY at 1, and y then names the bottom edge: 200 + 50 =
      // 250 is the same place on screen as a centre at 200.
      const float y = row->bottomAnchor ? kY0 + kH / 2 : kY0;
      EXPECT_NEAR(p->x(), kX0, 0.01f);
      EXPECT_NEAR(p->y(), y, 0.01f);
      EXPECT_NEAR(p->xScale(), 1, 1e-4f);
      EXPECT_NEAR(p->yScale(), 1, 1e-4f);
      // Whole turns count as upright: 720 and -360 both reduce to 0.
      EXPECT_NEAR(std::fmod(p->rotation(), 360.f), 0, 1e-3f);
      EXPECT_FLOAT_EQ(p->anchorY(), row->bottomAnchor ? 1 : 0.5f);
      for (int k = 1; k <= 4; ++k) {
        EXPECT_FLOAT_EQ(p->cornerOffset(k).x, 0) << "corner " << k;
        EXPECT_FLOAT_EQ(p->cornerOffset(k).y, 0) << "corner " << k;
      }
      EXPECT_FALSE(p->fillEffect()) << "no blur left";
      EXPECT_EQ(engine::transition().activeCount(), 0u);
      p->removeSelf();
    }
    // The flag may clear hardly any earlier than the table says, but later by one frame per chain
    // step plus one. A chain of two steps gets three frames.
    EXPECT_GE(took[0], c.clears - 1);
    EXPECT_LE(took[0], c.clears + slack);
    // Late step starts occur in both runs and cancel out in the difference, so about one frame of
    // tolerance is enough even for long chains.
    EXPECT_NEAR(took[1] - took[0], c.perDelay * kDelay, kFrame + 0.01) << "where the delay applies";
  }
}

TEST_F(Catalogue, BusyObjectsDropGuardedCallsAndUnguardedOnesStartAnyway) {
  auto p = picture();
  A::play("shake1", p, 0);
  // A dropped call starts no transition, so an unchanged count shows that none of the three calls
  // below got through.
  const size_t running = engine::transition().activeCount();
  A::play("shake1", p, 0);
  A::play("car1", p, 0);
  A::play("pop", p, 0);
  EXPECT_EQ(engine::transition().activeCount(), running) << "guarded calls on a busy object are dropped";
  rt->advance(1050);
  EXPECT_FALSE(A::isShaking(*p));
  A::play("shake1", p, 0);
  EXPECT_TRUE(A::isShaking(*p)) << "plays again once the first has ended";
  // Everything is stopped here because the next part expects a count of exactly 0 after its
  // dropped call.
  engine::transition().cancelAll();

  auto q = picture();
  // The flag is set by hand with no animation running, which shows that the guard reads the flag
  // and not the running transitions.
  A::setShaking(*q, true);
  A::play("car1", q, 0);
  EXPECT_EQ(engine::transition().activeCount(), 0u);
  A::play("airplane1", q, 0);
  rt->advance(1200);
  EXPECT_GT(q->x(), kX0) << "airplane1 starts on a busy object";
  EXPECT_TRUE(A::isShaking(*q));
  engine::transition().cancelAll();

  auto n = picture();
  A::play("shake_no", n, 0);
  A::play("pop", n, 0);
  // At 100 ms the head-shake still has almost 400 of its 493.5 ms to go, so pop was called on a
  // busy picture.
  rt->advance(100);
  EXPECT_FLOAT_EQ(n->xScale(), 1) << "pop during the head-shake does nothing";
}

TEST_F(Catalogue, WhereTheDelayApplies) {
  auto a = picture(), b = picture();
  A::play("shake4", a, 500);
  A::play("shake1", b, 500);
  // Both calls got a delay of 500 ms. At 150 ms the entry that waits must still be upright; at 600
  // ms it has been moving for about 100 ms.
  rt->advance(150);
  EXPECT_LT(a->rotation(), -5) << "shake4 starts at once";
  EXPECT_FLOAT_EQ(b->rotation(), 0) << "shake1 waits";
  rt->advance(450);
  EXPECT_NE(b->rotation(), 0);
  engine::transition().cancelAll();

  auto n = picture();
  const double t0 = rt->now();
  A::play("panYes", n, 100);
  // A cycle is the 100 ms delay plus 1650 / 3 = 550 ms of motion, so the rises start 650 ms apart.
  // Each is sampled 20 ms before and 200 ms after its start, in rising order because at() moves
  // the clock on from the present.
  for (const double rise : {100.0, 750.0, 1400.0}) {  // each rise waits the delay again
    at(t0, rise - 20);
    EXPECT_NEAR(n->y(), kY0, 0.5f) << rise;
    at(t0, rise + 200);
    EXPECT_LT(n->y(), kY0 - 5) << rise;
  }
}

TEST_F(Catalogue, TellingMomentsOfTheShakes) {
  {
    auto p = picture();
    // The picture starts at half size to show that the growth goes to a fixed scale. A target of
    // 1.02 could not pass the 1.1 tested below.
    p->setScale(0.5f, 0.5f);
    A::play("shake5", p, 0);
    rt->advance(250);
    EXPECT_GT(p->xScale(), 1.1f) << "towards 1.3, not 1.02";
    rt->advance(400);
    EXPECT_FLOAT_EQ(p->rotation(), 0);
    EXPECT_FLOAT_EQ(p->xScale(), 1);
  }
  for (const char* name : {"shake1", "shake2", "panYes"}) {
    auto p = picture();
    p->setScale(0.5f, 0.5f);
    A::play(name, p, 0);
    // 4000 ms outlasts the longest of the three, shake2 with 2925 ms. Ending at 1 means the
    // starting scale of 0.5 is not restored.
    rt->advance(4000);
    EXPECT_FLOAT_EQ(p->xScale(), 1) << name << " ends at scale 1";
    EXPECT_FLOAT_EQ(p->yScale(), 1) << name;
  }
  {
    auto p = picture();
    const double t0 = rt->now();
    A::play("shake13", p, 0);
    // 6000 ms falls inside the 700 ms pause, before the last growth brings the picture back by
    // 8400 ms.
    at(t0, 5400 + 600);
    EXPECT_NEAR(p->y(), kY0 + 120, 0.5f) << "120 below during the pause";
    at(t0, 8500);
    EXPECT_NEAR(p->y(), kY0, 0.01f);
  }
  {
    auto p = picture();
    const double t0 = rt->now();
    A::play("shake11", p, 0);
    // The samples at 2050 and 2950 ms bracket the wait at the bottom edge. By 3500 ms the picture
    // is on its way up, and the entry ends at 5000 ms.
    at(t0, 2050);
    EXPECT_FLOAT_EQ(p->y(), H()) << "jumps to the bottom edge";
    at(t0, 2950);
    EXPECT_FLOAT_EQ(p->y(), H()) << "and waits there";
    at(t0, 3500);
    EXPECT_LT(p->y(), H());
    at(t0, 5100);
    EXPECT_FLOAT_EQ(p->y(), kY0);
  }
  {
    // Drawn when each step is created, from the runtime's one random source.
    std::vector<float> xs[2];
    for (auto& list : xs) {
      // The same seed before each run makes the draws repeatable. Another draw from this source
      // between the steps would shift the later positions.
      rt->random().seed(5);
      auto p = picture();
      A::play("shake15", p, 0);
      // Six samples 1200 ms apart cover the 7200 ms of shake15.
      for (int i = 0; i < 6; ++i) {
        rt->advance(1200);
        list.push_back(p->x());
      }
    }
    EXPECT_EQ(xs[0], xs[1]);
    // Without this check a picture that never moved would also give two equal lists.
    EXPECT_NE(xs[0][0], xs[0][1]);
  }
}

TEST_F(Catalogue, TellingMomentsOfTheVehicles) {
  {
    auto p = picture("fire-engine");
    // The picture starts mirrored to show that its sign is not carried along. If it were, the turn
    // would give +1.5 at 2800 ms and not -1.5.
    p->setScale(-1, 1);
    const double t0 = rt->now();
    A::play("fire-engine1", p, 0);
    at(t0, 2800);
    EXPECT_FLOAT_EQ(p->xScale(), -1.5f) << "grown to 1.5, then mirrored at the first turn";
    at(t0, 6000);
    EXPECT_FLOAT_EQ(p->xScale(), 1) << "ends at scale 1, unmirrored";
    EXPECT_FLOAT_EQ(p->x(), kX0);
  }
  {
    auto p = picture("hot-air-balloon");
    const double t0 = rt->now();
    A::play("hot-air-balloon2", p, 0);
    // The flight is over by 6000 ms and the flag clears at 7500. The samples at 6020 and 7480 ms
    // show the picture held above the top edge, its right side at W(), until the reset.
    at(t0, 6020);
    EXPECT_NEAR(p->x(), W() - kW / 2, 0.5f);
    EXPECT_NEAR(p->y(), -H() / 2, 0.5f);
    at(t0, 7480);
    EXPECT_NEAR(p->x(), W() - kW / 2, 0.5f) << "away through the pause";
    at(t0, 7550);
    EXPECT_FLOAT_EQ(p->x(), kX0) << "then back at once";
    EXPECT_FLOAT_EQ(p->y(), kY0);
    EXPECT_FLOAT_EQ(p->rotation(), 0);
  }
  {
    auto p = picture("schoolbus");
    A::play("schoolbus1", p, 0);
    const float y = p->y();
    EXPECT_FLOAT_EQ(y, kY0 + kH / 2) << "the bottom edge stays where it was";
    // The count after one call is the measure for the second. Moving the anchor again would also
    // push y from 250 to 300, which the check on y would catch.
    const size_t one = engine::transition().activeCount();
    A::play("schoolbus1", p, 0);
    EXPECT_FLOAT_EQ(p->y(), y) << "the second call finds the anchor in place";
    EXPECT_EQ(engine::transition().activeCount(), 2 * one) << "both bounce chains run";
    rt->advance(3100);
  }
  {
    auto p = picture("train");
    const double t0 = rt->now();
    A::play("train2", p, 0);
    at(t0, 2020);
    EXPECT_NEAR(p->x(), W(), 20) << "at the right edge after 2000 ms";
    // 3500 ms is half-way through the second leg, from 2000 to 5000 ms, so x must lie strictly
    // between its resting place and the right edge.
    at(t0, 3500);
    EXPECT_GT(p->x(), kX0) << "driving in from the right, the first move gone";
    EXPECT_LT(p->x(), W());
    at(t0, 5050);
    EXPECT_FLOAT_EQ(p->x(), kX0);
  }
  {
    auto p = picture("ufo");
    const double t0 = rt->now();
    A::play("ufo2", p, 0);
    at(t0, 1000);
    // This check is fatal because the next line dereferences the effect. A missing blurSize reads
    // as 0 and fails the lower bound.
    ASSERT_TRUE(p->fillEffect());
    EXPECT_EQ(p->fillEffect()->kind, engine::EffectKind::VerticalBlur);
    const float size = p->getNumber("fill.effect.blurSize").value_or(0);
    EXPECT_GT(size, 40);
    EXPECT_LT(size, 60);
    at(t0, 3600);
    EXPECT_FALSE(p->fillEffect());
  }
  {
    auto p = picture("submarine");
    const double t0 = rt->now();
    A::play("submarine2", p, 0);
    at(t0, 1500);
    // Corner 1 moves right and down while corner 2 moves up, so the picture is distorted and not
    // merely shifted. The table test checks that the offsets return to 0.
    EXPECT_GT(p->cornerOffset(1).x, 50);
    EXPECT_GT(p->cornerOffset(1).y, 10);
    EXPECT_LT(p->cornerOffset(2).y, -10);
    at(t0, 3000);
    EXPECT_LT(p->xScale(), 0) << "mirrored on the way back";
  }
}

TEST_F(Catalogue, ObjectsWithoutCornersOrEffectKeepTheTiming) {
  for (const char* name : {"submarine2", "ufo2", "schoolbus2"}) {
    SCOPED_TRACE(name);
    // The group stands in for an object without corners or a fill effect and runs beside a real
    // picture on the same clock.
    auto g = stage().insert(engine::Group::create());
    g->insert(engine::Rect::create(40, 30));
    g->setPosition(kX0, kY0);
    g->setVisible(false);
    A::play(name, g, 0);
    auto pic = picture();
    A::play(name, pic, 0);
    int frames = 0;
    while (A::isShaking(*g) && frames < 2000) {
      rt->step();
      ++frames;
      // The flags are compared after every step, including the one on which the group's flag
      // clears, so a picture that stays busy even one frame longer fails.
      EXPECT_EQ(A::isShaking(*pic), A::isShaking(*g)) << "at frame " << frames;
    }
    EXPECT_FLOAT_EQ(g->x(), kX0);
    // The remaining tracks get time to finish before the next entry starts.
    rt->advance(3000);
  }
}

TEST_F(Catalogue, AnimateToMovesAfterAQuarterSecondWithoutTheFlag) {
  auto p = picture();
  // The flag is set first, so the move below also shows that animate_to is not held back by a busy
  // object.
  A::setShaking(*p, true);
  A::animate_to(p, 400, 0, 100, 50);
  rt->advance(240);
  EXPECT_FLOAT_EQ(p->x(), kX0);
  rt->advance(200);
  EXPECT_LT(p->x(), kX0 - 100) << "out-expo: most of the way early";
  rt->advance(300);
  EXPECT_FLOAT_EQ(p->x(), 100);
  EXPECT_FLOAT_EQ(p->y(), 50);
  EXPECT_TRUE(A::isShaking(*p)) << "neither tested nor touched";
  A::animate_to(p, std::nullopt, 0, 200, 60);
  // With no duration given, the picture has not arrived 480 ms after the quarter second but has by
  // 540 ms, which pins the default between the two.
  rt->advance(250 + 480);
  EXPECT_NE(p->x(), 200) << "D";
  rt->advance(60);
  EXPECT_FLOAT_EQ(p->x(), 200);
}

// Frame strips of ufo2 (the blur) and submarine2 (the corners) for a reader to look at.
TEST_F(Catalogue, FrameStrips) {
  // The sky goes onto the stage before the pictures, so it is drawn behind them. Its anchor at the
  // top left makes it fill the visible area from (0, 0).
  auto sky = stage().insert(engine::Rect::create(W(), H()));
  sky->setAnchor(0, 0);
  sky->setFillColor(0.75f, 0.9f, 1);
  for (const auto& [name, id, times] :
       {std::tuple{"ufo2", "ufo", std::vector<double>{0, 200, 600, 1400, 1600, 2200, 3000, 3600}},
        std::tuple{"submarine2", "submarine", std::vector<double>{0, 600, 1200, 1800, 4000, 4300, 4600, 5100}}}) {
    auto p = picture(id);
    const double t0 = rt->now();
    A::play(name, p, 0);
    std::vector<uint8_t> strip;
    int fw = 0, fh = 0;
    std::vector<std::vector<uint8_t>> frames;
    for (const double t : times) {
      p->setVisible(false);  // drawn only for the frames kept
      at(t0, t);
      p->setVisible(true);
      rt->draw();
      std::vector<uint8_t> px;
      ASSERT_TRUE(rt->renderer()->readPixels(px, fw, fh));
      frames.push_back(std::move(px));
    }
    const int n = static_cast<int>(frames.size());
    // Four bytes per pixel, with all frames side by side. The size comes from the last frame read,
    // so the frames must all be equally large.
    strip.resize(static_cast<size_t>(fw * n * fh * 4));
    // The copy goes row by row because one row of the strip holds that row of every frame. With fw
    // = 640 and n = 8, row 1 of frame 2 starts at (5120 + 1280) * 4 = byte 25600.
    for (int f = 0; f < n; ++f)
      for (int row = 0; row < fh; ++row)
        std::copy_n(frames[static_cast<size_t>(f)].begin() + static_cast<std::ptrdiff_t>(row * fw * 4), fw * 4,
                    strip.begin() + static_cast<std::ptrdiff_t>((row * fw * n + f * fw) * 4));
    const auto file = testsupport::outputDir() / (std::string("Catalogue-strip-") + name + ".png");
    EXPECT_TRUE(engine::writePng(file.string(), strip.data(), fw * n, fh));
    p->removeSelf();
    // Whatever still runs can end here before the next entry's strip begins.
    rt->advance(6000);
  }
}

}  // namespace
