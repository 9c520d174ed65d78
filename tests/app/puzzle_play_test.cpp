// The picture puzzle's play scene on the real resources: the parameters it trusts, the board it
// builds, the celebration's timeline behind its input blockers, where next, the back button and
// the back key lead, and the shared praise (cheer, then applause).
#include "Scenes/Puzzle/scene-puzzle-pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Puzzle/PuzzleBoard.h"
#include "Classes/Puzzle/board.h"
#include "Classes/Puzzle/puzzle_list.h"
#include "Classes/Util/Director.h"
#include "Classes/Util/Overlay.h"
#include "Scenes/Puzzle/play_cheer.h"
#include "app/fixtures/puzzle_fixture.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "common/comp_sound-control.h"
#include "engine/native/ads.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/tween.h"

namespace {

namespace fs = std::filesystem;
using Scenes::Puzzle::scene_puzzle_pieces::kMenu;
using Scenes::Puzzle::scene_puzzle_pieces::kName;
using PlayScene = Scenes::Puzzle::scene_puzzle_pieces::PuzzlePiecesScene;
// The cheer and the applause that follows it play on this channel. Applause without a cheer does
// not, as the praise test at the end shows.
constexpr int kSequence = common::comp_sound_control::kSequenceChannel;

class PuzzlePlay : public puzzletest::PuzzleTest {
 protected:
  void start() {
    startApp();
    hometest::RecordingScene::registerAs(scenes(), {kMenu}, menuLog);
  }
  // Opens the play scene from the menu (built anew each time).
  void enter(engine::Record params) {
    // From any other scene, the play scene included, this goes by way of the menu, so a loop over
    // cases gets a new play scene and board each time. Already at the menu, it goes straight on.
    if (scene() != kMenu) {
      G().Director->animateBottomTo(kMenu);
      settle();
    }
    // Cleared only after the menu has been reached, so that the log holds just the visits that
    // follow from the play scene.
    menuVisits.clear();
    G().Director->animateBottomTo(kName, std::move(params));
    settle();
    // A failed assertion in a helper returns from the helper only; the test itself goes on.
    ASSERT_EQ(scene(), kName);
  }
  void enter(const std::string& id, int index) { enter({{"selected_object", id}, {"selected_object_index", index}}); }
  // The puzzle menu is a stand-in that notes what it was entered with.
  hometest::EnteredLog menuLog = std::make_shared<std::vector<hometest::Entered>>();
  // Bound to the vector behind menuLog, so it has to be declared after it: members are initialised
  // in that order. Pointing menuLog at another vector would leave this on the old one.
  std::vector<hometest::Entered>& menuVisits = *menuLog;
  PlayScene& play() { return current<PlayScene>(); }
  // Looks the current scene up on each call. Ask again after a scene change instead of keeping the
  // reference.
  const Classes::Puzzle::PuzzleBoardPtr& board() { return play().board(); }

  // The board reports the last piece placed; at() counts from this moment.
  void complete() {
    ASSERT_TRUE(board()) << "no board for " << play().currentId();
    // Taken before the event goes out, since the event starts the timeline.
    completedAt = rt->now();
    // The event alone is enough for the scene; the pieces stay where they are.
    board()->dispatchEvent(engine::Record{{"name", Classes::Puzzle::kPuzzleComplete}});
  }
  // Runs the clock on to ms after completion.
  void at(double ms) { rt->advance(completedAt + ms - rt->now()); }
  double completedAt = 0;

