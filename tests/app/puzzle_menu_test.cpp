// The picture-puzzle menu on the real content: pages of ten tiles in the list order, the
// house-ad page once house ads are due, spin puzzles after the theme's, the page a played
// position opens on, the tap threshold that tells a tap from a swipe, what a selection does, the
// spin and settings buttons, the way home; the first page's screenshot comes with its tiles' test.
#include "Scenes/Puzzle/main-menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Puzzle/puzzle_list.h"
#include "Classes/Util/Director.h"
#include "app/fixtures/puzzle_fixture.h"
#include "common/comp_backbutton.h"
#include "common/comp_links.h"
#include "engine/display/image.h"
#include "engine/native/url_opener.h"
#include "engine/sheet/sheet_image.h"

namespace {

using Scenes::Puzzle::main_menu::MainMenuScene;
namespace menu = Scenes::Puzzle::main_menu;

// Fixture for the menu tests. A test calls startMenuApp(), then sets up what the menu is to find
// (winSpinPuzzles(), houseAdsDue(), a saved spin time), and only then openMenu(): the pages and
// buttons it checks are those of a menu opened on that state. The menu is the real scene; where it
// leads is read from scene(), `entered` and `links`.
class PuzzleMenu : public puzzletest::PuzzleTest {
 protected:
  // The app, with the play scene and the spin wheel replaced by recorders.
  void startMenuApp() {
    startApp();
    hometest::RecordingScene::registerAs(scenes(), {menu::kPlayScene, menu::kSpinScene}, entered);
    // Nothing is launched: the last argument of the command, which is the link, is noted, and true
    // tells the opener that the spawn worked.
    rt->service<engine::UrlOpener>().setSpawner([this](const std::vector<std::string>& argv) {
      links.push_back(argv.back());
      return true;
    });
  }
  // Without params the menu gets an empty record, so no played position is passed. settle() lets
  // the transition finish before the scene is fetched as the current one.
  MainMenuScene& openMenu(engine::Record params = engine::Record::object()) {
    G().Director->animateBottomTo(menu::kName, std::move(params));
    settle();
    return current<MainMenuScene>();
  }
  MainMenuScene& menuScene() { return current<MainMenuScene>(); }
  float W() { return rt->content().visibleWidth(); }
  float H() { return rt->content().visibleHeight(); }
  // The thumbnail of the tile at a 1-based position.
  engine::DisplayObjectPtr thumb(int position) {
    // Position 7 is element 6. at() throws for a position outside the list, 0 included, since -1
    // becomes a huge size_t.
    const auto& tile = menuScene().tiles().at(static_cast<size_t>(position - 1));
    // The thumbnail is the last child; child 0 is the hidden square that only gives the tile its
    // extent.
    return tile->child(tile->numChildren() - 1);
  }
  // Saves the first `count` of the theme's spin puzzles as won, in the theme's order. The min()
  // keeps resize() from growing the list with empty ids when more are asked for than there are.
  void winSpinPuzzles(size_t count) {
    auto spins = Classes::Puzzle::themeSpinPuzzles();
    spins.resize(std::min(count, spins.size()));
    savePref("spin_puzzles", engine::Record(spins));
  }
  // Moves the clock on by 172801 s, one second more than 48 hours. Call it before openMenu().
  void houseAdsDue() { clock += 172801; }

