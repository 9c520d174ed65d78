// A child plays the memory game on the real resources: the fourth home card opens level 1, and
// each level is played to its end (a wrong pair first, then every pair found from the deck),
// with the celebration and the next button, through levels 2, 3 and 4 to 5 and from 5 to 5
// again. The back button goes home by the transition route, and so does the back key.
#include <gtest/gtest.h>

#include "Scenes/landing.h"
#include "app/fixtures/memory_fixture.h"

namespace {

using memorytest::MemoryTest;
using Scenes::Memory::memory::kName;

TEST_F(MemoryTest, AChildPlaysEveryLevelFromTheHomeCard) {
  start();
  settle();
  tap(current<Scenes::landing::LandingScene>().cards()[3]);
  settle();
  ASSERT_EQ(scene(), kName);
  const int pairsOf[] = {0, 3, 3, 4, 5, 6};
  for (const int level : {1, 2, 3, 4, 5, 5}) {
    SCOPED_TRACE("level " + std::to_string(level));
    ASSERT_EQ(game().level(), level);
    const auto& row = Scenes::Memory::memory::memory_levels(level);
    EXPECT_EQ(board().columns(), row.columns);
    EXPECT_EQ(board().rows(), row.rows);
    EXPECT_EQ(playToEnd(), pairsOf[level]);
    ASSERT_TRUE(game().finished());
    celebrate();
    ASSERT_TRUE(game().nextButton());
    tap(game().nextButton());
    ASSERT_TRUE(runUntil([&] { return scene() == kName && game().level() == std::min(level + 1, 5) && !game().finished(); }, 300));
    settle();
  }
  tap(game().backButton());
  settle();
  ASSERT_EQ(scene(), "Scenes.landing") << "the back button slides up home";

  tap(current<Scenes::landing::LandingScene>().cards()[3]);
  settle();
  ASSERT_EQ(scene(), kName);
  EXPECT_EQ(game().level(), 1) << "nothing is saved";
  backKey();
  settle();
  EXPECT_EQ(scene(), "Scenes.landing");
}

}  // namespace
