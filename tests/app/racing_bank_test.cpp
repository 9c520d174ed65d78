// The racing coin bank: game_config loaded from the store on every load (fresh install, a
// negative bank, damaged records, unknown fields kept) and its saves; the coin counter's layout
// as a race builds it (top-left anchors), its right-aligned total and its flash.
#include <gtest/gtest.h>

#include "Classes/Games/Racing/CoinsCounter.h"
#include "Classes/Games/Racing/GameConfig.h"
#include "app/fixtures/games_fixture.h"

namespace {

namespace R = Classes::Games::Racing;
using engine::Record;

class RacingBankTest : public gamestest::GamesTest {
 protected:
  void SetUp() override {
    GamesTest::SetUp();
    open();
  }
  std::optional<Record> stored() { return pref(R::GameConfig::kKey); }
  void store(const Record& value) { ASSERT_TRUE(savePref(R::GameConfig::kKey, value)); }

  // Builds the counter as a race build does: the top-left corner is the default anchor meanwhile.
  R::CoinsCounterPtr counter() {
    engine::defaultAnchor() = {0, 0};
    auto c = R::CoinsCounter::construct();
    engine::defaultAnchor() = {0.5f, 0.5f};
    host()->insert(c);
    return c;
  }
  static std::string shown(const R::CoinsCounterPtr& c) { return c->total->text()->text(); }
};

TEST_F(RacingBankTest, FreshInstallStoresTheDefaultRecordAtOnceAndTheCounterShowsZero) {
  ASSERT_FALSE(stored());
  R::GameConfig::load();
  const Record expected = {{"scenes", {{"River", Record::object()}}},
                           {"cars", Record::array()},
                           {"global_coin_count", 0},
                           {"selected_car", 1}};
  ASSERT_TRUE(stored());
  EXPECT_EQ(*stored(), expected);
  EXPECT_EQ(R::game_config(), expected);
  EXPECT_EQ(R::get_game_config(), expected);
  EXPECT_EQ(shown(counter()), "0");
}

TEST_F(RacingBankTest, NegativeBankIsShownPositiveAndStoredWithTheNextChange) {
  store({{"scenes", {{"River", Record::object()}}}, {"cars", Record::array()}, {"global_coin_count", -12},
         {"selected_car", 1}});
  R::GameConfig::load();
  EXPECT_EQ(R::global_coin_count(), 12);
  EXPECT_TRUE(R::game_config()["global_coin_count"].is_number_integer()) << "stored as 12, not 12.0";
  EXPECT_EQ((*stored())["global_coin_count"], -12) << "mended in memory only";
  auto c = counter();
  EXPECT_EQ(shown(c), "12");
  // A coin: the bank grows by one and is saved whole.
  R::game_config()["global_coin_count"] = R::global_coin_count() + 1;
  R::save_game_config();
  EXPECT_EQ((*stored())["global_coin_count"], 13);
  c->update();
  EXPECT_EQ(shown(c), "13");
}

TEST_F(RacingBankTest, DamagedRecordsTakeTheDefaultOfEachBadFieldAndKeepUnknownFields) {
  const Record defaults = R::GameConfig::defaults();
  struct Case {
    const char* name;
    Record stored;
    Record loaded;
    bool savedAtLoad;  // the store holds the loaded record straight after the load
  } cases[] = {
      {"a text", "banana", defaults, true},
      {"a list", Record::array({1, 2}), defaults, true},
      {"a number", 42, defaults, true},
      {"null", nullptr, defaults, true},
      {"an empty record", Record::object(), defaults, false},
      {"every field of the wrong type, one unknown",
       {{"scenes", Record::array()}, {"cars", Record::object()}, {"global_coin_count", "12"}, {"selected_car", true},
        {"trophies", 3}},
       {{"scenes", {{"River", Record::object()}}}, {"cars", Record::array()}, {"global_coin_count", 0},
        {"selected_car", 1}, {"trophies", 3}},
       false},
      {"only a bank, with a stage done elsewhere",
       {{"global_coin_count", 7}, {"scenes", {{"Desert", {{"2", 1}}}}}},
       {{"scenes", {{"Desert", {{"2", 1}}}}}, {"cars", Record::array()}, {"global_coin_count", 7}, {"selected_car", 1}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store(c.stored);
    R::GameConfig::load();
    EXPECT_EQ(R::game_config(), c.loaded);
    EXPECT_EQ(*stored(), c.savedAtLoad ? c.loaded : c.stored);
    // The next change stores the record whole, unknown fields included.
    R::save_selected_car(3);
    Record after = c.loaded;
    after["selected_car"] = 3;
    EXPECT_EQ(*stored(), after);
  }
}

TEST_F(RacingBankTest, EveryLoadReadsTheStoreAfreshAndEachSaveStoresTheWholeRecord) {
  R::GameConfig::load();
  R::save_stage_progress("River", "4");
  EXPECT_EQ((*stored())["scenes"], (Record{{"River", {{"4", 1}}}}));
  // Another race of this run saved meanwhile: the next load sees it.
  Record later = *stored();
  later["global_coin_count"] = 40;
  store(later);
  R::GameConfig::load();
  EXPECT_EQ(R::global_coin_count(), 40);
  // A scenery entry that is not a map becomes one when a stage of it is saved.
  store({{"scenes", {{"River", 5}}}});
  R::GameConfig::load();
  R::save_stage_progress("River", "1");
  R::save_stage_progress("Hills", "2");
  EXPECT_EQ((*stored())["scenes"], (Record{{"River", {{"1", 1}}}, {"Hills", {{"2", 1}}}}));
  EXPECT_EQ((*stored())["selected_car"], 1);
}

TEST_F(RacingBankTest, CounterLaysOutItsPartsByTheirTopLeftCornersWithTheTotalRightAligned) {
  store({{"global_coin_count", 7}});
  R::GameConfig::load();
  auto c = counter();
  ASSERT_TRUE(c->background && c->flash);
  EXPECT_EQ(c->background->path(), R::CoinsCounter::kBackground);
  const auto bg = c->background->contentBounds();
  EXPECT_EQ(bg.xMin, 0);
  EXPECT_EQ(bg.yMin, 0);
  EXPECT_FLOAT_EQ(bg.width(), 126.25f);
  EXPECT_FLOAT_EQ(bg.height(), 40);
  const auto flash = c->flash->contentBounds();
  EXPECT_FLOAT_EQ(flash.xMin, 2.75f);
  EXPECT_FLOAT_EQ(flash.yMin, 1);
  EXPECT_FLOAT_EQ(flash.width(), 23);
  EXPECT_FLOAT_EQ(flash.height(), 29);
  EXPECT_EQ(c->flash->blendMode(), engine::BlendMode::Screen);
  EXPECT_EQ(c->flash->alpha(), 0);
  EXPECT_EQ(c->total->text()->fillColor(), (engine::Color{1, 1, 1, 1}));
  // The flash lies on top; the total ends 21 before the background's right edge, whatever its width.
  EXPECT_EQ(c->child(c->numChildren() - 1), c->flash);
  for (double bank : {7.0, 1234567.0}) {
    R::game_config()["global_coin_count"] = bank;
    c->update();
    EXPECT_EQ(shown(c), R::coinText(bank));
    EXPECT_FLOAT_EQ(c->total->x() + c->total->width(), 126.25f - 21);
    EXPECT_EQ(c->total->y(), 3);
  }
}

TEST_F(RacingBankTest, EachUpdateRestartsTheFlashAndCleanStopsIt) {
  R::GameConfig::load();
  auto c = counter();
  c->update();
  EXPECT_FLOAT_EQ(c->flash->alpha(), 0.9f);
  rt->advance(100);
  EXPECT_NEAR(c->flash->alpha(), 0.45f, 0.05f);
  c->update();  // a second coin arrives halfway through
  EXPECT_FLOAT_EQ(c->flash->alpha(), 0.9f);
  rt->advance(150);
  EXPECT_GT(c->flash->alpha(), 0.1f) << "the restarted flash runs its whole 200 ms";
  rt->advance(60);
  EXPECT_EQ(c->flash->alpha(), 0);
  c->update();
  rt->advance(50);
  c->clean();
  const float held = c->flash->alpha();
  rt->advance(300);
  EXPECT_EQ(c->flash->alpha(), held);
}

TEST(RacingCoinText, WholeBanksShowWithoutAFraction) {
  EXPECT_EQ(R::coinText(0), "0");
  EXPECT_EQ(R::coinText(31), "31");
  EXPECT_EQ(R::coinText(12.5), "12.5");
  EXPECT_EQ(R::coinText(1e20), "1e+20");
}

}  // namespace
