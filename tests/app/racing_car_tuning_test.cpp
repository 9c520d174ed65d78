// Tuning harness: each of the twenty cars, built as its mode builds it, driven with forward held on
// a flat track, up a 20-degree hill and off a ramp; the hill and monster cars are also dropped at
// 80 degrees. The figures go to TG_TEST_OUTPUT/car-tuning.txt: cruise speed, front-wheel spin
// against maxVelocity and how often the drive gate closes, jump height, the engine pitch's range,
// the tilt 1 s and 2 s after the drop, and flips. Three bands are asserted: no figure is NaN,
// every car moves forward on flat ground at full throttle without flipping, and the pitch stays
// within the audio's range. The speed cars are also driven into the 32-high trees of the speed
// levels, to show whether they get over them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iomanip>
#include <numbers>
#include <sstream>

#include "Assets/shape_table.h"
#include "app/fixtures/racing_car_fixture.h"
#include "support/headless.h"

namespace cartest {
namespace {

constexpr float kMinPitch = 1.0f / 64, kMaxPitch = 16;  // what an audio source takes
constexpr float kGroundY = 600;

struct Figures {
  float cruise = 0;         // mean body speed to the right over the last 2 s, units per second
  float distance = 0;       // how far the body moved right
  float climb = 0;          // how far it rose
  float maxSpinRatio = 0;   // the front wheel's top |spin| / maxVelocity
  float gateClosed = 0;     // share of accelerate calls made at or above maxVelocity
  float jump = 0;           // highest rise of the body above its place at take-off
  float pitchMin = 99, pitchMax = 0;
  int flips = 0;            // times the body turned past 90 degrees from upright
  float tilt1 = 0, tilt2 = 0;  // drop: body rotation 1 s and 2 s after it
};

class CarTuningTest : public CarTest {
 protected:
  // A small window: the harness draws every frame, and only the physics matter here.
  void SetUp() override {
    gamestest::GamesTest::SetUp();
    open(7, 160, 90);
    prepareWorld();
  }

  void reset() {
    for (const CarPtr& c : built_) c->clean();
    built_.clear();
    track->removeChildren();
    rt->step();
  }
  CarPtr place(const CarSpec& spec, float x, float y) {
    CarPtr car = build(spec, x, y);
    built_.push_back(car);
    return car;
  }

  // Holds forward for `ms`, sampling after every frame.
  template <class Sample>
  void drive(const CarPtr& car, double ms, Figures& run, Sample sample) {
    const int n = static_cast<int>(ms / engine::Runtime::kFrameMs);
    int closed = 0;
    bool upside = false;
    for (int i = 0; i < n; ++i) {
      const float spin = car->frontBody().angularVelocity();
      closed += spin >= car->tuning().maxVelocity;
      car->accelerate();
      car->getSpeed();
      rt->step();
      run.maxSpinRatio = std::max(run.maxSpinRatio, std::fabs(car->frontBody().angularVelocity()) / car->tuning().maxVelocity);
      const float pitch = 0.8f + car->engineSpin() / 1.5f;
      run.pitchMin = std::min(run.pitchMin, pitch);
      run.pitchMax = std::max(run.pitchMax, pitch);
      const bool nowUpside = std::cos(car->bodyBody().angle() * std::numbers::pi_v<float> / 180) < 0;
      run.flips += nowUpside && !upside;
      upside = nowUpside;
      sample(i, n);
    }
    run.gateClosed = n ? static_cast<float>(closed) / n : 0;
  }

  Figures flat(const CarSpec& spec) {
    reset();
    flatGround(kGroundY, -1000, 60000);
    CarPtr car = place(spec, 200, kGroundY - 150);
    frames(90);  // fall and settle on the springs
    Figures run;
    const float x0 = car->bodyBody().position().x;
    float sum = 0;
    int samples = 0;
    drive(car, 6000, run, [&](int i, int n) {
      if (i >= n - 120) {
        sum += car->bodyBody().linearVelocity().x;
        ++samples;
      }
    });
    run.cruise = samples ? sum / samples : 0;
    run.distance = car->bodyBody().position().x - x0;
    return run;
  }

