// The racing stage over small level files written by each test: what it draws where, the tags and
// bodies of coins, flags, sensors and obstacles, the parallax motion, the draw order, the hills
// band and patch strip of each mode, the obstacle kinds, the wake rule, fall, and the refusal of
// files it cannot use.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/Games/Racing/Obstacle.h"
#include "Classes/Games/Racing/RacingTags.h"
#include "Classes/Games/Racing/Stage.h"
#include "engine/display/image.h"
#include "engine/files/json_text.h"
#include "engine/physics/physics_world.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using Classes::Games::Racing::ObstacleShapes;
using Classes::Games::Racing::Stage;
using engine::Record;

const std::string kRacing = "Assets/Cars/Games/Racing/", kSpeed = "Assets/Cars/Games/SpeedRacing/",
                  kHill = "Assets/Cars/Games/HillClimb/", kMonster = "Assets/Cars/Games/Monsters/";

Record element(const std::string& name, double x, double y, double w, double h, double rotation = 0) {
  return {{"name", name + ".png"}, {"src", "p.png"}, {"x", x}, {"y", y}, {"width", w}, {"height", h}, {"rotation", rotation}};
}
Record layerOf(const std::string& name, std::vector<Record> elements) {
  return {{"name", name}, {"elements", Record(std::move(elements))}};
}

// A flat track from x 0 to 3000 at y 500 (after the bottom-left corner at (0, 700)).
const char kFlat[] = "0,700,0,500,100,500,3000,500";

class RacingStage : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    res = testsupport::freshDir("racing-stage");
    for (const auto& base : {kRacing, kSpeed, kHill, kMonster}) {
      testsupport::writeSolidPng(res / base / "stroke.png", 8, 8, {90, 60, 20, 255});
      testsupport::writeSolidPng(res / base / "Road/River/base.png", 16, 16, {120, 200, 80, 255});
      testsupport::writeSolidPng(res / base / "Road/River/Pattern.png", 16, 16, {40, 140, 60, 255});
      writeParallax(base, {layerOf("clouds", {element("cloud", 0, 60, 180, 80)}),
                           layerOf("hills", {element("hill", 0, 220, 600, 200)}),
                           layerOf("pattern", {element("pattern", 0, 380, 400, 140), element("pattern", 400, 380, 400, 140)})});
    }
    testsupport::writeSolidPng(res / "p.png", 8, 8, {200, 50, 50, 255});
    testsupport::writeSolidPng(res / kRacing / "Ending.png", 8, 8, {250, 250, 250, 255});
    testsupport::writeSolidPng(res / kSpeed / "Road/patch-tropical.png", 8, 8, {250, 200, 0, 255});
    start(320, 240, res);
    world().start();
  }
  engine::PhysicsWorld& world() { return rt->service<engine::PhysicsWorld>(); }

  void writeText(const std::string& path, const std::string& text) {
    fs::create_directories((res / path).parent_path());
    std::ofstream(res / path) << text;
  }
  void writeParallax(const std::string& base, std::vector<Record> layers) {
    writeText(base + "Levels/paralax.json", engine::encodeJson(Record{{"level", Record(std::move(layers))}}));
  }
  void writeLevel(const std::string& base, std::vector<Record> layers, const std::string& polygon = kFlat, int n = 1) {
    writeText(base + "Levels/" + std::to_string(n) + ".json",
              engine::encodeJson(Record{{"config", {{"height", 1000}}}, {"level", Record(std::move(layers))}, {"polygon", polygon}}));
  }
  // A table that has a box for every name but "nothing".
  static ObstacleShapes boxes() {
    return [](const std::string& name, const engine::DisplayObject& o) -> std::optional<std::vector<engine::FixtureDef>> {
      if (name == "nothing") return std::nullopt;
      const float w = o.width(), h = o.height();
      auto f = engine::FixtureDef::rectangle(w, h, {w / 2, h / 2});
      f.density = 2;
      f.friction = 1;
      f.bounce = 0;
      if (name == "obs02") f.filter.groupIndex = -4;  // like every spring base
      return std::vector<engine::FixtureDef>{f};
    };
  }
  std::shared_ptr<Stage> build(const std::string& base = kRacing) {
    std::string why;
    auto s = Stage::construct(1, base, boxes(), &why);
    EXPECT_TRUE(s) << why;
    if (s) stage().insert(s);
    return s;
  }
  engine::DisplayObjectPtr only(const engine::GroupPtr& layer, const std::string& tag) {
    engine::DisplayObjectPtr found;
    for (const auto& o : layer->children())
      if (o->data().value("myName", "") == tag || o->data().value("oname", "") == tag) found = o;
    return found;
  }
  static void expectRect(const engine::DisplayObjectPtr& o, float x, float y, float w, float h, const std::string& what) {
    ASSERT_TRUE(o) << what;
    const auto b = o->contentBounds();
    EXPECT_FLOAT_EQ(b.xMin, x) << what;
    EXPECT_FLOAT_EQ(b.yMin, y) << what;
    EXPECT_FLOAT_EQ(b.width(), w) << what;
    EXPECT_FLOAT_EQ(b.height(), h) << what;
  }

  fs::path res;
};

