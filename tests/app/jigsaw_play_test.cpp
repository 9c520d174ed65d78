// The jigsaw scene on a small resource tree of its own: the board and pieces it builds for each
// size and screen, the tray's scroll, flick and reflow, the drag with its strict tolerance and
// autosnap, the hint, the back button and key, resume, the advertising route, and the
// celebration's timeline.
#include "Scenes/Jigsaw/jigsaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Classes/Jigsaw/Animations.h"
#include "Classes/Jigsaw/lib_emitter.h"
#include "Classes/Util/Director.h"
#include "Classes/Util/Overlay.h"
#include "app/fixtures/jigsaw_fixture.h"
#include "common/comp_backbutton.h"
#include "common/comp_sound-control.h"
#include "engine/display/canvas.h"
#include "engine/native/ads.h"
#include "engine/tween/tween.h"

namespace {

namespace fs = std::filesystem;
namespace J = Classes::Jigsaw;
using Scenes::Jigsaw::jigsaw::JigsawScene;
using Scenes::Jigsaw::jigsaw::kMenu;
using Scenes::Jigsaw::jigsaw::kName;
using Scenes::Jigsaw::jigsaw::kTransition;
using jigsawtest::JigsawPlay;

// The board's measures for every size, on a wide and on a square screen.
TEST_F(JigsawPlay, LayoutTableForEverySizeOnWideAndSquareScreens) {
  const struct {
    const char* label;
    int columns, rows;
    float t, pieceW, pieceH, lscalex;
  } sizes[] = {{"3x3", 3, 3, 39, 212.33f, 169, 0.35f},
               {"4x3", 4, 3, 39, 169, 169, 0.45f},
               {"4x4", 4, 4, 32.5f, 162.5f, 130, 0.45f},
               {"5x4", 5, 4, 32.5f, 136.5f, 130, 0.5f}};
  for (const auto& [w, h] : {std::pair{640, 360}, std::pair{512, 384}}) {
    for (const auto& s : sizes) {
      SCOPED_TRACE(std::string(s.label) + " at " + std::to_string(w) + "x" + std::to_string(h));
      start(s.label, w, h);
      enter(1);
      const auto& l = play().layout();
      const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
      EXPECT_EQ(l.columns, s.columns);
      EXPECT_EQ(l.rows, s.rows);
      EXPECT_NEAR(l.t, s.t, 0.01);
      EXPECT_NEAR(l.pieceW, s.pieceW, 0.01);
      EXPECT_NEAR(l.pieceH, s.pieceH, 0.01);
      EXPECT_FLOAT_EQ(static_cast<float>(G().lscalex), s.lscalex);
      EXPECT_NEAR(G().yoffset, (H - 445) / 2, 0.01);
      EXPECT_NEAR(G().loffsetx, (W - 703) / 2, 0.01);
      EXPECT_EQ(play().pieces().size(), static_cast<size_t>(s.columns * s.rows));
      EXPECT_EQ(play().board()->x(), l.loffsetx + 10);
      // Every home lies t/2 above and left of its cell on the inner area.
      for (const auto& p : play().pieces()) {
        const auto home = onScreen(p->end_x, p->end_y);
        const float cx = std::round((home.x + l.t / 2 - (l.loffsetx + 17.5f)) / l.cellW);
        const float cy = std::round((home.y + l.t / 2 - (l.yoffset + 7.5f)) / l.cellH);
        EXPECT_NEAR(home.x + l.t / 2, l.loffsetx + 17.5f + cx * l.cellW, 0.01);
        EXPECT_NEAR(home.y + l.t / 2, l.yoffset + 7.5f + cy * l.cellH, 0.01);
        EXPECT_FLOAT_EQ(p->xScale(), s.lscalex);
      }
      EXPECT_EQ(tray().x(), W - 148);
    }
  }
}

// Pieces at their homes show the picture over the inner area as the board's frame shows it.
TEST_F(JigsawPlay, PiecesAtHomeReproduceThePicture) {
  for (const char* size : {"3x3", "5x4"}) {
    SCOPED_TRACE(size);
    start(size, 1280, 720);
    G().config.overlay = false;
    G().config.border = false;
    enter(2);
    for (const auto& p : play().pieces()) {
      play().piecesLayer()->insert(p);
      p->setScale(1, 1);
      p->setPosition(p->end_x, p->end_y);
    }
    rt->step();
    std::vector<uint8_t> px;
    int pw = 0, ph = 0;
    ASSERT_TRUE(rt->renderer()->readPixels(px, pw, ph));
    const float s = static_cast<float>(pw) / rt->content().visibleWidth();
    // The picture as the frame draws it, from a fresh flat rendering.
    const auto& l = play().layout();
    // The vehicle (the fixture's 120 × 80 block at (43, 214) of the 1024 × 768 picture) is left out.
    const float k = 535.f / 1024;
    auto onVehicle = [k](float px0, float py0) {
      return px0 > 43 * k - 2 && px0 < (43 + 120) * k + 2 && py0 > 214 * k - 2 && py0 < (214 + 80) * k + 2;
    };
    int worst = 0;
    for (float y = 12; y < 390; y += 37)
      for (float x = 12; x < 520; x += 41) {
        if (onVehicle(7.5f + x, 7.5f + y)) continue;
        const float sx = (l.loffsetx + 17.5f + x) * s, sy = (l.yoffset + 7.5f + y) * s;
        const size_t i = (static_cast<size_t>(sy) * static_cast<size_t>(pw) + static_cast<size_t>(sx)) * 4;
        // The fixture's background ramp at that picture point (256 × 192 over 535 × 405).
        const float u = (7.5f + x) / 535 * 256, v = (7.5f + y) / 405 * 192;
        worst = std::max({worst, std::abs(px[i] - static_cast<int>(u)), std::abs(px[i + 1] - static_cast<int>(v + 40))});
      }
    EXPECT_LE(worst, 6) << "a piece at home shows another part of the picture";
  }
}

TEST_F(JigsawPlay, TapTakesAPieceOutAtFullSizeAndSendsItBackWithOrWithoutAutosnap) {
  for (bool autosnap : {true, false}) {
    SCOPED_TRACE(autosnap);
    start("4x3");
    G().config.autosnap = autosnap;
    enter();
    auto p = visiblePiece();
    const auto c = centre(p);
    probe().clear();
    input().touchBegin(1, c.x, c.y);
    rt->step();
    EXPECT_EQ(p->xScale(), 1) << "full size while held";
    EXPECT_EQ(p->parent(), play().piecesLayer());
    EXPECT_NEAR(centre(p).x, c.x, 0.5) << "grown about its centre";
    EXPECT_NEAR(centre(p).y, c.y, 0.5);
    input().touchEnd(1, c.x, c.y);
    rt->step();
    EXPECT_EQ(played("piece-back"), 1);
    EXPECT_EQ(p->parent(), tray().content());
    rt->advance(600);
    EXPECT_EQ(p->x(), p->oldx);
    EXPECT_EQ(p->y(), p->oldy);
    EXPECT_FLOAT_EQ(p->xScale(), play().layout().lscalex);
    EXPECT_EQ(play().remaining(), 12);
  }
}

// The tolerance is strict on both axes; autosnap places while moving, without it only the lift.
TEST_F(JigsawPlay, ToleranceAndAutosnapTable) {
  const struct {
    bool autosnap;
    float dx, dy;
    bool placed;
  } cases[] = {{true, 24.9f, 24.9f, true}, {true, 25.1f, 0, false},  {true, 0, -25.1f, false},
               {true, -24.5f, 10, true},  {false, 24.9f, 24.9f, true}, {false, 0, 25.1f, false},
               {false, -25.1f, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.autosnap << " " << c.dx << "," << c.dy);
    start();
    G().config.autosnap = c.autosnap;
    enter();
    auto p = visiblePiece();
    probe().clear();
    // Straight to the point: one move lands there.
    const auto from = centre(p), to = homeCentre(*p);
    input().touchBegin(1, from.x, from.y);
    rt->step();
    input().touchMove(1, to.x + c.dx, to.y + c.dy);
    rt->step();
    input().touchEnd(1, to.x + c.dx, to.y + c.dy);
    rt->step();
    EXPECT_EQ(played("piece-put-right"), c.placed ? 1 : 0);
    EXPECT_EQ(played("piece-back"), c.placed ? 0 : 1);
    EXPECT_EQ(play().remaining(), c.placed ? 8 : 9);
    if (c.placed) {
      EXPECT_EQ(p->x(), p->end_x);
      EXPECT_EQ(p->y(), p->end_y);
      EXPECT_FALSE(p->hasTouchListeners()) << "placed for good";
    }
  }
}

TEST_F(JigsawPlay, AutosnapPlacesOnThePassWithoutItOnlyTheLiftCounts) {
  for (bool autosnap : {true, false}) {
    SCOPED_TRACE(autosnap);
    start();
    G().config.autosnap = autosnap;
    enter();
    auto p = visiblePiece();
    const auto from = centre(p), home = homeCentre(*p);
    // Through the home and on, 100 units past it.
    input().drag({{from.x, from.y}, {home.x, home.y}, {home.x - 100, home.y}}, 400, 1);
    rt->step();
    EXPECT_EQ(play().remaining(), autosnap ? 8 : 9);
  }
}

TEST_F(JigsawPlay, PlacedPieceBurstsFiftyStarsOnTheRectangleAroundIt) {
  start("5x4");
  enter();
  auto p = visiblePiece();
  const size_t before = play().piecesLayer()->numChildren();
  dragTo(p);
  rt->advance(150);
  const auto& layer = *play().piecesLayer();
  const float cx = p->end_x + p->canvasWidth() / 2, cy = p->end_y + p->canvasHeight() / 2;
  const float hw = 0.9f * p->canvasWidth() / 2, hh = 0.9f * p->canvasHeight() / 2;
  int stars = 0;
  for (size_t i = before; i < layer.numChildren(); ++i) {
    auto star = std::dynamic_pointer_cast<engine::Image>(layer.child(i));
    if (!star || star->path() != "Assets/jigsaw/Common/star.png") continue;
    ++stars;
    EXPECT_NEAR(star->width(), 16 * 32.5f / 50, 0.01);
    EXPECT_EQ(star->blendMode(), engine::BlendMode::Add);
  }
  EXPECT_EQ(stars, 50);
  // Started on the outline: check a fresh emit at once.
  auto emitter = J::lib_emitter::createEmitter(39, 1, 800, 1, 0.3f, std::string(J::lib_emitter::kStar), 10, 10);
  auto group = play().view()->insert(engine::Group::create());
  for (int i = 0; i < 200; ++i) emitter->emit(group, cx, cy, hw / 0.9f, hh / 0.9f);
  ASSERT_EQ(group->numChildren(), 200u);
  for (const auto& star : group->children()) {
    const float dx = std::abs(star->x() - cx), dy = std::abs(star->y() - cy);
    EXPECT_TRUE(std::abs(dx - hw) < 0.01f || std::abs(dy - hh) < 0.01f) << star->x() << "," << star->y();
    EXPECT_LE(dx, hw + 1);
    EXPECT_LE(dy, hh + 1);
  }
  rt->advance(1000);
  EXPECT_EQ(layer.numChildren(), before + 1) << "the piece joined the layer; the stars are gone after their flight";
}

TEST_F(JigsawPlay, TrayScrollsFlicksAndReflows) {
  start("5x4");
  enter();
  auto& t = tray();
  const float H = rt->content().visibleHeight();
  const float C = t.extent();
  ASSERT_GT(C, H);
  EXPECT_EQ(C, 20 * 65.f);
  EXPECT_TRUE(t.handle()->isVisible());
  // A touch on the tray between pieces (the track's strip) scrolls; slow touches do not flick.
  const float x = t.x() + 120;
  drag(x, 300, x, 200, 15);  // 250 ms
  EXPECT_NEAR(t.content()->y(), -100, 0.01);
  rt->advance(800);
  EXPECT_NEAR(t.content()->y(), -100, 0.01) << "a touch of 200 ms or more does not flick";
  EXPECT_GT(t.handle()->y(), 8);
  // 150 ms over 40 upward: 120 more.
  input().drag(x, 300, x, 260, 9 * engine::Runtime::kFrameMs);
  EXPECT_NEAR(t.content()->y(), -140, 0.01);
  rt->advance(800);
  EXPECT_NEAR(t.content()->y(), -260, 0.5);
  // A flick against the end of the list stops there.
  drag(x, 100, x, 400, 6);
  rt->advance(800);
  EXPECT_EQ(t.content()->y(), 0);

  // Reflow: a removed piece's followers move up one slot each; oldy follows.
  auto first = t.list().front();
  auto second = t.list()[1];
  t.remove_piece(1);
  rt->advance(600);
  EXPECT_EQ(second->index, 1);
  EXPECT_EQ(second->oldy, 0);
  EXPECT_EQ(second->y(), 0);
  EXPECT_EQ(t.list().size(), 19u);
  // The last of the list moves nobody.
  std::vector<float> ys;
  for (const auto& p : t.list()) ys.push_back(p->y());
  t.remove_piece(static_cast<int>(t.list().size()));
  rt->advance(600);
  for (size_t i = 0; i < t.list().size(); ++i) EXPECT_EQ(t.list()[i]->y(), ys[i]);
  // Once the list fits, it is centred and the bars are hidden for good.
  while (t.extent() > H - 65) t.remove_piece(1);
  rt->advance(600);
  EXPECT_NEAR(t.content()->y(), (H - t.extent()) / 2, 0.01);
  EXPECT_FALSE(t.handle()->isVisible());
  EXPECT_FALSE(t.track()->isVisible());
  drag(x, 300, x, 100, 6);
  EXPECT_NEAR(t.content()->y(), (H - t.extent()) / 2, 0.01) << "no scroll while it fits";
}

TEST_F(JigsawPlay, DroppingTwiceReturnsToTheSameSlotAfterOthersWereRemoved) {
  start("4x4");
  enter();
  auto p = tray().list()[2];
  tray().remove_piece(1);
  rt->advance(600);
  EXPECT_EQ(p->index, 2);
  for (int i = 0; i < 2; ++i) {
    const auto c = centre(p);
    drag(c.x, c.y, c.x - 200, c.y, 6);
    rt->advance(600);
    EXPECT_EQ(p->y(), p->oldy);
    EXPECT_EQ(p->oldy, tray().slot());
    EXPECT_TRUE(p->shadow->isVisible());
  }
}

TEST_F(JigsawPlay, HintBlinksAfterTwoSecondsAndTakingAnotherPieceHidesIt) {
  start("4x3");
  enter();
  auto a = tray().list()[0], b = tray().list()[1];
  auto c = centre(a);
  input().touchBegin(1, c.x, c.y);
  rt->advance(1900);
  EXPECT_FALSE(a->hint->isVisible()) << "not before 2000 ms";
  rt->advance(200);
  EXPECT_TRUE(a->hint->isVisible());
  EXPECT_EQ(play().blinkingHint(), a->hint);
  rt->advance(1000);
  EXPECT_NEAR(a->hint->alpha(), 0.5, 0.06);
  rt->advance(1000);
  EXPECT_NEAR(a->hint->alpha(), 0, 0.06);
  input().touchEnd(1, c.x, c.y);
  rt->advance(600);
  EXPECT_FALSE(a->hint->isVisible()) << "a missed drop hides it";
  // Held for less than 2000 ms: never shows; another piece hides the blinking one.
  c = centre(a);
  input().touchBegin(1, c.x, c.y);
  rt->advance(2100);
  ASSERT_TRUE(a->hint->isVisible());
  input().touchCancel(1);
  rt->advance(600);
  const auto cb = centre(b);
  input().touchBegin(1, cb.x, cb.y);
  rt->advance(1500);
  input().touchEnd(1, cb.x, cb.y);
  rt->advance(1000);
  EXPECT_FALSE(a->hint->isVisible());
  EXPECT_FALSE(b->hint->isVisible());
  // With hint off nothing blinks.
  G().config.hint = false;
  input().touchBegin(1, cb.x, cb.y);
  rt->advance(2500);
  EXPECT_FALSE(b->hint->isVisible());
  input().touchEnd(1, cb.x, cb.y);
}

TEST_F(JigsawPlay, OverlayAndBorderAreReadWhenBuilt) {
  for (bool on : {true, false}) {
    start();
    G().config.overlay = on;
    G().config.border = on;
    enter();
    for (const auto& p : play().pieces()) EXPECT_EQ(p->proxy->isVisible(), on);
    auto overlay = std::dynamic_pointer_cast<engine::Canvas>(play().board()->child(3));
    ASSERT_TRUE(overlay);
    EXPECT_FLOAT_EQ(overlay->alpha(), on ? 0.2f : 1);
    G().config.border = !on;
    EXPECT_EQ(play().pieces().front()->proxy->isVisible(), on) << "a change waits for the next build";
  }
}

TEST_F(JigsawPlay, BackButtonBackKeyAndResumeLeadToTheMenuOnThisPicture) {
  start();
  enter(7);
  EXPECT_EQ(G().backbutton->size(), 1u);
  tap(play().backButton());
  rt->advance(200);
  ASSERT_TRUE(scenes().scene(kMenu));
  EXPECT_GT(scenes().scene(kMenu)->view()->y(), 0) << "slides up";
  settle();
  ASSERT_EQ(visits->size(), 1u);
  EXPECT_EQ(visits->back().params, (engine::Record{{"selected_object_index", 7}}));

  enter(7);
  backKey();
  rt->advance(200);
  EXPECT_LT(scenes().scene(kMenu)->view()->y(), 0) << "the back key slides down";
  settle();
  ASSERT_EQ(visits->size(), 2u);

  // Resume mid-game: the game is lost.
  enter(7);
  drag(centre(visiblePiece()).x, centre(visiblePiece()).y, 100, 100, 4);
  input().suspend();
  rt->step();
  EXPECT_EQ(scene(), kName) << "suspending changes nothing";
  input().resume();
  settle();
  ASSERT_EQ(visits->size(), 3u);
  EXPECT_EQ(visits->back().scene, kMenu);
  EXPECT_EQ(visits->back().params, (engine::Record{{"selected_object_index", 7}}));
}

// With an interstitial due, the back button and the next picture each lead to one change only:
// the resume after the interstitial is ignored.
TEST_F(JigsawPlay, AdvertisingRouteOfTheBackButtonGivesOneSceneChange) {
  start();
  standIn().setTestInterstitials(true);
  enter(16);
  ASSERT_TRUE(Classes::Util::Director::interstitialDue());
  tap(play().backButton());
  rt->step();
  EXPECT_EQ(scenes().overlayName(), Classes::Util::Director::kAdsTransition);
  rt->advance(600);
  input().suspend();
  rt->step();
  input().resume();
  rt->advance(3000);
  ASSERT_EQ(visits->size(), 1u);
  EXPECT_EQ(visits->back().params, (engine::Record{{"next_scene", kMenu}, {"selected_object_index", 16}}));
}

TEST_F(JigsawPlay, AdvertisingRouteOfTheNextPictureGivesOneSceneChange) {
  start();
  standIn().setTestInterstitials(true);
  enter(16);
  solve();
  rt->advance(9500);  // past the blocker
  ASSERT_TRUE(Classes::Util::Director::interstitialDue());
  ASSERT_TRUE(play().nextGroup());
  tap(play().nextGroup()->child(0));  // its picture
  rt->advance(600);
  input().suspend();
  rt->step();
  input().resume();
  rt->advance(3000);
  EXPECT_TRUE(visits->empty()) << "never to the menu";
  ASSERT_EQ(scene(), kName) << "the plain transition went on to a new jigsaw";
  EXPECT_EQ(play().currentIndex(), 1) << "after the sixteenth, the first";
}

}  // namespace