  Figures hill(const CarSpec& spec) {
    reset();
    const float rise = std::tan(20 * std::numbers::pi_v<float> / 180);
    ground({{-1000, kGroundY}, {600, kGroundY}, {4600, kGroundY - 4000 * rise}});
    CarPtr car = place(spec, 200, kGroundY - 150);
    frames(90);
    Figures run;
    const Point p0 = car->bodyBody().position();
    drive(car, 8000, run, [](int, int) {});
    run.distance = car->bodyBody().position().x - p0.x;
    run.climb = p0.y - car->bodyBody().position().y;
    return run;
  }

  Figures ramp(const CarSpec& spec) {
    reset();
    const float top = kGroundY - 200 * std::tan(20 * std::numbers::pi_v<float> / 180);
    ground({{-1000, kGroundY}, {900, kGroundY}, {1100, top}, {1101, kGroundY}, {60000, kGroundY}});
    CarPtr car = place(spec, 200, kGroundY - 150);
    frames(90);
    Figures run;
    float takeoff = NAN, highest = 0;
    drive(car, 6000, run, [&](int, int) {
      const Point p = car->bodyBody().position();
      if (std::isnan(takeoff) && car->rearWheel->x() > 1100) takeoff = p.y;
      if (!std::isnan(takeoff)) highest = std::max(highest, takeoff - p.y);
    });
    run.jump = std::isnan(takeoff) ? 0 : highest;  // 0: never left the ramp
    return run;
  }

  Figures drop(const CarSpec& spec) {
    reset();
    flatGround(kGroundY);
    CarPtr car = place(spec, 200, kGroundY - 150);
    frames(90);
    // Lift the whole car 300 and turn it to 80 degrees about the body's origin: its sensor leaves
    // the ground, so the air righting acts.
    engine::Body b = car->bodyBody();
    const Point o = b.position();
    const float r = 80 * std::numbers::pi_v<float> / 180, c = std::cos(r), s = std::sin(r);
    for (const engine::DisplayObjectPtr& part : car->children()) {
      engine::Body pb = world().bodyOf(part);
      if (!pb) continue;
      const Point d{pb.position().x - o.x, pb.position().y - o.y};
      pb.setTransform(o.x + d.x * c - d.y * s, o.y - 300 + d.x * s + d.y * c, pb.angle() + 80);
      pb.setLinearVelocity(0, 0);
      pb.setAngularVelocity(0);
    }
    Figures run;
    bool upside = false;
    for (int i = 1; i <= 120; ++i) {
      rt->step();
      const float a = car->bodyBody().angle();
      const bool nowUpside = std::cos(a * std::numbers::pi_v<float> / 180) < 0;
      run.flips += nowUpside && !upside;
      upside = nowUpside;
      if (i == 60) run.tilt1 = a;
      if (i == 120) run.tilt2 = a;
    }
    return run;
  }

  // Forward held into a tree of the speed levels standing on flat ground: the time the body's
  // left edge needs to pass the tree, or a negative number when it never does in 6 s.
  float overTree(const CarSpec& spec, const std::string& tree, float w, float h) {
    reset();
    flatGround(kGroundY, -1000, 60000);
    auto picture = track->insert(engine::Rect::create(w, h));
    picture->setAnchor(0, 0);
    picture->setPosition(700, kGroundY - h);
    const auto shapes = Assets::requireShapeTable("Assets.Cars.Games.SpeedRacing.Physics.o-farm");
    engine::BodyDef def;
    def.type = "static";
    if (shapes) def.fixtures = shapes->physicsData().fixturesFor(tree, *picture);
    EXPECT_FALSE(def.fixtures.empty()) << tree;
    world().addBody(picture, def);
    setTag(*picture, tags::kObstacle);
    CarPtr car = place(spec, 200, kGroundY - 150);
    frames(90);
    for (int i = 0; i < 360; ++i) {
      car->accelerate();
      rt->step();
      if (car->body->x() > 700 + w) return (i + 1) * static_cast<float>(engine::Runtime::kFrameMs);
    }
    return -1;
  }