TEST_F(RacingStage, CoinsFlagsFinishAndStartStandWhereTheirElementsSay) {
  writeLevel(kRacing, {layerOf("coins", {element("startflag", 300, 400, 30, 60), element("coin", 900, 470, 12, 15),
                                         element("bcoin", 1200, 450, 20, 20), element("endflag", 2000, 400, 10, 20)})});
  auto s = build();
  const auto coins = s->layer("coins");
  // A coin is drawn 2w × 2h with (x, y) as its bottom centre; a big coin keeps its size and place.
  expectRect(only(coins, "coin"), 900 - 12, 470 - 30, 24, 30, "coin");
  expectRect(only(coins, "bcoin"), 1200, 450, 20, 20, "big coin");
  // The end flag is drawn 4w × 4h at (x, y), hidden; the finish bar spans x − 30 to x and ends at
  // y + 4h; the finish picture's bottom-left corner is at (x − 2w, y + 2h).
  const auto flag = only(coins, "endflag");
  expectRect(flag, 2000, 400, 40, 80, "end flag");
  EXPECT_FALSE(flag->isVisible());
  expectRect(s->finishBar, 1970, 480 - 1000, 30, 1000, "finish bar");
  EXPECT_FALSE(s->finishBar->isVisible());
  EXPECT_EQ(s->finishBar->data()["myName"], "endflag");
  expectRect(s->finishPicture, 2000 - 20, 440 - 283.8f, 259.8f, 283.8f, "finish picture");
  EXPECT_FALSE(world().bodyOf(s->finishPicture));
  // The start point is 10 inside the start flag's right edge; the barrier's bottom centre lies 250
  // behind and 300 above the flag's top-right corner.
  EXPECT_DOUBLE_EQ(s->getStartPoint().x, 320);
  EXPECT_DOUBLE_EQ(s->getStartPoint().y, 400);
  EXPECT_FALSE(only(coins, "startflag")->isVisible());
  const auto barrier = s->poly_layer->startBarrier();
  EXPECT_FLOAT_EQ(barrier->x() + 5, 330 - 250);
  EXPECT_FLOAT_EQ(barrier->y() + 400, 400 - 300);
  // Every object of "coins" is a static sensor, hidden or not.
  for (const auto& o : coins->children()) {
    const auto body = world().bodyOf(o);
    ASSERT_TRUE(body) << o->name();
    EXPECT_TRUE(body.isSensor()) << o->name();
    EXPECT_EQ(body.type(), "static") << o->name();
  }
  EXPECT_TRUE(world().bodyOf(s->finishBar).isSensor());
  EXPECT_EQ(s->getBounds(), std::make_pair(0.0, 3000.0));
}

