// The coins of a race: the bank loaded at every race build (a fresh install, a negative stored
// bank, a change made between races), coins and big coins flying from the stage to the counter
// above the race group, the counter's update and flash on each arrival, the speed game's bank
// without counter, and the app-wide coin operations holding their race weakly.
#include <gtest/gtest.h>

#include <algorithm>

#include "Classes/Games/Racing/RaceCoins.h"
#include "app/fixtures/racing_mode_fixture.h"
#include "engine/display/image.h"
#include "engine/tween/tween.h"

namespace racetest {
namespace {

using engine::Record;

class RacingCoinsTest : public RaceTest {
 protected:
  std::optional<Record> stored() { return pref(GameConfig::kKey); }
  std::optional<double> storedBank() {
    const auto s = stored();
    if (!s || !(*s)["global_coin_count"].is_number()) return std::nullopt;
    return (*s)["global_coin_count"].get<double>();
  }
  void storeBank(double bank) {
    Record r = GameConfig::defaults();
    r["global_coin_count"] = bank;
    ASSERT_TRUE(savePref(GameConfig::kKey, r));
  }
  std::string shown() { return race->counter()->total->text()->text(); }
  // The pictures flying over the race: the host's images after the race group.
  std::vector<engine::DisplayObjectPtr> flying() {
    std::vector<engine::DisplayObjectPtr> out;
    const auto& kids = host()->children();
    auto at = std::find(kids.begin(), kids.end(), race);
    for (auto it = at; it != kids.end(); ++it)
      if (std::dynamic_pointer_cast<engine::Image>(*it)) out.push_back(*it);
    return out;
  }
  void endRace() {
    race->clean();
    race->removeSelf();
    race.reset();
  }
};

TEST_F(RacingCoinsTest, AFreshInstallStoresTheDefaultRecordBeforeTheRaceShowsAndTheCounterShowsZero) {
  ASSERT_FALSE(stored());
  ASSERT_TRUE(build(RaceKind::Racing, "Car1"));
  ASSERT_TRUE(stored()) << "stored during the build, before any frame";
  EXPECT_EQ(*stored(), GameConfig::defaults());
  EXPECT_EQ(shown(), "0");
}

TEST_F(RacingCoinsTest, ANegativeBankShowsPositiveAndTheNextCoinStoresIt) {
  storeBank(-12);
  ASSERT_TRUE(build(RaceKind::HillRacing, "Bee"));
  EXPECT_EQ(shown(), "12");
  carReports("onCoinColected", 300, 200);
  EXPECT_EQ(storedBank(), 13);
  EXPECT_TRUE((*stored())["global_coin_count"].is_number_integer()) << "13, not 13.0";
  EXPECT_EQ(shown(), "12") << "until the coin arrives";
  rt->advance(400);
  EXPECT_EQ(shown(), "13");
  EXPECT_EQ(race->raceCoins(), 1);
}

TEST_F(RacingCoinsTest, ACoinFliesFromTheStageToTheCounterAboveTheRaceAndGoesOnArrival) {
  ASSERT_TRUE(build(RaceKind::Racing, "Car1"));
  rt->advance(500);
  const auto [sx, sy] = race->stage()->getXY();
  carReports("onCoinColected", 700, 300);
  auto pics = flying();
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_EQ(pics[0]->width(), 24);
  EXPECT_EQ(pics[0]->height(), 30);
  EXPECT_FLOAT_EQ(pics[0]->x(), static_cast<float>(700 + sx)) << "the stage's offset, unzoomed";
  EXPECT_FLOAT_EQ(pics[0]->y(), static_cast<float>(300 + sy));
  EXPECT_EQ(pics[0]->anchorX(), 0.5f);
  EXPECT_GT(host()->indexOf(pics[0].get()), host()->indexOf(race.get()));
  rt->advance(340);
  EXPECT_NEAR(pics[0]->x(), race->counter()->x() + 8, 2);
  EXPECT_NEAR(pics[0]->y(), race->counter()->y() + 10, 2);
  rt->advance(20);
  EXPECT_TRUE(pics[0]->isRemoved());
  EXPECT_EQ(shown(), "1");
  EXPECT_NEAR(race->counter()->flash->alpha(), 0.9f, 0.1f);

  // A scene's cancel-all takes a flying coin away.
  carReports("onBigCoinColected", 700, 300);
  pics = flying();
  ASSERT_EQ(pics.size(), 1u);
  EXPECT_EQ(pics[0]->width(), 46);
  engine::transition().cancelAll();
  EXPECT_TRUE(pics[0]->isRemoved());
}

TEST_F(RacingCoinsTest, ACoinAndABigCoinWithin350MsFlyApartAndTheFirstArrivalShowsBoth) {
  storeBank(100);
  ASSERT_TRUE(build(RaceKind::MonsterRacing, "Beetle"));
  rt->advance(500);
  carReports("onCoinColected", 600, 300);
  rt->advance(100);
  carReports("onBigCoinColected", 650, 280);
  EXPECT_EQ(flying().size(), 2u);
  EXPECT_EQ(storedBank(), 131);
  EXPECT_EQ(race->raceCoins(), 31);
  rt->advance(260);  // the coin has arrived, the big coin has not
  EXPECT_EQ(flying().size(), 1u);
  EXPECT_EQ(shown(), "131");
  rt->advance(60);
  const float fading = race->counter()->flash->alpha();
  EXPECT_LT(fading, 0.9f);
  rt->advance(60);  // the big coin arrives: the flash starts over
  EXPECT_TRUE(flying().empty());
  EXPECT_GT(race->counter()->flash->alpha(), fading);
}

TEST_F(RacingCoinsTest, EveryRaceReadsTheBankAfreshAndTheSpeedGameBanksWithoutCounter) {
  ASSERT_TRUE(build(RaceKind::Racing, "Car1"));
  carReports("onCoinColected");
  endRace();
  storeBank(500);  // changed in the store behind the app's back
  ASSERT_TRUE(build(RaceKind::SpeedRacing, "bear"));
  EXPECT_FALSE(race->counter());
  carReports("onCoinColected");
  carReports("onBigCoinColected");
  EXPECT_TRUE(flying().empty());
  EXPECT_EQ(storedBank(), 531);
  rt->advance(400);
  EXPECT_TRUE(flying().empty());
  endRace();
  ASSERT_TRUE(build(RaceKind::HillRacing, "Bee"));
  EXPECT_EQ(shown(), "531") << "the other games show the speed game's coins";
}

TEST_F(RacingCoinsTest, TheCoinOperationsBelongToTheLastPlainHillOrMonsterRace) {
  ASSERT_TRUE(build(RaceKind::Racing, "Car1"));
  RacingPtr plain = race;
  insert_coin();
  insert_big_coin();
  EXPECT_EQ(storedBank(), 31);
  // A speed race leaves them to the plain race; once that is gone they fly nothing.
  race.reset();
  ASSERT_TRUE(build(RaceKind::SpeedRacing, "bear"));
  create_coin_effect(10, 10);
  EXPECT_EQ(plain->counter()->total->text()->text(), "0");
  rt->advance(400);
  EXPECT_EQ(plain->counter()->total->text()->text(), "31");
  plain->clean();
  plain->removeSelf();
  std::weak_ptr<Racing> gone = plain;
  plain.reset();
  ASSERT_TRUE(gone.expired());
  const size_t kids = host()->children().size();
  create_big_coin_effect(10, 10);
  EXPECT_EQ(host()->children().size(), kids);
  insert_coin();
  EXPECT_EQ(storedBank(), 32);
}

}  // namespace
}  // namespace racetest