  // How often the vehicle's name recording was heard.
  int namesHeard(const std::string& id) {
    // Matches the file's stem and its folder, so a sound of the same name outside the current
    // language's folder is not counted.
    int n = 0;
    for (const auto& e : probe().plays())
      if (fs::path(e.path).stem() == id && fs::path(e.path).parent_path().filename() == G().language) ++n;
    return n;
  }
  void tapPicture() { tap(board()->picture()); }
  engine::Ads& standIn() { return rt->service<engine::Ads>(); }
};

TEST_F(PuzzlePlay, BuildsBackdropBoardAndBackButtonForTheListedVehicle) {
  start();
  enter("canoe", 50);
  auto& s = play();
  EXPECT_EQ(s.currentId(), "canoe");
  EXPECT_EQ(s.currentIndex(), 50);
  ASSERT_TRUE(s.board());
  EXPECT_EQ(s.board()->id(), "canoe");
  EXPECT_FALSE(s.board()->boardColor()) << "easy by default";
  const auto& view = s.view()->children();
  // Exactly three children also means that neither the next button nor the tip is in the view yet.
  ASSERT_EQ(view.size(), 3u);
  EXPECT_EQ(view[1], s.board());
  EXPECT_EQ(view[2], s.backButton());
  const float H = rt->content().visibleHeight();
  EXPECT_FLOAT_EQ(s.backButton()->x(), 10);
  EXPECT_FLOAT_EQ(s.backButton()->y(), H - s.backButton()->height() - 5);
  // Without this, the line above would also hold for a button whose picture has no height.
  EXPECT_GT(s.backButton()->height(), 0);
  auto& physics = rt->service<engine::PhysicsWorld>();
  EXPECT_TRUE(physics.isStarted());
  EXPECT_EQ(physics.gravity().x, 0);
  // The world runs, but without gravity in either direction.
  EXPECT_EQ(physics.gravity().y, 0);
  EXPECT_EQ(G().backbutton->size(), 1u) << "only this scene's handler";
  EXPECT_EQ(s.nextButton(), nullptr);
  EXPECT_EQ(s.pointingTip(), nullptr);
}

TEST_F(PuzzlePlay, DifficultyPicksTheBoard) {
  start();
  // "hard" comes first so that the two after it show the colour going away again: each enter()
  // builds a board for the difficulty set just before.
  for (const std::string d : {"hard", "easy", "medium"}) {
    SCOPED_TRACE(d);
    G().dificulty = d;
    enter("canoe", 50);
    ASSERT_TRUE(board());
    EXPECT_EQ(board()->boardColor().has_value(), d == "hard");
  }
}

TEST_F(PuzzlePlay, AnIdTheThemeDoesNotListPlaysTheFirstPuzzle) {
  start();
  // In turn: an id shaped like a path, a plain unknown id, an id that is not a string, and no id
  // at all.
  const std::vector<engine::Record> asked{
      {{"selected_object", "../../etc/passwd"}, {"selected_object_index", 7}},
      {{"selected_object", "spaceship"}, {"selected_object_index", 7}},
      {{"selected_object", 12}, {"selected_object_index", 7}},
      {{"selected_object_index", 7}},
  };
  for (const auto& params : asked) {
    SCOPED_TRACE(params.dump());
    enter(params);
    EXPECT_EQ(play().currentId(), "tricycle");
    // The index 7 that came with the id is dropped too, so that id and index still name the same
    // entry.
    EXPECT_EQ(play().currentIndex(), 1);
    ASSERT_TRUE(board());
    EXPECT_EQ(board()->id(), "tricycle");
  }
}

// Most checks come in pairs just before and just after a moment of the timeline, in ms after
// completion: the cheer at 400, the balloons at 1400, the name and its caption at 6000, the end of
// the blocking at 8000.
TEST_F(PuzzlePlay, CelebrationTimeline) {
  start();
  enter("canoe", 50);
  auto& s = play();
  probe().clear();
  // Counted beforehand so that the test depends only on what the celebration adds, and can check
  // at the end that all of it is gone.
  const size_t waitsBefore = Classes::Util::Overlay::global_overlays().size();
  complete();
  EXPECT_TRUE(G().backbutton->isLocked());
  EXPECT_EQ(Classes::Util::Overlay::global_overlays().size(), waitsBefore + 7) << "seven blocked waits";
  EXPECT_TRUE(board()->picture()->isVisible()) << "the solution is shown";

  // Blocked from the start: a tap on the picture says nothing.
  at(300);
  tapPicture();
  EXPECT_EQ(probe().playsOn(kSequence).size(), 0u);
  // 390 and 420 enclose the cheer's start at 400.
  at(390);
  EXPECT_EQ(probe().playsOn(kSequence).size(), 0u);
  at(420);
  // The cheer, then the applause, on the sequence channel.
  ASSERT_EQ(probe().playsOn(kSequence).size(), 1u);
  const std::string cheer = probe().playsOn(kSequence)[0].path;
  // The file lies in English/cheer, so its folder is checked first and then the folder above.
  EXPECT_EQ(fs::path(cheer).parent_path().filename(), "cheer");
  EXPECT_EQ(fs::path(cheer).parent_path().parent_path().filename(), "English");
  EXPECT_EQ(s.balloons(), nullptr);

  at(1390);
  EXPECT_EQ(s.balloons(), nullptr);
  at(1700);
  ASSERT_TRUE(s.balloons());
  EXPECT_EQ(s.balloons()->parent(), scenes().stageLayer()) << "above the scene, outside its view";
  EXPECT_EQ(s.balloons()->numChildren(), 20u);

  // Still blocked half-way.
  at(5000);
  {
    const auto seq = probe().playsOn(kSequence);
    ASSERT_EQ(seq.size(), 2u);
    // Second on the same channel, so the order of cheer and applause is pinned as well.
    EXPECT_EQ(fs::path(seq[1].path).filename(), "aplauz-2sec.mp3") << "after the cheer";
  }
  tapPicture();
  EXPECT_EQ(namesHeard("canoe"), 0);
  EXPECT_EQ(board()->caption(), nullptr);
  at(5990);
  EXPECT_EQ(board()->caption(), nullptr);
  at(6700);
  EXPECT_TRUE(board()->caption()) << "said at 6000";
  EXPECT_EQ(namesHeard("canoe"), 1);

  at(7980);
  // The last tap under the blockers, 20 ms before they go. The name count after 8000 shows that it
  // was not kept for later.
  tapPicture();
  EXPECT_EQ(s.nextButton(), nullptr);
  EXPECT_EQ(s.pointingTip(), nullptr);
  EXPECT_FALSE(s.answersTaps());
  EXPECT_TRUE(G().backbutton->isLocked());
  // Taken right before the buttons come in, so that pops heard earlier in the celebration do not
  // count.
  const int pops = played("bubble-pop");
  at(8050);
  EXPECT_FALSE(G().backbutton->isLocked());
  EXPECT_TRUE(s.answersTaps());
  ASSERT_TRUE(s.nextButton());
  ASSERT_TRUE(s.pointingTip());
  EXPECT_EQ(played("bubble-pop"), pops + 1);
  EXPECT_EQ(Classes::Util::Overlay::global_overlays().size(), waitsBefore);
  EXPECT_EQ(namesHeard("canoe"), 1) << "the tap at 7980 was swallowed";

  // The next button comes in at the right edge, centred; the tip above the middle.
  const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
  // Late enough for the next button's entrance to be over: full opacity, full size, final place.
  at(9100);
  const auto& next = s.nextButton();
  EXPECT_FLOAT_EQ(next->alpha(), 1);
  EXPECT_FLOAT_EQ(next->xScale(), 1);
  EXPECT_NEAR(next->x(), W - next->width() - 20, 0.01);
  EXPECT_NEAR(next->y(), (H - next->height()) / 2, 0.01);
  const auto& tip = s.pointingTip();
  EXPECT_FLOAT_EQ(tip->width(), 95);
  EXPECT_FLOAT_EQ(tip->height(), 46);
  EXPECT_EQ(s.view()->children().back(), tip);

  // Afterwards each lift on the picture repeats the name (the caption stays the one made).
  const auto caption = board()->caption();
  tapPicture();
  // Time for the name to be heard before it is counted and before the next tap.
  rt->advance(1600);
  EXPECT_EQ(namesHeard("canoe"), 2);
  tapPicture();
  rt->advance(1600);
  EXPECT_EQ(namesHeard("canoe"), 3);
  EXPECT_EQ(board()->caption(), caption);

  // 5000 ms after it came the tip has faded out where it started, and stays.
  at(13100);
  EXPECT_FLOAT_EQ(tip->alpha(), 0);
  EXPECT_NEAR(tip->x(), (W - 95) * 0.35f, 0.01);
  EXPECT_NEAR(tip->y(), H / 2 - 56 + 23, 0.01);
  // It has only become transparent; the object is still in place.
  EXPECT_FALSE(tip->isRemoved());
  EXPECT_EQ(scene(), kName);
}

TEST_F(PuzzlePlay, NextGoesToTheFollowingEntryAndWrapsAtTheEnd) {
  struct Case {
    std::vector<std::string> won;
    int index;
    int nextIndex;
    std::string nextId;
  };
  // With none won the list ends at 60, so 60 wraps to 1. With two won it ends at 62: 60 leads on
  // to 61, the first won puzzle, and 62 wraps.
  const std::vector<Case> cases{
      {{}, 60, 1, "tricycle"},
      {{"airplane_v2", "ambulance_v2"}, 60, 61, "airplane_v2"},
      {{"airplane_v2", "ambulance_v2"}, 62, 1, "tricycle"},
      {{}, 1, 2, "doubledecker"},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " with " + std::to_string(c.won.size()) + " won");
    // Saved before puzzle_list() is read, because the won puzzles are part of that list. An empty
    // list takes back what the case before had won.
    savePref("spin_puzzles", c.won);
    const auto list = Classes::Puzzle::puzzle_list();
    enter(list[static_cast<size_t>(c.index - 1)], c.index);
    complete();
    // Past 8000, when the next button appears, and past its entrance as well.
    rt->advance(9100);
    tap(play().nextButton());
    rt->advance(200);
    EXPECT_EQ(scene(), Classes::Util::Director::kPlainTransition);
    rt->advance(1000);
    ASSERT_EQ(scene(), kName);
    EXPECT_EQ(play().currentIndex(), c.nextIndex);
    EXPECT_EQ(play().currentId(), c.nextId);
    // A scene kept from before would still be marked completed.
    EXPECT_FALSE(play().completed()) << "built anew";
    ASSERT_TRUE(board());
    EXPECT_EQ(board()->id(), c.nextId);
  }
}

