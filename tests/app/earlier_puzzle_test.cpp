// The earlier puzzle scenes end to end by injected input: a kind 3 document is laid out by the
// authoring scene, a piece is dragged to a new start point and the arrangement saved into the
// documents copy of the puzzle database; the earlier play scene then builds that record, settles
// and returns pieces, snaps them, and runs its celebration on its timeline; the back key leads to
// the puzzle menu. Screenshots of each state go to the test output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Classes/Util/Overlay.h"
#include "Scenes/Puzzle/main-menu.h"
#include "Scenes/Puzzle/old/scene-puzzle-pieces-clone.h"
#include "Scenes/Puzzle/old/scene-puzzle-pieces_bkp.h"
#include "Scenes/Puzzle/scene-puzzle-pieces.h"
#include "app/fixtures/earlier_puzzle_fixture.h"
#include "engine/files/json_text.h"

namespace {

namespace fs = std::filesystem;
namespace bkp = Scenes::Puzzle::old::scene_puzzle_pieces_bkp;
namespace clone = Scenes::Puzzle::old::scene_puzzle_pieces_clone;
using earliertest::kId;
using Scenes::Puzzle::main_menu::kName;
constexpr const char* kPlay = Scenes::Puzzle::scene_puzzle_pieces::kName;

class EarlierPuzzle : public earliertest::EarlierPuzzleTest {
 protected:
  void start() {
    startApp();
    hometest::RecordingScene::registerAs(scenes(), {kName, kPlay}, visits);
  }

  // The authoring scene on the fixture document, saved once with piece "2" moved by (40, 30).
  void author() {
    setDocument(earliertest::kind3Document());
    go(bkp::kName, {{"selected_object", "car"}, {"selected_object_index", 3}});
    rt->advance(bkp::kOpeningMs + bkp::kFlightMs + 100);
    auto& s = current<bkp::AuthoringScene>();
    const auto two = s.pieces().at(1);
    drag(two->x() + 40, two->y() + 30, 40, 30);
    input().tap(10, 10);
    rt->step();
  }

  clone::EarlierPlayScene& play() { return current<clone::EarlierPlayScene>(); }
  clone::EarlierPiecePtr piece(size_t i) { return play().pieces().at(i); }
  // A piece's centre on the screen.
  engine::Point onScreen(const clone::EarlierPiece& p) { return {play().designOffset() + p.x(), p.y()}; }
  void openPlay(const std::string& level) {
    if (scene() == clone::kName) go(kName);  // a scene is built anew only when entered anew
    G().dificulty = level;
    go(clone::kName, {{"selected_object", kId}, {"selected_object_index", 1}});
    rt->advance(clone::kOpeningMs + clone::kFlightMs + 100);
  }
  // Moves piece i's finger so the piece ends (dx, dy) from its home, then lifts.
  void dropNearHome(size_t i, float dx, float dy) {
    auto p = piece(i);
    const auto at = onScreen(*p);
    drag(at.x, at.y, p->tx + dx - p->x(), p->ty + dy - p->y());
  }
  // Snaps every piece; the completion's t = 0 is the frame of the last snap.
  void solve() {
    for (size_t i = 0; i < play().pieces().size(); ++i) {
      auto p = piece(i);
      const auto at = onScreen(*p);
      input().touchBegin(0, at.x, at.y);
      rt->step();
      input().touchMove(0, at.x + p->tx - p->x(), at.y + p->ty - p->y());
      rt->step();
      completedAt = rt->now();
      input().touchEnd(0, at.x + p->tx - p->x(), at.y + p->ty - p->y());
      rt->step();
    }
  }
  void at(double ms) { rt->advance(completedAt + ms - rt->now()); }
  double completedAt = 0;
  hometest::EnteredLog visits = std::make_shared<std::vector<hometest::Entered>>();
};

TEST_F(EarlierPuzzle, AuthoredRecordIsStoredInTheDocumentsCopyAndPlayed) {
  start();
  author();
  shot("earlier-authoring-after-drag");
  EXPECT_EQ(current<bkp::AuthoringScene>().currentId(), kId) << "the first puzzle of the list, whatever was asked";
  ASSERT_TRUE(fs::exists(documentsCopy()));
  const auto stored = engine::decodeJson(storedRecord(kId));
  ASSERT_TRUE(stored);
  const engine::Record want = engine::decodeJson(R"({
    "shadow": {"source": "Assets/Cars/images/tricycle/shadow.png", "x": 240, "y": 160},
    "pieces": [
      {"source": "Assets/Cars/images/tricycle/1.png", "tx": 200, "ty": 130, "x": 60, "y": 230},
      {"source": "Assets/Cars/images/tricycle/2.png", "tx": 280, "ty": 190, "x": 460, "y": 100}]})")
                                .value();
  EXPECT_TRUE(earliertest::sameRecord(*stored, want));
  EXPECT_EQ(apptest::readFile(res / "Assets/Cars/data.db"), apptest::readFile(hometest::builtResources() / "Assets/Cars/data.db"))
      << "the shipped file is never written";