TEST_F(RacingStage, CoinCountIsTheObjectsOfCoinsLessThree) {
  const auto flags = std::vector<Record>{element("startflag", 300, 400, 30, 60), element("endflag", 2000, 400, 10, 20)};
  struct Case {
    std::vector<Record> coins;
    bool hasLayer;
    int count;
  };
  std::vector<Record> five = flags;
  for (int i = 0; i < 4; ++i) five.push_back(element("coin", 500 + 50 * i, 470, 12, 15));
  five.push_back(element("bcoin", 800, 450, 20, 20));
  const std::vector<Case> cases = {{flags, true, -1}, {five, true, 4}, {{}, false, 0}};
  for (const auto& c : cases) {
    writeLevel(kRacing, c.hasLayer ? std::vector<Record>{layerOf("coins", c.coins)} : std::vector<Record>{});
    auto s = build();
    EXPECT_EQ(s->getCoinsCount(), c.count);
    if (!c.hasLayer) {
      EXPECT_FALSE(s->finishBar);
      EXPECT_FALSE(s->finishPicture);
      EXPECT_DOUBLE_EQ(s->getStartPoint().x, 150);
      EXPECT_DOUBLE_EQ(s->getStartPoint().y, 300);
    }
    s->removeSelf();
  }
}

TEST_F(RacingStage, DecorationIsDrawnTaggedAndBodilessAndALaterLayerOfOneNameWins) {
  Record holes = layerOf("decoration", {element("coin", 100, 200, 10, 10), element("sign", 50, 60, 40, 56, 15)});
  holes["elements"].push_back(nullptr);
  holes["elements"].push_back(Record{{"name", "nowidth.png"}});
  Record unreadable = element("lost", 5, 5, 10, 10);
  unreadable["src"] = "missing.png";
  holes["elements"].push_back(unreadable);
  writeLevel(kRacing, {holes, layerOf("decoration", {element("bush", 10, 20, 30, 40)}),
                       layerOf("sensors", {element("sinkhole", 700, 450, 100, 60)})});
  auto s = build();
  // The name leads to the later layer; the earlier one is drawn all the same.
  ASSERT_EQ(s->layer("decoration")->numChildren(), 1u);
  EXPECT_EQ(s->layer("decoration")->child(0)->name(), "bush");
  engine::GroupPtr first;
  for (const auto& c : s->children())
    if (c->name() == "decoration") {
      first = std::static_pointer_cast<engine::Group>(c);
      break;
    }
  ASSERT_EQ(first->numChildren(), 2u) << "null entries, elements with no width and unreadable pictures are skipped";
  // "coin.png" outside "coins" is drawn double too, with no body; the rotation turns about the
  // top-left corner.
  const auto coin = first->child(0);
  EXPECT_EQ(coin->data()["myName"], "coin");
  EXPECT_FLOAT_EQ(coin->width(), 20);
  EXPECT_FLOAT_EQ(coin->x(), 100);
  EXPECT_FALSE(world().bodyOf(coin));
  EXPECT_FLOAT_EQ(first->child(1)->rotation(), 15);
  EXPECT_FLOAT_EQ(first->child(1)->x(), 50);
  // A sensor zone is tagged "s" and its name, and is a static sensor.
  const auto hole = s->sensor_layer->child(0);
  EXPECT_EQ(hole->data()["myName"], "ssinkhole");
  EXPECT_TRUE(world().bodyOf(hole).isSensor());
}

TEST_F(RacingStage, LayersStandBackToFront) {
  writeLevel(kRacing, {layerOf("decoration", {element("sign", 50, 60, 40, 56)}),
                       layerOf("coins", {element("endflag", 2000, 400, 10, 20)}),
                       layerOf("obsticles", {element("o1", 600, 450, 20, 50), element("rock", 800, 450, 20, 50)}),
                       layerOf("sensors", {})});
  auto s = build();
  std::vector<std::string> order;
  for (const auto& c : s->children()) {
    if (c == s->poly_layer) order.push_back("ground");
    else if (c == s->finishBar) order.push_back("finish bar");
    else if (c == s->finishPicture) order.push_back("finish picture");
    else order.push_back(c->name());
  }
  EXPECT_EQ(order, (std::vector<std::string>{"clouds", "hills", "pattern", "decoration", "coins", "sensors", "ground",
                                             "finish bar", "finish picture", "obsticles", "fobsticles", "carfobsticles"}));
  // The front obstacle moved into "fobsticles" with its body and place.
  ASSERT_EQ(s->fobsticles->numChildren(), 1u);
  const auto front = s->fobsticles->child(0);
  EXPECT_EQ(front->data()["oname"], "o1");
  EXPECT_FLOAT_EQ(front->x(), 600);
  EXPECT_EQ(world().bodyOf(front).type(), "static");
}