// Two separate guards are tried: the lock on the back key and the blockers over the back button.
TEST_F(PuzzlePlay, BackKeyIsDeadDuringTheCelebrationThenSlidesDownToTheMenu) {
  start();
  enter("canoe", 50);
  complete();
  rt->advance(3000);
  backKey();
  tap(play().backButton());  // behind the blockers
  rt->advance(600);
  EXPECT_EQ(scene(), kName);
  EXPECT_TRUE(menuVisits.empty());
  // The locked key is swallowed whole; it does not fall through to quitting the app.
  EXPECT_FALSE(rt->quitRequested());
  // 3000 + 600 + 5100 = 8700 ms after completion, so the lock has been lifted.
  rt->advance(5100);
  // Even with an interstitial due, the back key never takes the advertising transition.
  standIn().setTestInterstitials(true);
  G().ads->loadInterstitial();
  // Makes sure the case is a real one: with no interstitial due, the check on the overlay below
  // would prove nothing.
  ASSERT_TRUE(Classes::Util::Director::interstitialDue());
  backKey();
  rt->advance(200);
  EXPECT_EQ(scenes().overlayName(), "");
  ASSERT_TRUE(scenes().scene(kMenu));
  // Read 200 ms into the slide, while the menu is still on its way; its sign tells the direction.
  EXPECT_LT(scenes().scene(kMenu)->view()->y(), 0) << "comes in from above";
  rt->advance(400);
  ASSERT_EQ(menuVisits.size(), 1u);
  // The menu gets the position played, 50, from which it works out the page to open on.
  EXPECT_EQ(menuVisits[0].params, (engine::Record{{"bobject_index", 50}}));
}

