// A child's jigsaw on the real resources, from the home screen: the second card opens the menu,
// a swipe turns to page 2 and a thumbnail opens a jigsaw; every piece goes from the tray to its
// home (a tap and a drop 25 units off send one back, a flick scrolls the tray); the celebration
// runs on the virtual clock; next goes through the jigsaw's transition, back to the menu on that
// picture's page. Four rounds, one per size chosen in the options panel, with autosnap off once
// and overlay and border off once; the choices survive a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Jigsaw/Animations.h"
#include "Classes/Jigsaw/Settings.h"
#include "Classes/Util/Director.h"
#include "Scenes/Jigsaw/jigsaw.h"
#include "Scenes/Jigsaw/main-menu.h"
#include "Scenes/landing.h"
#include "app/fixtures/puzzle_fixture.h"
#include "common/comp_backbutton.h"
#include "common/comp_sound-control.h"

namespace {

namespace fs = std::filesystem;
namespace J = Classes::Jigsaw;
using Menu = Scenes::Jigsaw::main_menu::MainMenuScene;
using Play = Scenes::Jigsaw::jigsaw::JigsawScene;
constexpr const char* kMenu = "Scenes.Jigsaw.main-menu";
constexpr const char* kJigsaw = "Scenes.Jigsaw.jigsaw";

class JigsawWalk : public puzzletest::PuzzleTest {
 protected:
  void shot(const std::string& name) {
    rt->saveScreenshot((fs::path(std::getenv("TG_TEST_OUTPUT")) / (name + ".png")).string());
  }
  Play& play() { return current<Play>(); }
  J::PieceMenu& tray() { return *play().tray(); }
  engine::Point homeCentre(const J::Piece& p) {
    return play().piecesLayer()->localToContent({p.end_x + p.canvasWidth() / 2, p.end_y + p.canvasHeight() / 2});
  }
  J::PiecePtr visiblePiece() {
    const float H = rt->content().visibleHeight();
    for (const auto& p : tray().list()) {
      const auto c = centre(p);
      if (c.y > 10 && c.y < H - 10) return p;
    }
    return nullptr;
  }
  // From the options panel of the menu: the size and the toggles wanted.
  void choose(const std::string& size, bool overlay, bool border, bool autosnap) {
    tap(current<Menu>().settingsButton());
    auto panel = current<Menu>().panel();
    ASSERT_TRUE(panel);
    for (const auto& o : panel->sizeList()->options())
      if (o->value == size) tap(o->highlight);
    const bool wanted[] = {overlay, border, autosnap, true};
    for (size_t i = 0; i < panel->toggles().size(); ++i)
      if (panel->toggles()[i].box->isOn() != wanted[i]) tap(panel->toggles()[i].row);
    tap(panel->closeButton());
    ASSERT_TRUE(panel->isRemoved());
  }

