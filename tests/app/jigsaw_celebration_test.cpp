// The jigsaw's celebration, from the last piece placed to the finished screen: its timeline,
// the pointing hand of the first six completions, resume in the middle of it, the spoken name
// and the silence of a language without cheers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Jigsaw/Animations.h"
#include "Classes/Util/Overlay.h"
#include "Scenes/Jigsaw/jigsaw.h"
#include "app/fixtures/jigsaw_fixture.h"
#include "common/comp_backbutton.h"
#include "common/comp_sound-control.h"

namespace {

namespace fs = std::filesystem;
namespace J = Classes::Jigsaw;
using jigsawtest::JigsawPlay;
using Scenes::Jigsaw::jigsaw::kMenu;
using Scenes::Jigsaw::jigsaw::kName;
constexpr int kSequence = common::comp_sound_control::kSequenceChannel;

// Every checkpoint is a time in ms after the last drop. at() turns it into the step rt->advance()
// needs by subtracting the current time, so the checkpoints must rise and the clock time a key
// press uses up does not shift the later ones.
TEST_F(JigsawPlay, CelebrationTimeline) {
  start("3x3");
  enter(3);
  solve();
  const double t0 = rt->now() - 600;  // solve() waits 600 ms after the last drop
  auto at = [&](double ms) { rt->advance(t0 + ms - rt->now()); };
  const auto seq = probe().playsOn(kSequence);
  ASSERT_GE(seq.size(), 1u);
  EXPECT_EQ(fs::path(seq[0].path).stem(), "great") << "the cheer first";
  EXPECT_EQ(G().backbutton->size(), 1u) << "the ignore handler in place of back_to_menu";
  at(1400);
  EXPECT_EQ(scenes().scenesLayer()->child(0), play().fx()) << "below the scene until 1500";
  at(1600);
  EXPECT_EQ(scenes().scenesLayer()->children().back(), play().fx()) << "to the front at 1500";
  EXPECT_GT(play().fx()->numChildren(), 1u) << "balloons fly";
  backKey();
  at(5900);
  EXPECT_EQ(scene(), kName) << "the back key is ignored";
  EXPECT_FALSE(play().finalImage());
  at(6100);
  ASSERT_TRUE(play().finalImage());
  // The picture is made near 6000 fully transparent while the board still stands. The board,
  // effects and pieces go only once it is opaque, so the player sees no empty gap between them.
  EXPECT_EQ(play().finalImage()->alpha(), 0);
  EXPECT_TRUE(play().board());
  at(6900);
  EXPECT_EQ(play().finalImage()->alpha(), 1);
  EXPECT_FALSE(play().board()) << "cleared once the picture shows";
  EXPECT_FALSE(play().fx());
  EXPECT_TRUE(play().pieces().empty());
  at(7400);
  EXPECT_NEAR(play().tray()->x(), rt->content().visibleWidth() - 7, 0.5) << "the tray slid out";
  EXPECT_FALSE(play().title());
  at(7600);
  ASSERT_TRUE(play().title());
  at(8100);
  EXPECT_EQ(play().title()->alpha(), 1);
  EXPECT_TRUE(J::Animations::isShaking(*play().title())) << "the title pops at 8000";
  ASSERT_TRUE(play().nextGroup());
  at(9100);
  EXPECT_TRUE(J::Animations::isShaking(*play().finalImage()->vehicle())) << "the vehicle pops at 9000";
  backKey();
  at(9800);
  EXPECT_EQ(scene(), kName) << "still ignored before 10000";
  at(10100);
  backKey();
  settle();
  EXPECT_EQ(scene(), kMenu);
}

TEST_F(JigsawPlay, HandFollowsStartCountForTheFirstSixCompletions) {
  // 0 and 1 cover one odd and one even completion, 4 and 5 the last two with a hand, 6 the first
  // without.
  for (int count : {0, 1, 4, 5, 6}) {
    SCOPED_TRACE(count);
    start("3x3");
    savePref("start_count", count);
    enter(1);
    solve();
    const double t0 = rt->now() - 600;
    rt->advance(t0 + 11600 - rt->now());
    if (count == 6) {
      EXPECT_FALSE(play().hand());
      EXPECT_EQ(pref("start_count"), engine::Record(6)) << "saved up to 6 and no further";
      continue;
    }
    ASSERT_TRUE(play().hand());
    EXPECT_EQ(pref("start_count"), engine::Record(count + 1));
    // The place follows the number after the increment: a stored 0 becomes 1, odd, with the hand
    // on the title; a stored 1 becomes 2, even, with the hand in the middle of the width.
    const bool even = (count + 1) % 2 == 0;
    if (even) {
      EXPECT_EQ(play().hand()->x(), rt->content().visibleWidth() / 2);
      EXPECT_EQ(play().hand()->y(), 170 + G().yoffset);
    } else {
      EXPECT_EQ(play().hand()->x(), play().title()->x());
      EXPECT_EQ(play().hand()->y(), play().title()->y());
    }
    // Made at 11500; odd: shows after 700 ms, even: after 1500 ms.
    rt->advance(550);
    EXPECT_EQ(play().hand()->alpha(), 0);
    // The clock stands 650 ms after the hand was made. An odd hand needs 150 more to reach 800,
    // past its 700; an even one needs 950 to reach 1600, past its 1500.
    rt->advance(even ? 950 : 150);
    EXPECT_GT(play().hand()->alpha(), 0);
  }
}

TEST_F(JigsawPlay, ResumeMidCelebrationLosesTheGameAndTheStaleFxEndReachesNoOne) {
  start("3x3");
  enter(5);
  solve();
  // Weak pointers, because a shared one held here would keep the scene and its effects layer alive
  // and the expiry checks below could not pass.
  std::weak_ptr<engine::Scene> weak = scenes().currentScene();
  std::weak_ptr<J::Fx> fx = play().fx();
  rt->advance(1000);
  input().suspend();
  rt->step();
  input().resume();
  settle();
  ASSERT_EQ(visits->size(), 1u);
  EXPECT_EQ(visits->back().params, (engine::Record{{"selected_object_index", 5}}));
  rt->step();
  EXPECT_TRUE(weak.expired()) << "freed";
  EXPECT_TRUE(fx.expired()) << "the effects layer went with it";
  // The blocker outlives the scene; the layer's end, due at 9000, finds nothing.
  EXPECT_FALSE(Classes::Util::Overlay::global_overlays().empty());
  // A full 9000 ms from here passes the layer's end wherever the clock stood at the resume.
  rt->advance(9000);
  EXPECT_TRUE(Classes::Util::Overlay::global_overlays().empty());
}

TEST_F(JigsawPlay, SpokenNameKeepsTheSpinMarkAndTheOwnSoundDropsIt) {
  start();
  writeRes("Assets/Cars/sounds/Sounds/taxi.mp3", apptest::wav(100));
  writeRes("Assets/Cars/sounds/Speech/English/taxi_v2.mp3", apptest::wav(100));
  G().Director->animateBottomTo(kName, {{"selected_object_index", 1},
                                        {"selected_object_data", {{"name", "taxi_v2"}, {"x", 290}, {"y", 158}}}});
  settle();
  solve();
  const double t0 = rt->now() - 600;
  // Drops the cheer that solve() already set off, so the sequence channel lists just the spoken
  // name and the vehicle's own sound by 7600.
  probe().clear();
  rt->advance(t0 + 7600 - rt->now());
  const auto seq = probe().playsOn(kSequence);
  ASSERT_FALSE(seq.empty());
  ASSERT_EQ(seq.size(), 2u);
  EXPECT_EQ(fs::path(seq[0].path).filename(), "taxi_v2.mp3") << "the spoken name keeps _v2";
  EXPECT_EQ(fs::path(seq[1].path).parent_path().filename(), "Sounds");
  EXPECT_EQ(fs::path(seq[1].path).filename(), "taxi.mp3") << "the own sound drops it";
}

TEST_F(JigsawPlay, CompletionIsSilentWithoutACheerList) {
  // The folder goes before start(), so the app does not find a cheer in it at any point of its
  // start-up.
  fs::remove_all(res / "Assets/Cars/sounds/Speech/English/cheer");
  start();
  enter(1);
  probe().clear();
  solve();
  EXPECT_EQ(played("aplauz-2sec"), 0) << "no applause alone";
  EXPECT_TRUE(probe().playsOn(kSequence).empty());
}

}  // namespace