TEST_F(RacingStage, ParallaxLayersStartAtZeroAndScrollAtTheirOwnRates) {
  writeLevel(kRacing, {});
  auto s = build();
  for (const char* name : {"clouds", "hills", "pattern"}) {
    EXPECT_EQ(s->layer(name)->x(), 0) << name;
    EXPECT_EQ(s->layer(name)->y(), 0) << name;
  }
  s->moveTo(0, 0);
  for (const char* name : {"clouds", "hills", "pattern"}) {
    EXPECT_EQ(s->layer(name)->x(), 0) << name;
    EXPECT_FLOAT_EQ(s->layer(name)->y(), -150) << name;
  }
  s->moveTo(-2100, 40);
  EXPECT_EQ(s->getXY(), std::make_pair(-2100.0, 40.0));
  struct Rate {
    const char* name;
    double x, y;
  };
  for (const Rate& r : {Rate{"clouds", 2100 / 1.05, -40 * 0.95 - 150}, Rate{"hills", 2100 / 1.1, -40 * 0.93 - 150},
                        Rate{"pattern", 2100 / 1.25, -40 * 0.9 - 150}}) {
    EXPECT_FLOAT_EQ(s->layer(r.name)->x(), static_cast<float>(r.x)) << r.name;
    EXPECT_FLOAT_EQ(s->layer(r.name)->y(), static_cast<float>(r.y)) << r.name;
  }
  // The level's own layers and the ground move with the stage only.
  EXPECT_EQ(s->poly_layer->x(), 0);
  s->moveBy(100, -40);
  EXPECT_EQ(s->getXY(), std::make_pair(-2000.0, 0.0));
}

TEST_F(RacingStage, EachModeHasItsHillsBandOrItsOwnHillsAndSpeedItsPatchStrip) {
  struct Case {
    std::string base;
    const char* colour;  // nullptr: the parallax file's own hills
    engine::Color rgb;
  };
  const std::vector<Case> cases = {{kRacing, "52c2cc", {0x52 / 255.f, 0xc2 / 255.f, 0xcc / 255.f, 1}},
                                   {kHill, "85c7ec", {0x85 / 255.f, 0xc7 / 255.f, 0xec / 255.f, 1}},
                                   {kMonster, "00466e", {0, 0x46 / 255.f, 0x6e / 255.f, 1}},
                                   {kSpeed, nullptr, {}}};
  for (const auto& c : cases) {
    writeLevel(c.base, {});
    auto s = build(c.base);
    const auto hills = s->layer("hills");
    const auto pattern = s->layer("pattern");
    if (c.colour) {
      ASSERT_EQ(hills->numChildren(), 2u) << c.base;
      auto strip = std::dynamic_pointer_cast<engine::Rect>(hills->child(0));
      auto block = std::dynamic_pointer_cast<engine::Rect>(hills->child(1));
      ASSERT_TRUE(strip && block) << c.base;
      expectRect(strip, 0, 150, 34000, 870.4f, c.base + " strip");
      expectRect(block, 0, 152 - 870.4f, 34000, 870.4f, c.base + " block");
      EXPECT_TRUE(strip->fillPicture().texture) << c.base;
      EXPECT_FLOAT_EQ(strip->fillPicture().tileWidth, 870.4f);
      EXPECT_NEAR(block->fillColor().r, c.rgb.r, 1e-6) << c.base;
      EXPECT_NEAR(block->fillColor().g, c.rgb.g, 1e-6) << c.base;
      EXPECT_NEAR(block->fillColor().b, c.rgb.b, 1e-6) << c.base;
      EXPECT_EQ(pattern->numChildren(), 2u) << "no patch strip outside speed";
    } else {
      ASSERT_EQ(hills->numChildren(), 1u);
      EXPECT_EQ(hills->child(0)->name(), "hill");
      // The strip lies 65 above the first picture's bottom edge, as wide as the layer was.
      ASSERT_EQ(pattern->numChildren(), 3u);
      auto strip = std::dynamic_pointer_cast<engine::Rect>(pattern->child(2));
      ASSERT_TRUE(strip);
      expectRect(strip, 0, 380 + 140 - 65, 800, 200, "patch strip");
      EXPECT_FLOAT_EQ(strip->fillPicture().tileWidth, 200);
    }
    s->removeSelf();
  }
  // With no picture in "pattern" the speed mode lays no strip.
  writeParallax(kSpeed, {layerOf("clouds", {}), layerOf("hills", {}), layerOf("pattern", {})});
  writeLevel(kSpeed, {});
  EXPECT_EQ(build(kSpeed)->layer("pattern")->numChildren(), 0u);
}