  // One whole game on the jigsaw now shown.
  void playRound(const std::string& size, bool autosnap, bool screenshots) {
    auto& s = play();
    ASSERT_EQ(s.layout().columns * s.layout().rows,
              size == "3x3" ? 9 : size == "4x3" ? 12 : size == "4x4" ? 16 : 20);
    // A tap on a piece sends it back.
    auto p = visiblePiece();
    ASSERT_TRUE(p);
    probe().clear();
    tap(p);
    rt->advance(600);
    EXPECT_EQ(played("piece-back"), 1);
    // A drop 25 units off its home sends it back too.
    auto from = centre(p);
    auto home = homeCentre(*p);
    drag(from.x, from.y, home.x + 25.5f, home.y, 10);
    rt->advance(600);
    EXPECT_EQ(played("piece-back"), 2);
    EXPECT_EQ(s.remaining(), static_cast<int>(s.pieces().size()));
    // A flick scrolls the tray when it is longer than the screen.
    if (tray().extent() > rt->content().visibleHeight()) {
      const float x = tray().x() + 120, before = tray().content()->y();
      drag(x, 300, x, 250, 6);
      rt->advance(800);
      EXPECT_LT(tray().content()->y(), before);
    }
    bool shotTaken = !screenshots;
    while (!s.completed()) {
      p = visiblePiece();
      if (!p) {  // scroll the rest into view
        const float x = tray().x() + 120;
        drag(x, 100, x, 300, 20);
        rt->advance(800);
        p = visiblePiece();
      }
      ASSERT_TRUE(p);
      from = centre(p);
      home = homeCentre(*p);
      if (!shotTaken && s.remaining() < static_cast<int>(s.pieces().size()) / 2) {
        // Held past 2000 ms: its home blinks.
        input().touchBegin(1, from.x, from.y);
        input().touchMove(1, from.x - 150, from.y + 20);
        rt->advance(2600);
        EXPECT_TRUE(p->hint->isVisible());
        shot("jigsaw-5x4-mid-game");
        shotTaken = true;
        input().touchMove(1, home.x, home.y);
        input().touchEnd(1, home.x, home.y);
        rt->step();
      } else {
        drag(from.x, from.y, home.x + 3, home.y - 2, 10);
      }
      rt->advance(600);
    }
    (void)autosnap;
    // The celebration on the virtual clock, from the last piece (600 ms ago).
    const double t0 = rt->now() - 600;
    auto at = [&](double ms) { rt->advance(t0 + ms - rt->now()); };
    at(1600);
    const auto seq = probe().playsOn(common::comp_sound_control::kSequenceChannel);
    ASSERT_GE(seq.size(), 2u);
    EXPECT_EQ(fs::path(seq[seq.size() - 2].path).parent_path().filename(), "cheer");
    EXPECT_EQ(fs::path(seq.back().path).stem(), "aplauz-2sec") << "cheer, then applause";
    EXPECT_EQ(scenes().scenesLayer()->children().back(), s.fx()) << "balloons at 1500";
    backKey();
    at(7600);
    EXPECT_EQ(scene(), kJigsaw) << "the back key is ignored until 10000";
    ASSERT_TRUE(s.finalImage());
    ASSERT_TRUE(s.title());
    EXPECT_FALSE(s.board());
    at(8100);
    EXPECT_TRUE(J::Animations::isShaking(*s.title()));
    ASSERT_TRUE(s.nextGroup());
    at(9100);
    EXPECT_TRUE(J::Animations::isShaking(*s.finalImage()->vehicle()));
    at(12400);
    if (screenshots) shot("jigsaw-finished");
  }
};

TEST_F(JigsawWalk, AChildPlaysEverySizeFromTheHomeScreen) {
  startApp("en", 640, 360);
  ASSERT_EQ(scene(), "Scenes.landing");
  tap(current<Scenes::landing::LandingScene>().cards()[1]);
  settle();
  ASSERT_EQ(scene(), kMenu);
  const struct {
    const char* size;
    bool overlay, border, autosnap;
  } rounds[] = {{"3x3", true, true, true}, {"4x3", true, true, false}, {"4x4", false, false, true},
                {"5x4", true, true, true}};
  int expectedHands = 0;
  for (const auto& r : rounds) {
    SCOPED_TRACE(r.size);
    choose(r.size, r.overlay, r.border, r.autosnap);
    // Page 2 by a swipe (the menu comes back on it after the first round), then its first
    // thumbnail, the fifth picture.
    auto& menu = current<Menu>();
    if (menu.slider()->currentPage() == 1) {
      const auto c = centre(menu.thumbnails()[0]);
      drag(c.x, c.y, c.x - 250, c.y, 12);
      settle();
    }
    ASSERT_EQ(menu.slider()->currentPage(), 2);
    tap(menu.thumbnails()[4]);
    settle();
    ASSERT_EQ(scene(), kJigsaw);
    EXPECT_EQ(play().currentIndex(), 5);
    EXPECT_EQ(play().pieces().front()->proxy->isVisible(), r.border);
    ASSERT_NO_FATAL_FAILURE(playRound(r.size, r.autosnap, std::string(r.size) == "5x4"));
    ++expectedHands;
    EXPECT_EQ(pref("start_count"), engine::Record(expectedHands));
    // Next goes through the jigsaw's transition to the sixth picture; back leads to its page.
    ASSERT_TRUE(play().nextGroup());
    tap(play().nextGroup()->child(0));
    rt->advance(1200);
    ASSERT_EQ(scene(), kJigsaw);
    EXPECT_EQ(play().currentIndex(), 6);
    tap(play().backButton());
    settle();
    ASSERT_EQ(scene(), kMenu);
    EXPECT_EQ(current<Menu>().slider()->currentPage(), 2);
  }
  // A restart keeps the last choices.
  startApp("en", 640, 360);
  EXPECT_EQ(G().selected_size.label, "5x4");
  EXPECT_TRUE(G().config.overlay);
  EXPECT_TRUE(G().config.autosnap);
}

// The menu, its house-ad page and the options panel as a child sees them.
TEST_F(JigsawWalk, ScreenshotsOfTheMenuItsAdPageAndTheOptionsPanel) {
  startApp("en", 1280, 720);
  G().day_of_install = clock - 172801;
  G().Director->animateBottomTo(kMenu);
  settle();
  auto& menu = current<Menu>();
  ASSERT_TRUE(menu.adPage());
  shot("jigsaw-menu");
  menu.slider()->jumpToSlide(5, 0);
  rt->advance(100);
  shot("jigsaw-menu-ad-page");
  menu.slider()->jumpToSlide(1, 0);
  tap(menu.settingsButton());
  rt->step();
  shot("jigsaw-options-panel");
}

}  // namespace