  openPlay("easy");
  auto& s = play();
  ASSERT_TRUE(s.record());
  ASSERT_EQ(s.pieces().size(), 2u);
  EXPECT_FLOAT_EQ(s.designOffset(), (rt->content().visibleWidth() - 480) / 2);
  EXPECT_FLOAT_EQ(piece(1)->x(), 460);
  EXPECT_FLOAT_EQ(piece(1)->y(), 100);
  EXPECT_TRUE(piece(0)->shadow->isVisible());
  shot("earlier-play-easy");

  // Released 14 from the start in both axes: back on it, silently; at 15: "wrong" and a spring.
  const int wrongBefore = played("wrong");
  {
    const auto p = piece(0);
    const auto from = onScreen(*p);
    drag(from.x, from.y, 14, 14);
    EXPECT_FLOAT_EQ(p->x(), p->start_x);
    EXPECT_FLOAT_EQ(p->y(), p->start_y);
    EXPECT_EQ(played("wrong"), wrongBefore);
    drag(from.x, from.y, 15, 15);
    EXPECT_EQ(played("wrong"), wrongBefore + 1);
    EXPECT_NE(p->x(), p->start_x) << "springing back";
    rt->advance(clone::kReturnMs + 50);
    EXPECT_FLOAT_EQ(p->x(), p->start_x);
  }

  solve();
  EXPECT_TRUE(s.finished());
  EXPECT_EQ(s.remaining(), 0);
  EXPECT_EQ(played("wood-click"), 2);
  EXPECT_TRUE(s.blocked());

  // Until 5900 ms neither touches nor the back key do anything.
  at(100);
  input().tap(s.backButton()->contentBounds().xMin + 5, s.backButton()->contentBounds().yMin + 5);
  backKey();
  auto cheers = [this] { return played("great") + played("welldone"); };
  at(clone::kCheerMs - 34);
  EXPECT_EQ(cheers(), 0);
  at(clone::kCheerMs + 34);
  EXPECT_EQ(cheers(), 1) << "the cheer";
  at(clone::kBalloonsMs - 34);
  const size_t viewBefore = s.view()->children().size();
  at(clone::kBalloonsMs + 34);
  EXPECT_GT(s.view()->children().size(), viewBefore) << "the balloons' group";
  shot("earlier-play-celebration");
  at(3000);
  EXPECT_EQ(played("aplauz-2sec"), 1) << "the applause after the cheer";
  at(clone::kNameMs - 34);
  EXPECT_TRUE(s.blocked());
  EXPECT_EQ(scene(), clone::kName);
  EXPECT_FALSE(s.caption());
  at(clone::kNameMs + 34);
  EXPECT_FALSE(s.blocked());
  ASSERT_TRUE(s.caption()) << "the caption comes with the first saying";
  at(clone::kNameMs + clone::kNameDelayMs + 34);
  EXPECT_EQ(played(kId), 1);
  at(clone::kFinishMs - 34);
  EXPECT_FALSE(s.nextArrow());
  at(clone::kFinishMs + 34);
  ASSERT_TRUE(s.nextArrow());
  ASSERT_TRUE(s.pointingTip());
  EXPECT_FLOAT_EQ(s.nextArrow()->x(), rt->content().visibleWidth() - 46);
  at(clone::kFinishMs + 600);
  EXPECT_FLOAT_EQ(s.nextArrow()->alpha(), 1);

  // A tap on the picture says the name again; a second one within 1500 ms does not.
  tap(piece(0));
  at(clone::kFinishMs + 600 + clone::kNameDelayMs + 100);
  EXPECT_EQ(played(kId), 2);
  tap(piece(1));
  rt->advance(clone::kNameDelayMs + 100);
  EXPECT_EQ(played(kId), 2);
  shot("earlier-play-finished");

