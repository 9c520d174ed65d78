// The four racing scenes on the real resource tree: the car rotation (ten races from the first
// visit, each game on its own), the stored indices that count as 1, the pause dialog opened once
// from the back button and the back key, its routes and the completed dialog's, leaving a race
// storing nothing, the music rule, and a level the stage refuses. Screenshots of both dialogs over
// a race. The end of a race is the race group's onGameOver, dispatched here as the finish does;
// the rotation's next button is its dialog's report, the other buttons are tapped.
#include "Scenes/Games/scene-racing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Classes/Games/GameDialogs.h"
#include "Classes/Util/Director.h"
#include "app/fixtures/racing_scene_fixture.h"
#include "common/comp_sound-control.h"
#include "engine/audio/audio.h"
#include "engine/store/preference_store.h"

namespace {

namespace R = racingscenetest::R;
using Classes::Util::Director;
namespace Dialogs = Classes::Games::GameDialogs;
using engine::Record;
constexpr int kMusic = common::comp_sound_control::kMusicChannel;

const R::RaceGame& plain() { return R::raceGames()[0]; }

class RacingScenes : public racingscenetest::RacingFixture<puzzletest::PuzzleTest> {
 protected:
  // Opens a racing scene as its home card does, and lets the slide end.
  void open(const std::string& name) {
    G().Director->animateBottomTo(name);
    settle();
    ASSERT_EQ(scene(), name);
    ASSERT_TRUE(racing().race()) << "the stage refused the level";
  }
  void home() {
    G().Director->animateTopTo("Scenes.landing");
    settle();
  }
  // A change without an effect, for cases where the way in and out is not the point.
  void jumpTo(const std::string& name) {
    G().Director->jumpToScene(name);
    rt->step();
    ASSERT_EQ(scene(), name);
  }
  // The end of the race, as the finish reports it.
  void finish(int stars = 1) {
    racing().race()->dispatchEvent(Record{{"name", Classes::Games::Racing::Racing::kGameOver}, {"stars", stars}});
  }
  // Taps a dialog's button once the dialog has shown it.
  void press(const engine::DisplayObjectPtr& button, double risenAfterMs) {
    rt->advance(risenAfterMs);
    tap(button);
  }
  void pressPause(bool resume) {
    const auto dialog = racing().pauseDialog();
    ASSERT_TRUE(dialog);
    press(resume ? dialog->resume : dialog->home, 1000);
  }
  // The completed dialog's home (0) or next (1) button.
  void pressCompleted(size_t button) {
    const auto dialog = racing().completedDialog();
    ASSERT_TRUE(dialog);
    press(dialog->buttons.at(button), 3000);
  }
  // Steps until `name` is current as a scene other than `before` (a fresh build).
  bool reachedAnew(const std::string& name, const engine::ScenePtr& before) {
    return runUntil([&] { return scene() == name && scenes().currentScene() != before && scenes().overlayName().empty(); },
                    400);
  }
  int pauseDialogsIn(const engine::GroupPtr& view) {
    int n = 0;
    for (const auto& c : view->children()) n += std::dynamic_pointer_cast<Classes::Games::PauseDialog>(c) != nullptr;
    return n;
  }
  size_t musicPlays() {
    size_t n = 0;
    for (const auto& p : probe().plays()) n += p.channel == kMusic;
    return n;
  }
};

TEST_F(RacingScenes, TenRacesFromTheFirstVisitReachEveryCarAndLevel) {
  start();
  const auto& game = plain();
  open(game.scene);
  EXPECT_EQ(racing().carIndex(), 1) << "first visit";
  EXPECT_EQ(racing().level(), 1);
  const std::vector<std::pair<int, int>> rotation{{2, 2}, {3, 3}, {4, 4}, {5, 5}, {1, 6},
                                                  {2, 7}, {3, 8}, {4, 9}, {5, 1}, {1, 2}};
  for (const auto& [car, level] : rotation) {
    SCOPED_TRACE("to car " + std::to_string(car) + " level " + std::to_string(level));
    finish();
    EXPECT_EQ(stored(game.carKey), std::to_string(car));
    EXPECT_EQ(stored(game.levelKey), std::to_string(level));
    ASSERT_TRUE(racing().completedDialog());
    EXPECT_EQ(racing().completedDialog()->stars, 3) << "whatever the race rated";
    const auto before = scenes().currentScene();
    racing().completedDialog()->dispatchEvent(Record{{"name", Dialogs::kButtonSelected}, {"section", "Replay"}});
    ASSERT_TRUE(reachedAnew(game.scene, before)) << "the next button builds the scene anew";
    EXPECT_EQ(G().Director->previousScene, Director::kPlainTransition);
    ASSERT_TRUE(racing().race());
    EXPECT_EQ(racing().carIndex(), car);
    EXPECT_EQ(racing().level(), level);
  }
}

// A finish moves only its own game on; a first visit is car 1 on level 1 whatever the others hold.
TEST_F(RacingScenes, EachGameRotatesOnItsOwn) {
  for (const auto& game : R::raceGames()) {
    SCOPED_TRACE(game.scene);
    start();
    for (const auto& other : R::raceGames())
      if (&other != &game) {
        savePref(other.carKey, 3);
        savePref(other.levelKey, 4);
      }
    open(game.scene);
    EXPECT_EQ(racing().carIndex(), 1);
    EXPECT_EQ(racing().level(), 1);
    finish(3);
    for (const auto& other : R::raceGames()) {
      const bool own = &other == &game;
      EXPECT_EQ(stored(other.carKey), own ? "2" : "3") << other.carKey;
      EXPECT_EQ(stored(other.levelKey), own ? "2" : "4") << other.levelKey;
    }
  }
}

// Only a whole number from 1 to 5 (car) or 1 to 9 (level) is used; anything else counts as 1.
TEST_F(RacingScenes, AStoredIndexOutsideItsListCountsAsOne) {
  struct Case {
    bool car;  // else the level
    Record value;
    int built, next;
  };
  const std::vector<Case> cases{
      {true, 0, 1, 2},       {true, 6, 1, 2},      {true, 2.5, 1, 2},    {true, "x", 1, 2},
      {true, "3", 1, 2},     {true, -1, 1, 2},     {true, true, 1, 2},   {true, Record::array({2}), 1, 2},
      {true, 5, 5, 1},       {true, 3.0, 3, 4},    {false, 0, 1, 2},     {false, 10, 1, 2},
      {false, 9.5, 1, 2},    {false, "x", 1, 2},   {false, 9, 9, 1},     {false, 4, 4, 5},
  };
  start();
  const auto& game = plain();
  for (const auto& c : cases) {
    const char* key = c.car ? game.carKey : game.levelKey;
    SCOPED_TRACE(std::string(key) + " = " + c.value.dump());
    savePref(game.carKey, 1);
    savePref(game.levelKey, 1);
    savePref(key, c.value);
    jumpTo(game.scene);
    ASSERT_TRUE(racing().race());
    EXPECT_EQ(c.car ? racing().carIndex() : racing().level(), c.built);
    finish();
    EXPECT_EQ(stored(key), std::to_string(c.next));
    jumpTo("Scenes.landing");
  }
}

// Home of the pause dialog (with and without an interstitial due) and the back key twice: the
// next visit builds the same car and level.
TEST_F(RacingScenes, LeavingARaceStoresNothing) {
  const auto& game = plain();
  for (const bool ads : {false, true}) {
    SCOPED_TRACE(ads ? "interstitial due" : "no interstitial");
    start();
    standIn().setTestInterstitials(ads);
    open(game.scene);
    tap(racing().backButton());
    ASSERT_TRUE(racing().pauseDialog());
    EXPECT_TRUE(racing().race()->isPaused());
    pressPause(false);
    rt->step();
    EXPECT_EQ(scenes().overlayName(), ads ? Director::kAdsTransition : "");
    ASSERT_TRUE(runUntil([&] { return scene() == "Scenes.landing"; }, 400));
    EXPECT_EQ(stored(game.carKey), "missing");
    EXPECT_EQ(stored(game.levelKey), "missing");
  }

  // The back key twice, with an interstitial due: straight home, no advertisement.
  start();
  standIn().setTestInterstitials(true);
  open(game.scene);
  backKey();
  ASSERT_TRUE(racing().pauseDialog()) << "the first press pauses";
  EXPECT_TRUE(racing().race()->isPaused());
  EXPECT_EQ(G().backbutton->size(), 1u) << "the handler stays on the stack once";
  rt->advance(600);
  backKey();
  rt->step();
  EXPECT_EQ(scenes().overlayName(), "") << "the back key never shows an advertisement";
  settle();
  EXPECT_EQ(scene(), "Scenes.landing");
  EXPECT_EQ(G().Director->previousScene, game.scene);
  EXPECT_EQ(stored(game.carKey), "missing");
  EXPECT_EQ(stored(game.levelKey), "missing");
  open(game.scene);
  EXPECT_EQ(racing().carIndex(), 1);
  EXPECT_EQ(racing().level(), 1);
}

// One pause dialog at a time, from either the back button or the back key; Resume removes it and
// runs the race again, and the next press opens a new one.
TEST_F(RacingScenes, ThePauseDialogOpensOnceAndResumes) {
  start();
  open(plain().scene);
  const auto view = racing().view();
  tap(racing().backButton());
  const auto dialog = racing().pauseDialog();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->noReplay);
  EXPECT_EQ(view->children().back(), dialog) << "above everything shown";
  rt->advance(1000);
  tap(racing().backButton());
  EXPECT_EQ(racing().pauseDialog(), dialog) << "the dialog covers the back button";
  EXPECT_EQ(pauseDialogsIn(view), 1);
  EXPECT_TRUE(racing().race()->isPaused());

