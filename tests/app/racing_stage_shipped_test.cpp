// The racing stage over the shipped levels of the built tree: every level of every game builds,
// starts its car above the ground and takes its camera limits from its outline; and screenshots
// of level 1 of each game at its start and further along (one with the physics outlines drawn).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Games/Racing/Stage.h"
#include "engine/physics/physics_world.h"
#include "support/content_files.h"
#include "support/headless.h"

namespace {

namespace lu = Classes::Games::Racing::LevelUtils;
using Classes::Games::Racing::Stage;

struct Game {
  std::string folder;
  std::string base() const { return "Assets/Cars/Games/" + folder + "/"; }
  std::string table() const { return "Assets.Cars.Games." + folder + ".Physics.o-farm"; }
};
const std::vector<Game> kGames = {{"Racing"}, {"SpeedRacing"}, {"HillClimb"}, {"Monsters"}};

class RacingStageShipped : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    REQUIRE_TREE();
    start(1280, 720, testsupport::builtTree());
    rt->service<engine::PhysicsWorld>().start();
  }
  // The smoothed outline of a shipped level, read as the stage reads it.
  static lu::Points outline(const Game& g, int level) {
    std::string why;
    const auto file = Classes::Games::Racing::readLevelFile(g.base() + "Levels/" + std::to_string(level) + ".json", why);
    EXPECT_TRUE(file) << why;
    return file ? lu::smooth_vertices_pow(file->outline, 2, 5) : lu::Points{};
  }
  // The outline's height at x (its highest point within the segment around x).
  static double groundAt(const lu::Points& p, double x) {
    double y = 1e9;
    for (size_t i = 1; i + 1 < p.size(); ++i)
      if (p[i].x <= x + 1 && p[i + 1].x >= x - 1) y = std::min({y, p[i].y, p[i + 1].y});
    return y;
  }
};

TEST_F(RacingStageShipped, EveryLevelBuildsWithItsStartAboveTheGroundAndItsOutlineAsBounds) {
  for (const auto& g : kGames)
    for (int level = 1; level <= 9; ++level) {
      const std::string what = g.folder + " level " + std::to_string(level);
      std::string why;
      auto s = Stage::construct(level, g.base(), g.table(), &why);
      ASSERT_TRUE(s) << what << ": " << why;
      stage().insert(s);
      const lu::Points p = outline(g, level);
      EXPECT_EQ(s->getBounds(), std::make_pair(p.front().x, p.back().x)) << what;
      const auto start = s->getStartPoint();
      EXPECT_LT(start.y, groundAt(p, start.x)) << what << " starts at (" << start.x << ", " << start.y << ")";
      EXPECT_GT(start.x, p.front().x) << what;
      EXPECT_GT(s->getCoinsCount(), 0) << what;
      // Every obstacle finds its shape in the mode's table.
      for (const auto& layer : {s->layer("obsticles"), s->fobsticles})
        for (const auto& o : layer ? layer->children() : std::vector<engine::DisplayObjectPtr>{})
          if (o->data().value("myName", "") == "obsticle")
            EXPECT_TRUE(rt->service<engine::PhysicsWorld>().bodyOf(o)) << what << ": " << o->data().value("oname", "");
      s->removeSelf();
    }
}

TEST_F(RacingStageShipped, LevelOneOfEachGameAtItsStartAndFurtherOn) {
  for (const auto& g : kGames) {
    std::string why;
    auto s = Stage::construct(1, g.base(), g.table(), &why);
    ASSERT_TRUE(s) << why;
    stage().insert(s);
    const lu::Points p = outline(g, 1);
    // The view a camera gives: the car a third in from the left, the ground in the lower half.
    auto look = [&](double x) {
      const double y = std::min(0.0, 470 - groundAt(p, x));
      s->moveTo(-(x - 400), y);
    };
    look(s->getStartPoint().x);
    shot(g.folder + "-start");
    const double later = p.front().x + (p.back().x - p.front().x) * 0.6;
    look(later);
    if (g.folder == "Racing") rt->service<engine::PhysicsWorld>().setDebugDraw(true);
    shot(g.folder + "-later");
    rt->service<engine::PhysicsWorld>().setDebugDraw(false);
    s->removeSelf();
  }
}

}  // namespace
