// The difficulty scene and panel on the real content: the current choice ticked at open, the
// radio pair that sets and saves the choice (also when the ticked box is touched again), the
// choice surviving a restart, the panel centred on two screens, the close button and the back key
// returning to the puzzle menu on its first page; the screenshot is of the ticked hard choice.
#include "Scenes/Puzzle/scene-settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Util/Director.h"
#include "common/comp_backbutton.h"
#include "Scenes/Puzzle/main-menu.h"
#include "app/fixtures/puzzle_fixture.h"
#include "comp_diff_settings.h"

namespace {

using comp_diff_settings::CheckBox;
using Scenes::Puzzle::main_menu::MainMenuScene;
using Scenes::Puzzle::scene_settings::SettingsScene;
namespace settings = Scenes::Puzzle::scene_settings;

class Difficulty : public puzzletest::PuzzleTest {
 protected:
  // The app restarted on a saved difficulty (nothing saved when empty).
  void startWith(const std::string& saved) {
    startApp();
    if (!saved.empty()) savePref("dificulty", saved);
    startApp();
  }
  // The puzzle menu on the page of a position, then the settings button.
  SettingsScene& openSettings(int fromPosition = 1) {
    G().Director->animateBottomTo(Scenes::Puzzle::main_menu::kName, {{"bobject_index", fromPosition}});
    settle();
    tap(current<MainMenuScene>().settingsButton());
    settle();
    return current<SettingsScene>();
  }
  CheckBox& easy() { return *current<SettingsScene>().panel()->easyBox(); }
  CheckBox& hard() { return *current<SettingsScene>().panel()->hardBox(); }
  std::string saved() {
    const auto v = pref("dificulty");
    return v && v->is_string() ? v->get<std::string>() : "";
  }
  static bool showsTick(const CheckBox& box) {
    return box.onPicture()->isVisible() && !box.offPicture()->isVisible();
  }
  static bool showsNoTick(const CheckBox& box) {
    return !box.onPicture()->isVisible() && box.offPicture()->isVisible();
  }
};

TEST_F(Difficulty, TheCurrentChoiceOpensTicked) {
  struct Case {
    const char* saved;
    bool hard;
  };
  for (const Case& c : {Case{"hard", true}, Case{"easy", false}, Case{"", false}, Case{"medium", false}}) {
    SCOPED_TRACE(c.saved);
    startWith(c.saved);
    openSettings();
    ASSERT_NE(easy().onPicture(), nullptr);
    ASSERT_NE(hard().onPicture(), nullptr);
    EXPECT_EQ(hard().state(), c.hard ? "on" : "off");
    EXPECT_EQ(easy().state(), c.hard ? "off" : "on");
    EXPECT_TRUE(showsTick(c.hard ? hard() : easy()));
    EXPECT_TRUE(showsNoTick(c.hard ? easy() : hard()));
    if (c.hard) {
      rt->advance(600);
      shot("puzzle-difficulty");
    }
  }
}

TEST_F(Difficulty, TickingABoxUnticksTheOtherAndSavesTheChoice) {
  startWith("");
  openSettings();
  int changes = 0;
  for (CheckBox* box : {&easy(), &hard()})
    box->addEventListener("onStateChanged", [&changes](const engine::Record&) {
      ++changes;
      return false;
    });

  tap(hard().touchArea());
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(showsTick(hard()));
  EXPECT_TRUE(showsNoTick(easy()));
  EXPECT_EQ(G().dificulty, "hard");
  EXPECT_EQ(saved(), "hard");

  // The ticked box stays ticked, reports again and saves its value again.
  savePref("dificulty", "stale");
  tap(hard().touchArea());
  EXPECT_EQ(changes, 2);
  EXPECT_TRUE(showsTick(hard()));
  EXPECT_TRUE(showsNoTick(easy()));
  EXPECT_EQ(saved(), "hard");

  tap(easy().touchArea());
  EXPECT_EQ(changes, 3);
  EXPECT_TRUE(showsTick(easy()));
  EXPECT_TRUE(showsNoTick(hard()));
  EXPECT_EQ(G().dificulty, "easy");
  EXPECT_EQ(saved(), "easy");
  EXPECT_EQ(scene(), settings::kName) << "a box leads nowhere";
}

TEST_F(Difficulty, TheChoiceSurvivesARestart) {
  startWith("");
  openSettings();
  tap(hard().touchArea());
  startApp();
  EXPECT_EQ(G().dificulty, "hard");
  openSettings();
  EXPECT_EQ(hard().state(), "on");
  EXPECT_EQ(easy().state(), "off");
}

TEST_F(Difficulty, ThePanelIsCentredAndTheVeilCoversTheScreen) {
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1024, 768}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    startApp("en", w, h);
    auto& s = openSettings();
    const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
    const auto& panel = *s.panel();
    const auto veil = panel.veil()->contentBounds();
    EXPECT_NEAR(veil.xMin, 0, 0.01);
    EXPECT_NEAR(veil.yMin, 0, 0.01);
    EXPECT_NEAR(veil.width(), W, 0.01);
    EXPECT_NEAR(veil.height(), H, 0.01);
    const auto group = panel.panelGroup()->contentBounds();
    EXPECT_NEAR((group.xMin + group.xMax) / 2, W / 2, 0.01) << "centred by its extent";
    EXPECT_NEAR((group.yMin + group.yMax) / 2, H / 2, 0.01);
    const auto close = s.closeButton()->contentBounds();
    EXPECT_NEAR((close.xMin + close.xMax) / 2, W - 40, 0.01);
    EXPECT_NEAR((close.yMin + close.yMax) / 2, 40, 0.01);
  }
}

TEST_F(Difficulty, CloseAndTheBackKeyReturnToTheMenuOnItsFirstPage) {
  for (const bool closeButton : {true, false}) {
    SCOPED_TRACE(closeButton ? "close button" : "back key");
    startWith("");
    auto& s = openSettings(25);
    EXPECT_EQ(G().backbutton->size(), 1u) << "the scene's own handler alone";
    probe().clear();
    if (closeButton) tap(s.closeButton());
    else backKey();
    EXPECT_EQ(played("button"), closeButton ? 1 : 0);
    settle();
    ASSERT_EQ(scene(), Scenes::Puzzle::main_menu::kName);
    EXPECT_EQ(current<MainMenuScene>().slider()->currentPage(), 1);
  }
}

}  // namespace