TEST_F(RacingStage, AShortParallaxFileFillsThePlacesOneByOne) {
  writeParallax(kRacing, {layerOf("clouds", {element("cloud", 0, 60, 180, 80)})});
  writeLevel(kRacing, {layerOf("decoration", {element("sign", 50, 60, 40, 56)})});
  auto s = build();
  EXPECT_EQ(s->layer("clouds")->numChildren(), 1u);
  EXPECT_EQ(s->layer("pattern")->numChildren(), 0u);
  // A fourth layer takes the level's first layer's place.
  writeParallax(kRacing, {layerOf("clouds", {}), layerOf("hills", {}), layerOf("pattern", {}),
                          layerOf("extra", {element("sign", 1, 2, 3, 4)})});
  auto t = build();
  EXPECT_TRUE(t->layer("extra"));
  EXPECT_FALSE(t->layer("decoration"));
}

TEST_F(RacingStage, ObstaclesTakeTheirKindFromModeAndName) {
  struct Case {
    std::string base, name;
    const char* type;  // body type, "" for none
    bool sounds;       // oTYpe "obs"
    const char* fall;
    bool front;
  };
  const std::vector<Case> cases = {
      {kRacing, "obs54", "static", true, "", false},   {kRacing, "o3", "static", true, "", true},
      {kSpeed, "tree-0", "static", true, "", false},   {kHill, "obs01", "static", true, "", false},
      {kHill, "obs09", "dynamic", true, "hill", false}, {kHill, "obs10", "dynamic", true, "hill", false},
      {kMonster, "obs01", "dynamic", true, "monster", false}, {kMonster, "obs09", "dynamic", true, "", false},
      {kMonster, "obs13", "static", false, "", false}, {kMonster, "obs14", "static", false, "", false},
      {kMonster, "o1", "static", false, "", true},     {kRacing, "nothing", "", true, "", false},
  };
  for (const auto& c : cases) {
    writeLevel(c.base, {layerOf("obsticles", {element(c.name, 600, 400, 40, 50)})});
    auto s = build(c.base);
    const auto o = only(c.front ? s->fobsticles : s->layer("obsticles"), c.name);
    ASSERT_TRUE(o) << c.base << c.name;
    const std::string what = c.base + c.name;
    EXPECT_EQ(o->data()["myName"], "obsticle") << what;
    EXPECT_EQ(world().bodyOf(o).type(), c.type) << what;
    EXPECT_EQ(o->data().contains("oTYpe"), c.sounds) << what;
    if (c.sounds) {
      EXPECT_EQ(o->data()["oTYpe"], "obs") << what;
    }
    EXPECT_EQ(Classes::Games::Racing::hasFall(*o), std::string(c.fall) != "") << what;
    s->removeSelf();
  }
}

TEST_F(RacingStage, AMonsterSpringStandsRaisedOnAPistonOverItsHiddenBase) {
  writeLevel(kMonster, {layerOf("obsticles", {element("obs02", 600, 400, 40, 50)})});
  auto s = build(kMonster);
  ASSERT_EQ(s->springs.size(), 1u);
  const auto& spring = s->springs[0];
  expectRect(spring.obstacle, 600, 394, 40, 50, "spring obstacle");
  // The base spans x to x + w and y + h − 8 to y + 2h − 8.
  expectRect(spring.base, 600, 400 + 50 - 8, 40, 50, "spring base");
  EXPECT_FALSE(spring.base->isVisible());
  EXPECT_FALSE(spring.base->data().contains("myName"));
  EXPECT_EQ(world().bodyOf(spring.base).type(), "static");
  ASSERT_TRUE(spring.piston);
  EXPECT_EQ(spring.piston.type(), "piston");
  EXPECT_TRUE(spring.piston.bodyA() == world().bodyOf(spring.obstacle));
  EXPECT_TRUE(spring.piston.bodyB() == world().bodyOf(spring.base));
  EXPECT_TRUE(spring.piston.isMotorEnabled());
  EXPECT_TRUE(spring.piston.isLimitEnabled());
  // Same negative group: the obstacle sinks into its base and stops on the piston's limit.
  rt->advance(1500);
  EXPECT_GE(spring.piston.translation(), -0.05f);
  EXPECT_LE(spring.piston.translation(), 4.05f);
  EXPECT_NEAR(spring.obstacle->x(), 600, 0.5);
}