  pressPause(true);
  EXPECT_FALSE(racing().pauseDialog());
  EXPECT_EQ(pauseDialogsIn(view), 0);
  EXPECT_FALSE(racing().race()->isPaused());

  backKey();
  ASSERT_TRUE(racing().pauseDialog()) << "the back key opens a new one";
  EXPECT_NE(racing().pauseDialog(), dialog);
  pressPause(true);
  EXPECT_FALSE(racing().race()->isPaused());
  EXPECT_EQ(scene(), plain().scene);
  EXPECT_EQ(G().backbutton->size(), 1u);
}

// After the finish the back key still pauses, above the completed dialog, which Resume leaves.
TEST_F(RacingScenes, TheBackKeyPausesAFinishedRaceAboveItsCompletedDialog) {
  start();
  open(plain().scene);
  finish();
  rt->advance(3000);
  const auto completed = racing().completedDialog();
  ASSERT_TRUE(completed);
  backKey();
  ASSERT_TRUE(racing().pauseDialog());
  EXPECT_EQ(racing().view()->children().back(), racing().pauseDialog());
  pressPause(true);
  EXPECT_FALSE(racing().pauseDialog());
  EXPECT_EQ(racing().completedDialog(), completed);
  EXPECT_EQ(completed->parent(), racing().view());
}