TEST_F(PuzzlePlay, BackButtonSlidesUpOrPassesThroughTheAdvertisingTransition) {
  start();
  enter("canoe", 50);
  tap(play().backButton());
  rt->advance(200);
  ASSERT_TRUE(scenes().scene(kMenu));
  // The opposite sign to the back key's slide: the button brings the menu in from below.
  EXPECT_GT(scenes().scene(kMenu)->view()->y(), 0) << "comes in from below";
  rt->advance(400);
  ASSERT_EQ(menuVisits.size(), 1u);
  EXPECT_EQ(menuVisits[0].params, (engine::Record{{"bobject_index", 50}}));

  // Entering asks for an interstitial, which the stand-in then has.
  standIn().setTestInterstitials(true);
  enter("tricycle", 1);
  ASSERT_TRUE(Classes::Util::Director::interstitialDue());
  tap(play().backButton());
  rt->step();
  EXPECT_EQ(scenes().overlayName(), Classes::Util::Director::kAdsTransition);
  rt->advance(3000);
  ASSERT_TRUE(standIn().isShowing());
  EXPECT_TRUE(menuVisits.empty()) << "nothing moves on under the interstitial";
  standIn().closeInterstitial();
  rt->advance(1000);
  ASSERT_EQ(menuVisits.size(), 1u);
  // On this route the parameters pass through the transition scene, so next_scene arrives along
  // with the index.
  EXPECT_EQ(menuVisits[0].params, (engine::Record{{"bobject_index", 1}, {"next_scene", kMenu}}));
}