TEST_F(RacingStage, SleepingObstaclesWakeOnlyStrictlyInsideABuiltChunk) {
  // 1,200 level points: the first chunk runs from 0 to the cut, the second from there to 11980.
  namespace lu = Classes::Games::Racing::LevelUtils;
  std::string polygon = "0,700";
  lu::Points points{{0, 700}};
  for (int i = 0; i < 1199; ++i) {
    polygon += "," + std::to_string(10 * i) + ",500";
    points.push_back({10.0 * i, 500});
  }
  const auto chunks = lu::split_polygons(lu::smooth_vertices_pow(points, 2, 5), 700);
  ASSERT_EQ(chunks.size(), 2u);
  const double cut = chunks[1].front().x, lastX = chunks[1].back().x;
  ASSERT_EQ(lastX, 11980);
  writeLevel(kRacing,
             {layerOf("obsticles", {element("farm_obsticle", 0, 470, 23, 23), element("farm_obsticle", 500, 470, 23, 23),
                                    element("farm_obsticle", cut + 400, 470, 23, 23),
                                    element("farm_obsticle", lastX, 470, 23, 23), element("rock", 700, 450, 20, 50)})},
             polygon);
  auto s = build();
  const auto layer = s->layer("obsticles");
  auto typeAt = [&](size_t i) { return world().bodyOf(layer->child(i)).type(); };
  // The first chunk's sleepers wake during the build; x equal to a chunk's edge stays asleep.
  EXPECT_EQ(typeAt(0), "static");
  EXPECT_EQ(typeAt(1), "dynamic");
  EXPECT_EQ(typeAt(2), "static");
  EXPECT_EQ(typeAt(3), "static");
  EXPECT_EQ(typeAt(4), "static") << "only sleepers wake";
  s->moveTo(-lastX, 0);
  ASSERT_EQ(s->poly_layer->currentIndex(), 2);
  EXPECT_EQ(typeAt(2), "dynamic");
  EXPECT_EQ(typeAt(3), "static");
  // Woken, it keeps its shape and fields and settles on the ground.
  EXPECT_EQ(layer->child(2)->data()["oTYpe"], "obs");
  rt->advance(1000);
  EXPECT_NEAR(layer->child(1)->y(), 477, 2);
}