  // What the stand-ins of the play scene and the spin wheel were entered with.
  hometest::EnteredLog entered = std::make_shared<std::vector<hometest::Entered>>();
  // One entry for each link opened, in order, so comparing the whole list also catches a second
  // opening.
  std::vector<std::string> links;
};

// Positions count from 1, pages hold two rows of five. The loop works out page, column and row
// from the position alone and compares them with the tile built.
TEST_F(PuzzleMenu, SixtyTilesFillSixPagesOfTenInListOrder) {
  startMenuApp();
  auto& m = openMenu();
  const auto list = Classes::Puzzle::puzzle_list();
  // Asserted rather than expected, because the loop below indexes both lists up to element 59.
  ASSERT_EQ(list.size(), 60u);
  ASSERT_EQ(m.tiles().size(), 60u);
  EXPECT_EQ(m.pages().size(), 6u) << "no seventh page before house ads are due";
  EXPECT_EQ(m.slider()->pageCount(), 6);
  EXPECT_EQ(m.adPage(), nullptr);
  EXPECT_EQ(m.slider()->currentPage(), 1);

  for (int i = 1; i <= 60; ++i) {
    SCOPED_TRACE(i);
    const auto& tile = m.tiles()[static_cast<size_t>(i - 1)];
    EXPECT_EQ(tile->data()["name"], list[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(tile->data()["index"], i);
    // Integer division: positions 1 to 10 give page 1, position 11 gives 10 / 10 + 1 = 2.
    const int page = (i - 1) / 10 + 1;
    EXPECT_EQ(tile->parent(), m.pages()[static_cast<size_t>(page - 1)]);
    // Position 17: column 16 % 5 = 1; 16 / 5 = 3 rows down the whole list, and 3 % 2 = 1 makes it
    // the lower row of its page.
    const int column = (i - 1) % 5, row = (i - 1) / 5 % 2;
    // 59 is half of the 118 square, so the first column's tile begins at the page's left edge; the
    // step of 128 leaves 10 between tiles.
    EXPECT_EQ(tile->x(), column * 128 + 59);
    EXPECT_EQ(tile->y(), row * 128);
  }

  // A tile: the hidden square gives the extent, the thumbnail stands on its bottom edge.
  const auto& tile = m.tiles()[6];
  const auto square = tile->child(0);
  EXPECT_FALSE(square->isVisible());
  EXPECT_EQ(square->width(), 118);
  EXPECT_EQ(square->height(), 118);
  auto picture = std::dynamic_pointer_cast<engine::SheetImage>(thumb(7));
  ASSERT_NE(picture, nullptr) << "the thumbnail of " << list[6];
  EXPECT_EQ(picture->xScale(), 0.8f);
  const auto b = picture->boundsIn(picture->localTransform());  // in the tile's space
  EXPECT_NEAR((b.xMin + b.xMax) / 2, 0, 0.01);
  // 59 is the square's lower edge, half of 118 below the tile's origin.
  EXPECT_NEAR(b.yMax, 59, 0.01);

  rt->advance(600);
  shot("puzzle-menu");
}

TEST_F(PuzzleMenu, TheHouseAdPageFollowsOnceHouseAdsAreDue) {
  startMenuApp();
  houseAdsDue();
  auto& m = openMenu();
  ASSERT_EQ(m.pages().size(), 7u);
  ASSERT_NE(m.adPage(), nullptr);
  EXPECT_EQ(m.pages().back(), m.adPage()) << "always the last page";
  // With false as the default, a page that lacks the mark fails here.
  EXPECT_TRUE(m.adPage()->data().value("ad_page", false));
  // The last puzzle stays on the sixth page; none spills onto the ad page.
  EXPECT_EQ(m.tiles().back()->parent(), m.pages()[5]);

  // One of the theme's banners, 512 × 250, centred in the W × 0.7H rectangle at (0, -50).
  const auto& banners = G().app_banners;
  // Which banner the menu picks is left open, but package and picture have to match within the
  // same entry, so a banner that leads to another one's store page fails.
  EXPECT_TRUE(std::any_of(banners.begin(), banners.end(), [&](const engine::Record& b) {
    return b.value("apk", "") == m.adApk() &&
           std::dynamic_pointer_cast<engine::Image>(m.adBanner())->path() == b.value("image", "");
  }));
  const auto& rect = m.adPage()->child(0);
  const auto area = rect->boundsIn(rect->localTransform());  // in the page's space
  EXPECT_NEAR(area.xMin, 0, 0.01);
  EXPECT_NEAR(area.yMin, -50, 0.01);
  EXPECT_NEAR(area.width(), W(), 0.01);
  EXPECT_NEAR(area.height(), H() * 0.7f, 0.01);
  const auto banner = m.adBanner()->boundsIn(m.adBanner()->localTransform());
  EXPECT_NEAR(banner.width(), 512, 0.01);
  EXPECT_NEAR(banner.height(), 250, 0.01);
  EXPECT_NEAR((banner.xMin + banner.xMax) / 2, (area.xMin + area.xMax) / 2, 0.01);
  EXPECT_NEAR((banner.yMin + banner.yMax) / 2, (area.yMin + area.yMax) / 2, 0.01);

  // The banner advertisement is hidden on the ad page and shown again on a puzzle page.
  m.slider()->jumpToSlide(7, 0);
  EXPECT_TRUE(m.adsHidden());
  m.slider()->jumpToSlide(3, 0);
  EXPECT_FALSE(m.adsHidden());

  // A tap on the banner opens its store page, silently and without an analytics event.
  m.slider()->jumpToSlide(7, 0);
  rt->advance(100);
  // A copy, so that an event added by the tap shows up in the comparison below.
  const auto events = analytics();
  probe().clear();
  tap(m.adBanner());
  EXPECT_EQ(links, std::vector<std::string>{common::comp_links::storePage(m.adApk())});
  EXPECT_EQ(played("button"), 0);
  EXPECT_EQ(analytics(), events);
  settle();
  EXPECT_EQ(scene(), menu::kName);
}

// House ads are not due here, so the seventh page can only come from the won puzzles: position 61
// gives 60 / 10 + 1 = 7.
TEST_F(PuzzleMenu, WonSpinPuzzlesFollowOnAPageOfTheirOwn) {
  startMenuApp();
  winSpinPuzzles(3);
  auto& m = openMenu();
  ASSERT_EQ(m.tiles().size(), 63u);
  ASSERT_EQ(m.pages().size(), 7u);
  const auto spins = Classes::Puzzle::themeSpinPuzzles();
  // Position 61 is spins[0] at x 59, position 63 is spins[2] at 2 * 128 + 59 = 315.
  for (int i = 61; i <= 63; ++i) {
    SCOPED_TRACE(i);
    const auto& tile = m.tiles()[static_cast<size_t>(i - 1)];
    EXPECT_EQ(tile->parent(), m.pages()[6]);
    EXPECT_EQ(tile->data()["name"], spins[static_cast<size_t>(i - 61)]);
    EXPECT_EQ(tile->x(), (i - 61) * 128 + 59) << "top row, columns 1 to 3";
    EXPECT_EQ(tile->y(), 0);
  }
}

TEST_F(PuzzleMenu, APlayedPositionOpensOnItsPage) {
  struct Case {
    // A Record, since the parameter may arrive as any type and the wrong ones are cases too.
    engine::Record index;
    int page;
  };
  // The page is (index - 1) / 10 + 1, so 10 and 11 lie on either side of a page break. 60.0 counts
  // as whole and opens page 6; the ignored values leave the menu on page 1.
  const std::vector<Case> cases{
      {10, 1}, {11, 2}, {61, 7}, {1, 1}, {60.0, 6},
      // Not a whole number: ignored.
      {"11", 1}, {10.5, 1}, {engine::Record::array({11}), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index.dump());
    startMenuApp();
    // Without won puzzles there would be no position 61 and no page 7 for the third case.
    winSpinPuzzles(3);
    auto& m = openMenu({{"bobject_index", c.index}});
    EXPECT_EQ(m.slider()->currentPage(), c.page);
    // The strip moves left by one visible width per page: page 1 stands at 0, page 7 at -6 W.
    EXPECT_EQ(m.slider()->strip()->x(), -W() * static_cast<float>(c.page - 1)) << "at once";
  }
}

TEST_F(PuzzleMenu, OnlyAnAlmostStillTouchSelectsATile) {
  struct Case {
    float dx, dy;
    bool selects;
  };
  // Each axis has its own limit: a move selects only below 5 both across and down. (4, 4) is about
  // 5.7 long and still selects, while (4, 5) fails on its second axis alone.
  const std::vector<Case> cases{{4, 4, true}, {-4, -4, true}, {5, 0, false}, {-5, 0, false},
                                {0, 5, false}, {0, -5, false}, {4, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    startMenuApp();
    openMenu();
    const auto p = centre(thumb(1));
    drag(p.x, p.y, p.x + c.dx, p.y + c.dy, 2);
    settle();
    EXPECT_EQ(scene(), c.selects ? menu::kPlayScene : menu::kName);
  }
}

TEST_F(PuzzleMenu, ASelectionSoundsLogsAndOpensThePlaySceneOnThatPuzzle) {
  startMenuApp();
  auto& m = openMenu();
  m.slider()->jumpToSlide(2, 0);
  rt->advance(100);
  // Position 12 is element 11 of the list, the second tile of page 2, hence the jump to that page
  // first.
  const std::string id = Classes::Puzzle::puzzle_list()[11];
  probe().clear();
  tap(thumb(12));
  EXPECT_EQ(played("button"), 1);
  // Checked before settle(): the event is logged on the tap itself, not once the play scene has
  // opened.
  EXPECT_EQ(analytics().back(), "puzzle_selection " + id);
  settle();
  ASSERT_EQ(scene(), menu::kPlayScene);
  ASSERT_FALSE(entered->empty());
  const engine::Record& opened = entered->back().params;
  EXPECT_EQ(opened["selected_object"], id);
  // The index handed over is the position counted from 1, not the list element 11.
  EXPECT_EQ(opened["selected_object_index"], 12);
  EXPECT_EQ(G().Director->previousScene, menu::kName);
}

TEST_F(PuzzleMenu, TheSpinButtonWhileSpinPuzzlesRemain) {
  struct Case {
    const char* what;
    size_t won;
    // Empty means that the case saves no spin time at all.
    std::optional<int64_t> spunAgo;  // seconds since the last spin
    bool present, dimmed;
  };
  // The limit is exclusive: 12 * 3600 = 43200 s is still dimmed and 43201 s is not. Once all are
  // won the button is gone, whatever the time.
  const std::vector<Case> cases{
      {"never spun", 0, std::nullopt, true, false},
      {"spun just now", 1, 10, true, true},
      {"spun exactly 12 hours ago", 1, 43200, true, true},
      {"spun more than 12 hours ago", 1, 43201, true, false},
      {"all 23 won", 23, std::nullopt, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startMenuApp();
    winSpinPuzzles(c.won);
    // The spin is dated back from the current clock, which itself does not move.
    if (c.spunAgo) savePref("spin_time", clock - *c.spunAgo);
    auto& m = openMenu();
    if (!c.present) {
      EXPECT_EQ(m.spinButton(), nullptr);
      continue;
    }
    ASSERT_NE(m.spinButton(), nullptr);
    const auto b = m.spinButton()->contentBounds();
    EXPECT_NEAR(b.width(), 131, 0.01);
    EXPECT_NEAR(b.height(), 65, 0.01);
    EXPECT_NEAR(b.xMax, W() - 20, 0.01);
    EXPECT_NEAR(b.yMax, H() - 10, 0.01);
    auto picture = std::dynamic_pointer_cast<engine::Image>(m.spinButton());
    ASSERT_NE(picture, nullptr);
    const auto& effect = picture->fillEffect();
    EXPECT_EQ(effect.has_value(), c.dimmed);
    // A button that is not dimmed carries no effect, so there is nothing to read from the
    // optional.
    if (effect) {
      EXPECT_EQ(effect->kind, engine::EffectKind::Desaturate);
      EXPECT_FLOAT_EQ(effect->intensity, 0.85f);
    }
    // Dimmed or not, it opens the wheel.
    probe().clear();
    tap(m.spinButton());
    EXPECT_EQ(played("button"), 1);
    settle();
    EXPECT_EQ(scene(), menu::kSpinScene);
  }
}

// Unlike a tile, this button has no movement limit: only the lift on it counts.
TEST_F(PuzzleMenu, TheSettingsButtonActsAtTheEndOfAnyTouchOnIt) {
  startMenuApp();
  auto& m = openMenu();
  const auto b = m.settingsButton()->contentBounds();
  EXPECT_NEAR(b.xMin, 75, 0.01);
  EXPECT_NEAR(b.width(), 55, 0.01);
  EXPECT_NEAR(b.yMax, H() - 5, 0.01);
  // The finger wanders far off and comes back before it lifts.
  const auto p = centre(m.settingsButton());
  probe().clear();
  input().touchBegin(0, p.x, p.y);
  rt->step();
  // The last point is p again, so the finger is back on the button before it lifts.
  for (const engine::Point q : {engine::Point{p.x + 150, p.y - 200}, engine::Point{p.x + 300, p.y - 300}, p}) {
    input().touchMove(0, q.x, q.y);
    rt->step();
  }
  input().touchEnd(0, p.x, p.y);
  rt->step();
  EXPECT_EQ(played("button"), 0) << "silent";
  settle();
  EXPECT_EQ(scene(), menu::kSettingsScene);
  EXPECT_EQ(G().Director->previousScene, menu::kName);
}

TEST_F(PuzzleMenu, HomeButtonMoreAppsAndTheBackKey) {
  enum class Way { Home, MoreApps, BackKey };
  struct Case {
    Way way;
    const char* to;
  };
  // Each way out starts from a freshly started app, because the one before has left the menu.
  for (const Case& c : {Case{Way::Home, "Scenes.landing"}, Case{Way::MoreApps, menu::kMoreAppsScene},
                        Case{Way::BackKey, "Scenes.landing"}}) {
    SCOPED_TRACE(c.to);
    startMenuApp();
    auto& m = openMenu();
    EXPECT_EQ(scenes().scene("Scenes.landing"), nullptr) << "entering frees the other scenes";
    EXPECT_EQ(G().backbutton->size(), 1u) << "the menu's own handler alone";
    if (c.way == Way::Home) tap(m.homeButton());
    if (c.way == Way::MoreApps) tap(m.moreAppsButton());
    if (c.way == Way::BackKey) backKey();
    settle();
    EXPECT_EQ(scene(), c.to);
  }
}

}  // namespace