TEST_F(PuzzlePlay, TheNextPuzzlesPreviewIsNotSpentUnderTheInterstitial) {
  start();
  standIn().setTestInterstitials(true);
  enter("tricycle", 1);  // entering asks for an interstitial
  ASSERT_TRUE(Classes::Util::Director::interstitialDue());
  complete();
  rt->advance(9100);
  tap(play().nextButton());
  // Steps until the interstitial shows, at most 300 times, so a missing one ends in the assertion
  // below and not in an endless loop.
  for (int i = 0; i < 300 && !standIn().isShowing(); ++i) rt->step();
  ASSERT_TRUE(standIn().isShowing());
  rt->advance(5000);  // a while looking at the advertisement
  standIn().closeInterstitial();
  const auto next = Classes::Puzzle::puzzle_list()[1];
  // Stops at the first step on which the new board is there, while its opening has hardly begun.
  // The order of the tests matters: board() may only be asked once the play scene is current.
  for (int i = 0; i < 300 && !(scene() == kName && board() && board()->id() == next); ++i) rt->step();
  ASSERT_EQ(scene(), kName);
  ASSERT_TRUE(board());
  ASSERT_EQ(board()->id(), next);
  EXPECT_TRUE(board()->picture()->isVisible()) << "the whole picture is still to be seen";
  // The opening is counted from here; 100 ms more lets it end.
  rt->advance(Classes::Puzzle::Board::kOpeningMs + 100);
  EXPECT_FALSE(board()->picture()->isVisible()) << "then it breaks apart";
}

TEST_F(PuzzlePlay, LeavingCleansAndAWaitThatOutlivesTheSceneTouchesNothing) {
  start();
  enter("canoe", 50);
  complete();
  // A weak pointer, so that the test does not itself keep the scene alive.
  std::weak_ptr<engine::Scene> weak = scenes().currentScene();
  // Something else moves the app on mid-celebration; the next scene frees this one.
  G().Director->jumpToScene(kMenu);
  rt->step();
  EXPECT_EQ(engine::transition().activeCount(), 0u) << "its tweens were cancelled when it was left";
  rt->step();
  EXPECT_TRUE(weak.expired()) << "freed";
  // Beyond 8000, so the last wait has run out although its scene is gone.
  rt->advance(8100);
  EXPECT_FALSE(G().backbutton->isLocked()) << "the lock it set is still lifted";
  EXPECT_EQ(namesHeard("canoe"), 0);
  EXPECT_EQ(scenes().stageLayer()->numChildren(), 0u) << "no balloons, no blockers left";
}