// The completed dialog's routes: next to the scene itself, home to the home scene, each by the
// advertising transition when an interstitial is due.
TEST_F(RacingScenes, TheCompletedDialogsButtonsFollowTheTransitionRoute) {
  struct Case {
    size_t button;  // 0 home, 1 next
    bool ads;
    const char* previous;  // the scene the last change left
  };
  const std::vector<Case> cases{{0, false, "Scenes.Games.scene-monster-racing"},
                                {0, true, Director::kPlainTransition},
                                {1, false, Director::kPlainTransition},
                                {1, true, Director::kPlainTransition}};
  const auto& game = R::raceGames()[3];
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.button ? "next" : "home") + (c.ads ? " with an interstitial due" : ""));
    start();
    standIn().setTestInterstitials(c.ads);
    open(game.scene);
    finish();
    const auto before = scenes().currentScene();
    pressCompleted(c.button);
    rt->step();
    EXPECT_EQ(scenes().overlayName(), c.ads ? Director::kAdsTransition : "");
    const std::string target = c.button ? game.scene : "Scenes.landing";
    ASSERT_TRUE(reachedAnew(target, before));
    EXPECT_EQ(G().Director->previousScene, c.previous);
    if (c.button) {
      EXPECT_EQ(racing().carIndex(), 2);
    }
  }
}

TEST_F(RacingScenes, EachGamePlaysItsMusicAndPutsTheThemesBack) {
  start();
  auto& sounds = *G().sound_controls;
  for (const auto& game : R::raceGames()) {
    SCOPED_TRACE(game.scene);
    open(game.scene);
    EXPECT_EQ(sounds.musicPath(), game.music);
    home();
    EXPECT_EQ(sounds.musicPath(), "Assets/Cars/sounds/music.mp3");
  }
}

// With `music` off the scene pauses the music when built and when left, and starts none.
TEST_F(RacingScenes, MusicOffPausesTheMusicAndStartsNone) {
  start();
  auto& audio = rt->service<engine::Audio>();
  G().music = "off";
  const size_t before = musicPlays();
  open(plain().scene);
  EXPECT_TRUE(audio.isChannelPaused(kMusic)) << "paused at create";
  audio.resume(kMusic);
  home();
  EXPECT_TRUE(audio.isChannelPaused(kMusic)) << "paused at exit";
  EXPECT_EQ(musicPlays(), before) << "no music started";
}

TEST_F(RacingScenes, ScreenshotBothDialogsOverARace) {
  start(true);
  open(plain().scene);
  rt->advance(1500);
  tap(racing().backButton());
  rt->advance(1200);
  shot("racing-scene-pause-dialog");
  pressPause(true);
  finish();
  rt->advance(3500);
  shot("racing-scene-completed-dialog");
}

// A resource area without the racing content: every stage refuses its level, and the scene
// slides home as soon as it is entered, storing nothing.
class RacingRefused : public racingscenetest::RacingFixture<hometest::HomeTest> {};

TEST_F(RacingRefused, ARefusedLevelSlidesHomeAndStoresNothing) {
  start();
  for (const auto& game : R::raceGames()) {
    SCOPED_TRACE(game.scene);
    G().Director->animateBottomTo(game.scene);
    ASSERT_TRUE(runUntil([&] { return scene() == game.scene; }, 50));
    EXPECT_FALSE(racing().race());
    EXPECT_FALSE(input().multitouch());
    ASSERT_TRUE(runUntil([&] { return scene() == "Scenes.landing"; }, 100));
    settle();
    EXPECT_EQ(G().Director->previousScene, game.scene);
    EXPECT_EQ(stored(game.carKey), "missing");
    EXPECT_EQ(stored(game.levelKey), "missing");
  }
}

}  // namespace