  std::vector<CarPtr> built_;
};

std::string figure(float v, int precision = 1) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(precision) << v;
  return out.str();
}

TEST_F(CarTuningTest, EveryCarOnFlatHillRampAndDrop) {
  std::ostringstream report;
  report << "# car tuning harness: forward held; speeds in units/s, spin as a share of maxVelocity,\n"
            "# gate = share of accelerate calls at or above maxVelocity, heights in units, angles in degrees\n";
  report << std::left << std::setw(18) << "car" << std::setw(9) << "cruise" << std::setw(8) << "spin" << std::setw(7)
         << "gate" << std::setw(8) << "flat-fl" << std::setw(9) << "hill-dx" << std::setw(9) << "climb" << std::setw(8)
         << "hill-fl" << std::setw(8) << "jump" << std::setw(8) << "ramp-fl" << std::setw(13) << "pitch" << std::setw(9)
         << "tilt1s" << std::setw(9) << "tilt2s" << "drop-fl\n";
  for (const CarSpec& spec : allCars()) {
    SCOPED_TRACE(traceOf(spec));
    const Figures f = flat(spec), h = hill(spec), r = ramp(spec);
    const bool sensed = spec.cls->groundSensor.has_value();
    const Figures d = sensed ? drop(spec) : Figures{};
    const float pitchMin = std::min({f.pitchMin, h.pitchMin, r.pitchMin}),
                pitchMax = std::max({f.pitchMax, h.pitchMax, r.pitchMax});
    report << std::setw(18) << traceOf(spec) << std::setw(9) << figure(f.cruise) << std::setw(8)
           << figure(f.maxSpinRatio, 2) << std::setw(7) << figure(f.gateClosed, 2) << std::setw(8) << f.flips
           << std::setw(9) << figure(h.distance) << std::setw(9) << figure(h.climb) << std::setw(8) << h.flips
           << std::setw(8) << figure(r.jump) << std::setw(8) << r.flips << std::setw(13)
           << (figure(pitchMin, 2) + "-" + figure(pitchMax, 2)) << std::setw(9) << (sensed ? figure(d.tilt1) : "-")
           << std::setw(9) << (sensed ? figure(d.tilt2) : "-") << (sensed ? std::to_string(d.flips) : "-") << "\n";

    for (const Figures* run : {&f, &h, &r, &d})
      for (float v : {run->cruise, run->distance, run->climb, run->maxSpinRatio, run->gateClosed, run->jump,
                      run->pitchMin, run->pitchMax, run->tilt1, run->tilt2})
        EXPECT_FALSE(std::isnan(v));
    EXPECT_GT(f.distance, 0);
    EXPECT_GT(f.cruise, 0);
    EXPECT_EQ(f.flips, 0);
    EXPECT_GE(pitchMin, kMinPitch);
    EXPECT_LE(pitchMax, kMaxPitch);
  }
  report << "# speed cars, forward held into a tree 32 high: ms until the body is past it (-1: never in 6 s)\n";
  for (const CarSpec& spec : allCars()) {
    if (std::string(spec.game) != "speed") continue;
    report << std::setw(18) << traceOf(spec);
    for (const auto& [tree, w] : {std::pair{"tree-0", 58.0f}, std::pair{"tree-s", 74.0f}}) {
      const float ms = overTree(spec, tree, w, 32);
      EXPECT_FALSE(std::isnan(ms));
      report << tree << " " << std::setw(8) << figure(ms, 0);
    }
    report << "\n";
  }
  reset();
  std::ofstream(testsupport::outputDir() / "car-tuning.txt") << report.str();
  std::cout << report.str();
}

}  // namespace
}  // namespace cartest