// The shared praise, by language: a shipped cheer, a downloaded one, none at all.
TEST_F(PuzzlePlay, CheerThenApplauseAndApplauseAloneWithoutACheerList) {
  // Three cases: English ships its cheers in the resources, Danish has them in the temporary area,
  // and Swedish has no cheer list at all.
  start();
  struct Case {
    std::string language;
    engine::Area dir;
    std::string path;
    // The folder the cheer has to come from.
    std::string cheerFrom;  // "" : no cheer
  };
  // The Danish cheers are made here: a list with one entry, "bravo", and the sound file it names.
  // With a single entry there is no choice to vary.
  apptest::writeFile(temp / "Danish/cheer/data.plist", apptest::plist({{"bravo", "1"}}));
  apptest::writeFile(temp / "Danish/cheer/bravo.mp3", apptest::wav(200));
  const std::vector<Case> cases{
      {"English", engine::Area::Resources, "Assets/Cars/sounds/Speech/English/", (res / "Assets/Cars/sounds/Speech/English/cheer").string()},
      {"Danish", engine::Area::Temporary, "Danish/", (temp / "Danish/cheer").string()},
      {"Swedish", engine::Area::Temporary, "Swedish/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Language, area and path describe one place together, so all three change before the praise
    // is asked for.
    G().language = c.language;
    G().lang_dir = c.dir;
    G().lang_path = c.path;
    probe().clear();
    Scenes::Puzzle::play_cheer();
    rt->advance(3000);
    const auto seq = probe().playsOn(kSequence);
    if (c.cheerFrom.empty()) {
      EXPECT_TRUE(seq.empty());
      // Looks at the plays on all channels, because the applause alone does not use the sequence
      // channel.
      ASSERT_EQ(probe().plays().size(), 1u);
      EXPECT_EQ(fs::path(probe().plays()[0].path).filename(), "aplauz-2sec.mp3");
      continue;
    }
    ASSERT_EQ(seq.size(), 2u);
    EXPECT_EQ(fs::path(seq[0].path).parent_path(), fs::path(c.cheerFrom));
    EXPECT_EQ(fs::path(seq[1].path).filename(), "aplauz-2sec.mp3");
    EXPECT_TRUE(G().sound_controls->isBound("cheer"));
  }
}

// The one test in this fixture that gets to the celebration by really solving the puzzle, not by
// sending the event.
TEST_F(PuzzlePlay, CelebrationScreenshot) {
  start();
  enter("canoe", 50);
  rt->advance(2200);  // the opening, and the pieces' flight to their start points
  // Solve it as a child would: each piece dragged onto its home.
  for (const auto& piece : std::vector<Classes::Puzzle::PuzzleEntryPtr>(board()->pieces())) {
    // Loops over a copy of the list, so the loop stays valid whatever placing a piece does to the
    // board's own.
    const auto from = board()->grabPoint(piece->name());
    const auto to = board()->dropPoint(piece->name());
    // Both points are looked up anew for each piece and have to exist before they are read.
    ASSERT_TRUE(from && to) << piece->name();
    drag(from->x, from->y, to->x, to->y);
  }
  EXPECT_TRUE(play().completed());
  // By 2400 ms the balloons, due at 1400, are in the picture.
  rt->advance(2400);
  shot("puzzle-celebration");
  // 2400 + 6600 = 9000 ms, a second after the blocking ends.
  rt->advance(6600);  // the name said, the next button and the pointing tip in
  shot("puzzle-finished");
}

}  // namespace