  EXPECT_TRUE(visits->empty()) << "nothing left the scene until now";
  backKey();
  settle();
  ASSERT_EQ(scene(), kName);
  ASSERT_EQ(visits->size(), 1u);
  EXPECT_EQ(visits->back().params.value("bobject_index", 0), 1);
}

TEST_F(EarlierPuzzle, SnapDistancesAndHardCanvasesRedrawnOnResume) {
  start();
  author();
  const struct {
    const char* level;
    float snaps, stays;
  } cases[] = {{"easy", 9, 10}, {"hard", 4, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    openPlay(c.level);
    EXPECT_EQ(play().hard(), std::string(c.level) == "hard");
    dropNearHome(0, c.stays, -c.stays);
    EXPECT_FALSE(piece(0)->placed);
    dropNearHome(1, c.snaps, -c.snaps);
    EXPECT_TRUE(piece(1)->placed);
    EXPECT_FLOAT_EQ(piece(1)->x(), piece(1)->tx);
    EXPECT_EQ(play().remaining(), 1);
  }
  // Hard: each piece carries a wood canvas, drawn anew when the app comes back.
  auto& s = play();
  ASSERT_TRUE(piece(0)->texture);
  ASSERT_TRUE(s.silhouette());
  shot("earlier-play-hard");
  const auto before = piece(0)->texture;
  const auto silhouetteBefore = s.silhouette();
  input().suspend();
  rt->step();
  input().resume();
  rt->step();
  ASSERT_TRUE(piece(0)->texture);
  EXPECT_NE(piece(0)->texture, before);
  EXPECT_EQ(piece(0)->texture->parent().get(), piece(0).get());
  EXPECT_NE(s.silhouette(), silhouetteBefore);
}

TEST_F(EarlierPuzzle, WithoutARecordOnlyTheBackdropAndTheBackButtonShow) {
  start();
  // The shipped database holds no rows; an unlisted id plays the first listed one.
  for (const engine::Record& params : {engine::Record{{"selected_object", kId}, {"selected_object_index", 1}},
                                       engine::Record{{"selected_object", "../../x"}, {"selected_object_index", 7}},
                                       engine::Record::object()}) {
    SCOPED_TRACE(params.dump());
    go(clone::kName, params);
    auto& s = play();
    EXPECT_EQ(s.currentId(), kId);
    EXPECT_EQ(s.currentIndex(), 1);
    EXPECT_FALSE(s.record());
    EXPECT_EQ(s.view()->children().size(), 2u);
    rt->advance(2000);
    tap(s.backButton());
    settle();
    EXPECT_EQ(scene(), kName);
  }
  EXPECT_FALSE(fs::exists(documentsCopy())) << "reading made no copy";
}

TEST_F(EarlierPuzzle, NextArrowLeadsToTheLivePlaySceneWithTheNextPuzzle) {
  start();
  author();
  openPlay("easy");
  solve();
  at(clone::kFinishMs + 600);
  ASSERT_TRUE(play().nextArrow());
  tap(play().nextArrow());
  settle();
  ASSERT_EQ(scene(), kPlay);
  const auto& p = visits->back().params;
  EXPECT_EQ(p.value("action", ""), "next_scene");
  EXPECT_EQ(p.value("object_name", ""), kId);
  EXPECT_EQ(p.value("object_index", 0), 1);
  EXPECT_EQ(p.value("selected_object", ""), "airplane");
  EXPECT_EQ(p.value("selected_object_index", 0), 2);
}

TEST_F(EarlierPuzzle, TimedStepsDoNothingOnceTheSceneIsLeft) {
  start();
  author();
  openPlay("easy");
  solve();
  at(clone::kNameMs + 34);  // the name is being said: the music is lowered
  const int namesBefore = played(kId);
  // Leave at once (as a slide from elsewhere would), then let every step fall due.
  scenes().gotoScene(kName);
  rt->step();
  rt->step();
  at(clone::kFinishMs + 3000);
  EXPECT_EQ(played(kId), namesBefore) << "the delayed recording stays unsaid";
  EXPECT_EQ(scene(), kName);
  EXPECT_TRUE(Classes::Util::Overlay::global_overlays().empty());
}

}  // namespace