TEST_F(RacingStage, FallThrowsAKnockedObstacleOffWithSeededWholeNumbersAndItDropsThroughTheGround) {
  struct Case {
    std::string base, name;
    double scale;   // of r1 and r2 in the impulse
    bool stopped;   // velocity set to 0 first
  };
  for (const Case& c : {Case{kMonster, "obs01", 1 / 5.0, false}, Case{kHill, "obs09", 5, true}}) {
    writeLevel(c.base, {layerOf("obsticles", {element(c.name, 600, 460, 40, 40)})});
    auto s = build(c.base);
    const auto o = only(s->layer("obsticles"), c.name);
    rt->advance(500);  // resting on the ground
    auto body = world().bodyOf(o);
    ASSERT_NEAR(o->y(), 460, 2) << c.name;
    for (uint64_t seed : {1u, 7u, 12345u}) {
      engine::Random same(seed);
      const int r1 = same.range(10, 14), r2 = same.range(5, 7), damping = same.range(4, 10);
      body.setLinearVelocity(0, 0);
      body.setAngularVelocity(0);
      const float m = body.mass();
      // As a car knocks it: through its fall listener, on the runtime's random source.
      rt->random().seed(seed);
      ASSERT_TRUE(Classes::Games::Racing::callFall(*o)) << c.name;
      EXPECT_TRUE(body.isSensor());
      EXPECT_NEAR(body.linearVelocity().x, r1 * c.scale / m * 30, 1e-3) << c.name << " seed " << seed;
      EXPECT_NEAR(body.linearVelocity().y, -r2 * c.scale / m * 30, 1e-3) << c.name << " seed " << seed;
      EXPECT_NEAR(body.angularVelocity(), 0, 0.05) << "thrown at its centre";
      EXPECT_FLOAT_EQ(body.angularDamping(), static_cast<float>(damping));
    }
    // Once knocked it falls through the ground for good.
    rt->advance(4000);
    EXPECT_GT(o->y(), 800) << c.name;
    s->removeSelf();
  }
  // The ranges themselves over many seeds.
  std::set<int> r1s, r2s, ds;
  for (uint64_t seed = 1; seed < 200; ++seed) {
    engine::Random r(seed);
    r1s.insert(r.range(10, 14));
    r2s.insert(r.range(5, 7));
    ds.insert(r.range(4, 10));
  }
  EXPECT_EQ(r1s, (std::set<int>{10, 11, 12, 13, 14}));
  EXPECT_EQ(r2s, (std::set<int>{5, 6, 7}));
  EXPECT_EQ(ds, (std::set<int>{4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(RacingStage, AnUnusableFileIsRefusedWithItsReasonAndNothingIsBuilt) {
  const std::string base = kRacing;
  struct Case {
    const char* what;
    std::string level;     // "" leaves the level file out
    std::string parallax;  // "" keeps the good one
    const char* reason;
  };
  const std::string layers = R"("level":[{"name":"d","elements":[]}])";
  const std::vector<Case> cases = {
      {"missing level", "", "", "cannot be read"},
      {"not JSON", "{\"polygon\": ", "", "not valid JSON"},
      {"not an object", "[1,2]", "", "not a JSON object"},
      {"config of a wrong type", R"({"config":3,"polygon":"0,1,2,3"})", "", "config"},
      {"height of a wrong type", R"({"config":{"height":"tall"},"polygon":"0,1,2,3"})", "", "height"},
      {"level of a wrong type", R"({"level":{},"polygon":"0,1,2,3"})", "", "\"level\" is not a list"},
      {"layer with no name", R"({"level":[{"elements":[]}],"polygon":"0,1,2,3"})", "", "name"},
      {"element that is not an object", R"({"level":[{"name":"d","elements":[4]}],"polygon":"0,1,2,3"})", "", "element 1"},
      {"drawn element with no src",
       R"({"level":[{"name":"d","elements":[{"name":"a.png","width":1,"height":1,"x":0,"y":0,"rotation":0}]}],"polygon":"0,1,2,3"})",
       "", "src"},
      {"no polygon", "{" + layers + "}", "", "polygon"},
      {"polygon of a wrong type", R"({"polygon":[0,1,2,3]})", "", "polygon"},
      {"one point", R"({"polygon":"0,500,10"})", "", "fewer than two points"},
      {"a piece that is not a number", R"({"polygon":"0,500,x,490"})", "", "piece 3"},
      {"an empty piece", R"({"polygon":"0,500,,490,20"})", "", "piece 3"},
      {"parallax not JSON", R"({"polygon":"0,1,2,3"})", "nope", "paralax.json: not valid JSON"},
  };
  const size_t bodies = world().bodyCount();
  for (const auto& c : cases) {
    fs::remove(res / base / "Levels/1.json");
    if (!c.level.empty()) writeText(base + "Levels/1.json", c.level);
    if (!c.parallax.empty()) writeText(base + "Levels/paralax.json", c.parallax);
    std::string why;
    EXPECT_FALSE(Stage::construct(1, base, boxes(), &why)) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    EXPECT_NE(why.find(base + "Levels/"), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(world().bodyCount(), bodies) << c.what;
    writeParallax(base, {});
  }
  // No config (height 0) and no level (no layers) are fine, and so is an odd last piece.
  writeText(base + "Levels/1.json", R"({"polygon":" 0, 500 ,10,490,20"})");
  std::string why;
  EXPECT_TRUE(Stage::construct(1, base, boxes(), &why)) << why;
}

}  // namespace
