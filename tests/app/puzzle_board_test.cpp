// The easy and hard picture-puzzle boards on the real built vehicles: the opening, dragging with
// its factor, snapping, settling and returning, completion, the fit to the screen, the spoken
// name with its caption, and the hard board's colour and its redraw on resume. Touches are real
// injected fingers at the screen points the board reports for its pieces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Puzzle/PuzzleBoard.h"
#include "Classes/Util/Overlay.h"
#include "app/fixtures/puzzle_fixture.h"
#include "common/comp_device.h"
#include "common/comp_localization.h"
#include "common/comp_sound-control.h"
#include "engine/display/shapes.h"
#include "engine/files/file_areas.h"

namespace {

using Classes::Puzzle::PuzzleBoardPtr;
using Classes::Puzzle::PuzzleEntryPtr;

constexpr double kOpening = 1200, kFlight = 750;

class PuzzleBoardTest : public puzzletest::PuzzleTest {
 protected:
  // The board in the current scene's view over a white backdrop, as the play scene shows it.
  PuzzleBoardPtr open(const std::string& id, bool hard = false) {
    auto board = hard ? Classes::Puzzle::PuzzleHard::construct(id) : Classes::Puzzle::Puzzle::construct(id);
    if (!board) return nullptr;
    const auto& view = scenes().currentScene()->view();
    auto backdrop = engine::Rect::create(rt->content().visibleWidth(), rt->content().visibleHeight());
    backdrop->setAnchor(0, 0);
    view->insert(backdrop);
    view->insert(board);
    completions = 0;
    board->addEventListener(Classes::Puzzle::kPuzzleComplete, [this](const engine::Record& e) {
      EXPECT_EQ(e.size(), 1u);  // only its name
      ++completions;
      return false;
    });
    return board;
  }
  // Past the opening and the pieces' flight.
  void flyOut() { rt->advance(kOpening + kFlight + 50); }

  // A finger down on the piece, moved in one step by (dx, dy) content units (none: no move).
  void press(const PuzzleBoardPtr& board, const std::string& name, float dx = 0, float dy = 0) {
    const auto at = board->grabPoint(name);
    ASSERT_TRUE(at) << "piece " << name << " cannot be reached";
    grab = *at;
    input().touchBegin(0, grab.x, grab.y);
    rt->step();
    if (dx != 0 || dy != 0) moveTo(grab.x + dx, grab.y + dy);
  }
  void moveTo(float x, float y) {
    input().touchMove(0, x, y);
    rt->step();
    finger = {x, y};
  }
  void lift() {
    input().touchEnd(0, finger.x, finger.y);
    rt->step();
  }
  // Drags the piece onto its home, finger frame by frame, and lifts.
  void solve(const PuzzleBoardPtr& board, const std::string& name) {
    const auto from = board->grabPoint(name), to = board->dropPoint(name);
    ASSERT_TRUE(from && to) << "piece " << name;
    drag(from->x, from->y, to->x, to->y);
  }
  // Drags a piece straight onto the home of another (one move) and lifts.
  void dropOnHomeOf(const PuzzleBoardPtr& board, const std::string& moving, const std::string& target) {
    const auto p = board->piece(moving), t = board->piece(target);
    ASSERT_TRUE(p && t);
    const float x0 = p->x(), y0 = p->y();
    press(board, moving);
    moveTo(grab.x + (t->end_x - x0) / board->dragFactor(), grab.y + (t->end_y - y0) / board->dragFactor());
    lift();
  }
  static bool atStart(const PuzzleEntryPtr& p) { return p->x() == p->start_x && p->y() == p->start_y; }
  static bool atHome(const PuzzleEntryPtr& p) { return p->x() == p->end_x && p->y() == p->end_y; }

  int wrongs() { return played("wrong"); }
  int clicks() { return played("wood-click"); }

  int completions = 0;
  engine::Point grab{}, finger{};
};

// --- building and the opening ---

TEST_F(PuzzleBoardTest, CanoeBuildsItsPiecesInLayoutOrderSoPieceOneLiesOnTop) {
  startApp();
  auto board = open("canoe");
  ASSERT_TRUE(board);
  std::vector<std::string> names;
  for (const auto& p : board->pieces()) names.push_back(p->name());
  EXPECT_EQ(names, (std::vector<std::string>{"3", "2", "1"}));
  const auto& design = board->designGroup();
  EXPECT_LT(design->indexOf(board->piece("3").get()), design->indexOf(board->piece("2").get()));
  EXPECT_LT(design->indexOf(board->piece("2").get()), design->indexOf(board->piece("1").get()));
  // Each piece starts at its home point, its drop shadow behind it.
  for (const auto& p : board->pieces()) {
    EXPECT_TRUE(atHome(p)) << p->name();
    ASSERT_TRUE(p->shadow && p->image);
    EXPECT_LT(p->indexOf(p->shadow.get()), p->indexOf(p->image.get()));
  }
  EXPECT_EQ(board->remaining(), 3);
}

TEST_F(PuzzleBoardTest, OpeningShowsThePictureThenBreaksItAndThePiecesFlyToTheirStarts) {
  startApp();
  auto board = open("airplane");
  ASSERT_TRUE(board);
  const auto& picture = board->picture();
  EXPECT_TRUE(picture->isVisible());
  EXPECT_EQ(board->designGroup()->children().back(), picture);
  for (const auto& p : board->pieces()) EXPECT_FALSE(p->isVisible());

  rt->advance(kOpening - 50);
  EXPECT_EQ(played("elements-break"), 0);
  EXPECT_TRUE(picture->isVisible());
  rt->advance(100);
  EXPECT_EQ(played("elements-break"), 1);
  EXPECT_FALSE(picture->isVisible());
  for (const auto& p : board->pieces()) {
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(p->draggable);
    EXPECT_FALSE(atStart(p));  // still flying
  }
  rt->advance(kFlight);
  for (const auto& p : board->pieces()) EXPECT_TRUE(atStart(p)) << p->name();
  shot("puzzle-easy-start");
}

TEST_F(PuzzleBoardTest, UnknownIdGivesNoBoard) {
  startApp();
  EXPECT_FALSE(Classes::Puzzle::Puzzle::construct("no-such-vehicle"));
  EXPECT_FALSE(Classes::Puzzle::PuzzleHard::construct("../airplane"));
}

// --- fitting ---

TEST_F(PuzzleBoardTest, FitsTheDesignHeightToTheScreenRaisedAndCentred) {
  struct Case {
    int w, h;
    const char* aspect;
    float extra;
  };
  for (const Case c : {Case{1280, 720, "wi", 1.1f}, Case{1024, 768, "sq", 1.0f}}) {
    SCOPED_TRACE(c.aspect);
    startApp("en", c.w, c.h);
    ASSERT_EQ(G().aspect, c.aspect);
    auto board = open("airplane");
    ASSERT_TRUE(board);
    const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
    const float scale = c.extra * H / 1536;
    const auto& design = board->designGroup();
    EXPECT_FLOAT_EQ(design->xScale(), scale);
    EXPECT_FLOAT_EQ(design->yScale(), scale);
    EXPECT_FLOAT_EQ(design->y(), -30);
    EXPECT_NEAR(design->x(), (W - 2048 * scale) / 2, 1e-3);
    EXPECT_FLOAT_EQ(board->dragFactor(), 3.5f - scale);
    // On a wide screen the lower part of the board lies below the bottom edge.
    const float bottom = board->designToContent(0, 1536).y;
    if (c.extra > 1) {
      EXPECT_GT(bottom, H);
    } else {
      EXPECT_NEAR(bottom, H - 30, 1e-3);
    }
  }
}

// --- dragging ---

TEST_F(PuzzleBoardTest, FingerTravelMovesThePieceByTheDragFactor) {
  startApp();
  auto board = open("airplane");
  flyOut();
  const auto p = board->piece("2");
  const float x0 = p->x(), y0 = p->y();
  press(board, "2", 10, -4);
  EXPECT_NEAR(p->x(), x0 + 10 * board->dragFactor(), 1e-3);
  EXPECT_NEAR(p->y(), y0 - 4 * board->dragFactor(), 1e-3);
  // The held piece comes to the front of the design group.
  EXPECT_EQ(board->designGroup()->children().back(), p);
  lift();
}

TEST_F(PuzzleBoardTest, APieceCaughtInFlightStopsAndLiftedFarFromItsStartReturnsWithWrong) {
  startApp();
  auto board = open("airplane");
  ASSERT_TRUE(board);
  rt->advance(kOpening + 100);
  const auto p = board->piece("4");  // the top-most piece
  press(board, "4");
  const float x = p->x(), y = p->y();
  rt->advance(200);
  EXPECT_EQ(p->x(), x);  // the flight was stopped
  EXPECT_EQ(p->y(), y);
  ASSERT_GT(std::fabs(x - p->start_x), 15);
  lift();
  EXPECT_EQ(wrongs(), 1);
  rt->advance(kFlight + 50);
  EXPECT_TRUE(atStart(p));
  EXPECT_FALSE(p->placed);
}

TEST_F(PuzzleBoardTest, LiftNearTheStartSettlesSilentlyWithinFifteenOrFiveWhenHard) {
  struct Case {
    const char* dificulty;
    bool hardBoard;
    float off;  // design units from the start point, in both axes
    bool wrong;
  };
  const Case cases[] = {
      {"easy", false, 0, false}, {"easy", false, 14, false}, {"easy", false, 16, true},
      {"hard", true, 4, false},  {"hard", true, 6, true},    {"hard", false, 6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.dificulty) + (c.hardBoard ? " hard board " : " easy board ") + std::to_string(c.off));
    startApp();
    G().dificulty = c.dificulty;
    auto board = open("airplane", c.hardBoard);
    ASSERT_TRUE(board);
    flyOut();
    const auto p = board->piece("3");
    // Away from the home point, so that it never snaps.
    const float sx = p->start_x < p->end_x ? -1.f : 1.f, sy = p->start_y < p->end_y ? -1.f : 1.f;
    const float f = board->dragFactor();
    press(board, "3", sx * c.off / f, sy * c.off / f);
    EXPECT_NEAR(p->x(), p->start_x + sx * c.off, 1e-2);
    lift();
    EXPECT_EQ(wrongs(), c.wrong ? 1 : 0);
    if (!c.wrong) {
      EXPECT_TRUE(atStart(p));  // at once, no tween
    }
    rt->advance(kFlight + 50);
    EXPECT_TRUE(atStart(p));
    EXPECT_FALSE(p->placed);
  }
}

TEST_F(PuzzleBoardTest, ACancelledTouchLeavesThePieceWhereItIs) {
  startApp();
  auto board = open("airplane");
  flyOut();
  const auto p = board->piece("4");
  press(board, "4", 30, 30);
  const float x = p->x(), y = p->y();
  input().touchCancel(0);
  rt->advance(kFlight + 50);
  EXPECT_EQ(p->x(), x);
  EXPECT_EQ(p->y(), y);
  EXPECT_EQ(wrongs(), 0);
  // A new finger on it starts a new drag from there.
  press(board, "4");
  lift();
  EXPECT_EQ(wrongs(), 1);
  rt->advance(kFlight + 50);
  EXPECT_TRUE(atStart(p));
}

// --- snapping and placing ---

TEST_F(PuzzleBoardTest, APieceSnapsWithinFortyOfItsHomeInBothAxesWhileTheFingerIsDown) {
  struct Case {
    float dx, dy;  // design units from the home point where the move leaves the piece
    bool snaps;
  };
  for (const Case c : {Case{39, -39, true}, Case{41, 0, false}, Case{0, 41, false}, Case{-39.5f, 10, true}}) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    startApp();
    auto board = open("airplane");
    flyOut();
    const auto p = board->piece("2");
    const float f = board->dragFactor();
    press(board, "2", (p->end_x + c.dx - p->x()) / f, (p->end_y + c.dy - p->y()) / f);
    EXPECT_EQ(p->placed, c.snaps);
    if (!c.snaps) {
      lift();
      continue;
    }
    EXPECT_TRUE(atHome(p));
    EXPECT_EQ(clicks(), 1);
    EXPECT_FALSE(p->shadow->isVisible());
    EXPECT_EQ(board->remaining(), 3);
    // Lifting the finger afterwards, even far away, changes nothing.
    moveTo(finger.x + 200, finger.y + 100);
    lift();
    rt->advance(kFlight + 50);
    EXPECT_TRUE(atHome(p));
    EXPECT_EQ(wrongs(), 0);
    // A placed piece is no longer draggable.
    const auto home = board->designToContent(p->end_x + p->w / 2, p->end_y + p->h / 2);
    drag(home.x, home.y, home.x + 100, home.y + 100);
    EXPECT_TRUE(atHome(p));
  }
}

// Wheels whose pictures are pixel-identical stand in for each other; every other piece keeps its
// own home. "car" has two such wheels, "truck" three.
TEST_F(PuzzleBoardTest, IdenticalPiecesAreInterchangeable) {
  struct Case {
    const char* id;
    std::vector<std::string> twins;
    const char* other;  // a piece of its own look, whose way to a wheel's home passes no home of its own
  };
  const Case cases[] = {{"car", {"4", "5"}, "3"}, {"truck", {"4", "5", "6"}, "3"}};
  for (const Case& c : cases)
    for (const bool hard : {false, true}) {
      SCOPED_TRACE(std::string(c.id) + (hard ? " hard" : " easy"));
      startApp();
      auto board = open(c.id, hard);
      ASSERT_TRUE(board);
      flyOut();
      const auto isTwin = [&](const std::string& name) {
        return std::find(c.twins.begin(), c.twins.end(), name) != c.twins.end();
      };
      const int wheel = board->piece(c.twins.front())->look;
      std::set<int> ownLooks;
      for (const auto& p : board->pieces()) {
        EXPECT_EQ(p->look == wheel, isTwin(p->name())) << p->name();
        if (!isTwin(p->name())) {
          EXPECT_TRUE(ownLooks.insert(p->look).second) << p->name() << " looks like another";
        }
      }
      std::set<std::pair<float, float>> wheelHomes;
      for (const auto& name : c.twins) wheelHomes.insert({board->piece(name)->end_x, board->piece(name)->end_y});

      // A piece that only resembles a wheel's place is wrong there.
      dropOnHomeOf(board, c.other, c.twins.back());
      EXPECT_EQ(wrongs(), 1);
      EXPECT_FALSE(board->piece(c.other)->placed);
      rt->advance(kFlight + 50);

      // The last wheel on the first one's home: placed there, and the first takes its home.
      const auto first = board->piece(c.twins.front()), last = board->piece(c.twins.back());
      const std::pair<float, float> firstHome{first->end_x, first->end_y}, lastHome{last->end_x, last->end_y};
      dropOnHomeOf(board, c.twins.back(), c.twins.front());
      EXPECT_TRUE(last->placed);
      EXPECT_EQ(std::pair(last->x(), last->y()), firstHome);
      EXPECT_EQ(std::pair(first->end_x, first->end_y), lastHome);
      EXPECT_FALSE(first->placed);
      EXPECT_EQ(clicks(), 1);
      EXPECT_EQ(wrongs(), 1) << "no wrong for a wheel on a wheel's place";

      if (c.twins.size() == 3) {
        // A home already taken is not offered again.
        dropOnHomeOf(board, c.twins[1], c.twins.back());
        EXPECT_EQ(wrongs(), 2);
        EXPECT_FALSE(board->piece(c.twins[1])->placed);
        rt->advance(kFlight + 50);
      }
      // The other wheels go to the homes left, each by the usual rule.
      for (const auto& name : c.twins)
        if (!board->piece(name)->placed) solve(board, name);
      std::set<std::pair<float, float>> wheelsAt;
      for (const auto& name : c.twins) {
        const auto p = board->piece(name);
        EXPECT_TRUE(p->placed) << name;
        wheelsAt.insert({p->x(), p->y()});
      }
      EXPECT_EQ(wheelsAt, wheelHomes) << "every wheel's place is filled once";
      EXPECT_EQ(board->remaining(), static_cast<int>(board->pieces().size() - c.twins.size()));
    }
}

TEST_F(PuzzleBoardTest, ThreePieceBoardCompletesOnceAfterTheThirdPlacement) {
  startApp();
  auto board = open("canoe");
  ASSERT_TRUE(board);
  flyOut();
  const size_t before = board->numChildren();
  int placed = 0;
  for (const char* name : {"1", "3", "2"}) {
    EXPECT_EQ(completions, 0);
    solve(board, name);
    ++placed;
    EXPECT_TRUE(board->piece(name)->placed) << name;
    EXPECT_EQ(board->remaining(), 3 - placed);
    // Each placement bursts stars into a new group of the board.
    EXPECT_EQ(board->numChildren(), before + placed);
    if (placed == 2) shot("puzzle-easy-half");
  }
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(board->finished());
  EXPECT_EQ(clicks(), 3);
  rt->advance(1000);
  EXPECT_EQ(completions, 1);
  // Placed pieces keep their stacking order: the last one dragged is on top.
  EXPECT_EQ(board->designGroup()->children().back(), board->piece("2"));
}

TEST_F(PuzzleBoardTest, ShowSolutionFadesThePictureInOverThePieces) {
  startApp();
  auto board = open("canoe");
  flyOut();
  board->showSolution();
  const auto& picture = board->picture();
  EXPECT_TRUE(picture->isVisible());
  EXPECT_EQ(board->designGroup()->children().back(), picture);
  rt->advance(260);
  EXPECT_FLOAT_EQ(picture->alpha(), 1);
  EXPECT_FLOAT_EQ(board->piece("1")->alpha(), 1);  // the pieces wait 250 ms
  rt->advance(260);
  for (const auto& p : board->pieces()) EXPECT_FLOAT_EQ(p->alpha(), 0);
  EXPECT_FLOAT_EQ(board->silhouette()->alpha(), 0);
}

// --- the spoken name and the caption ---

TEST_F(PuzzleBoardTest, SayMyNameTwiceMakesOneCaptionShakesOnceAndIsHeardTwice) {
  startApp();
  auto board = open("airplane_v2");
  ASSERT_TRUE(board);
  flyOut();
  probe().clear();
  board->say_my_name();
  // The blocker lies over everything for 1500 ms; the music is lowered.
  ASSERT_EQ(Classes::Util::Overlay::global_overlays().size(), 1u);
  EXPECT_TRUE(Classes::Util::Overlay::global_overlays().begin()->second->gr());
  const auto fades = probe().ofKind(engine::AudioEvent::Kind::Fade);
  ASSERT_FALSE(fades.empty());
  EXPECT_EQ(fades.back().channel, common::comp_sound_control::kMusicChannel);
  EXPECT_FLOAT_EQ(fades.back().volume, 0.15f);

  const auto caption = board->caption();
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->a->text(), G().localization->get("airplane"));
  EXPECT_NE(caption->a->text(), common::comp_localization::kNotFound);
  EXPECT_EQ(caption->s->text(), caption->a->text());
  EXPECT_EQ(caption->a->font(), "Roboto-Bold");
  EXPECT_FLOAT_EQ(caption->a->fontSize(), 40);
  EXPECT_FLOAT_EQ(caption->s->alpha(), 0.7f);
  EXPECT_FLOAT_EQ(caption->s->x(), -1);
  EXPECT_FLOAT_EQ(caption->s->y(), -1);
  EXPECT_EQ(caption->indexOf(caption->s.get()), 0);
  EXPECT_FLOAT_EQ(caption->xScale(), 0.5f);
  EXPECT_FLOAT_EQ(caption->alpha(), 0);

  rt->advance(200);
  board->say_my_name();  // its shake would begin while the first one runs
  EXPECT_EQ(board->caption(), caption);
  const size_t children = board->numChildren();

  const auto& image = board->picture()->image;
  rt->advance(350);  // 550 ms: the first name plays, the shake grows
  EXPECT_TRUE(board->picture()->isShaking);
  EXPECT_GT(image->xScale(), 1);
  rt->advance(400);  // 950 ms: the first shake is over; a second one would still run
  EXPECT_FALSE(board->picture()->isShaking);
  EXPECT_FLOAT_EQ(image->xScale(), 1);

  int names = 0;
  for (const auto& e : probe().playsOn(common::comp_sound_control::kSequenceChannel))
    if (e.path.ends_with("Assets/Cars/sounds/Speech/English/airplane.mp3")) ++names;
  EXPECT_EQ(names, 2);
  rt->advance(1000);
  EXPECT_FLOAT_EQ(caption->xScale(), 1);
  EXPECT_FLOAT_EQ(caption->alpha(), 1);
  EXPECT_EQ(board->numChildren(), children);
}

TEST_F(PuzzleBoardTest, TheNameAndTheOwnSoundPlayInSequence) {
  startApp();
  auto board = open("car");
  flyOut();
  probe().clear();
  board->say_my_name();
  rt->advance(450);
  EXPECT_TRUE(probe().playsOn(common::comp_sound_control::kSequenceChannel).empty());
  rt->advance(100);
  // Let the name end so the vehicle's own sound follows.
  rt->advance(5000);
  const auto seq = probe().playsOn(common::comp_sound_control::kSequenceChannel);
  ASSERT_EQ(seq.size(), 2u);
  EXPECT_TRUE(seq[0].path.ends_with("Assets/Cars/sounds/Speech/English/car.mp3")) << seq[0].path;
  EXPECT_TRUE(seq[1].path.ends_with("Assets/Cars/sounds/Sounds/car.mp3")) << seq[1].path;
}

TEST_F(PuzzleBoardTest, WithADownloadedPackTheNameComesFromThePacksFolder) {
  startApp();
  G().language = "German";
  G().lang_dir = engine::Area::Temporary;
  G().lang_path = "/German/";
  apptest::writeFile(temp / "German/car.mp3", apptest::wav(200));
  auto board = open("car_v2");
  flyOut();
  probe().clear();
  board->say_my_name();
  rt->advance(600);
  const auto seq = probe().playsOn(common::comp_sound_control::kSequenceChannel);
  ASSERT_FALSE(seq.empty());
  EXPECT_EQ(std::filesystem::path(seq[0].path), std::filesystem::canonical(temp / "German/car.mp3"));
}

TEST_F(PuzzleBoardTest, TheCaptionLiesThirtyUnitsAboveTheBottomCentredOnTheContent) {
  struct Case {
    int w, h;
    const char* id;
  };
  for (const Case c : {Case{1280, 720, "airplane"}, Case{1024, 768, "canoe"}, Case{1280, 720, "schoolbus_v2"}}) {
    SCOPED_TRACE(c.id);
    startApp("en", c.w, c.h);
    ASSERT_LT(rt->content().visibleHeight(), 999);
    auto board = open(c.id);
    ASSERT_TRUE(board);
    board->say_my_name();
    ASSERT_TRUE(board->caption());
    EXPECT_FLOAT_EQ(board->caption()->x(), rt->content().width() / 2);
    EXPECT_FLOAT_EQ(board->caption()->y(), rt->content().visibleHeight() - 30);
  }
}

// --- the hard board ---

TEST_F(PuzzleBoardTest, HardBoardPaintsEveryPieceInOneColourOfThePalette) {
  startApp();
  std::set<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    auto board = open("car_v2", true);
    ASSERT_TRUE(board);
    const auto colour = board->boardColor();
    ASSERT_TRUE(colour);
    bool inPalette = false;
    for (const auto& hex : G().colors) {
      const float r = std::stoi(hex.substr(0, 2), nullptr, 16) / 255.f;
      const float g = std::stoi(hex.substr(2, 2), nullptr, 16) / 255.f;
      const float b = std::stoi(hex.substr(4, 2), nullptr, 16) / 255.f;
      if (r == colour->r && g == colour->g && b == colour->b) inPalette = true;
    }
    EXPECT_TRUE(inPalette);
    for (const auto& p : board->pieces()) {
      EXPECT_FALSE(p->image) << p->name();
      ASSERT_TRUE(p->color && p->texture);
      EXPECT_EQ(p->texture->color, *colour);
      EXPECT_EQ(p->color->data()["color"], (engine::Record{colour->r, colour->g, colour->b}));
      // Twice the picture's natural size, which is half its layout size.
      EXPECT_NEAR(p->color->width(), p->w, 2) << p->name();
      EXPECT_GT(p->indexOf(p->color.get()), p->indexOf(p->shadow.get()));
    }
    seen.insert(std::to_string(colour->r) + std::to_string(colour->g) + std::to_string(colour->b));
    board->removeSelf();
  }
  EXPECT_GT(seen.size(), 1u);  // each board draws its colour anew
}

TEST_F(PuzzleBoardTest, HardOpeningShowsTheWoodPiecesOverABlackSilhouetteWithoutThePicture) {
  startApp();
  G().dificulty = "hard";
  auto board = open("airplane", true);
  ASSERT_TRUE(board);
  EXPECT_EQ(board->silhouette()->image->fillColor(), (engine::Color{0, 0, 0, 1}));
  rt->advance(600);
  EXPECT_FALSE(board->picture()->isVisible());
  EXPECT_EQ(board->designGroup()->children().back(), board->picture());
  for (const auto& p : board->pieces()) {
    EXPECT_TRUE(p->isVisible());
    EXPECT_TRUE(atHome(p));
  }
  rt->advance(700);
  EXPECT_EQ(played("elements-break"), 1);
  rt->advance(kFlight);
  for (const auto& p : board->pieces()) EXPECT_TRUE(atStart(p));
  solve(board, "2");
  EXPECT_TRUE(board->piece("2")->placed);
  shot("puzzle-hard");
  // The end shows the real picture.
  board->showSolution();
  rt->advance(600);
  EXPECT_TRUE(board->picture()->isVisible());
  EXPECT_FLOAT_EQ(board->picture()->alpha(), 1);
}

TEST_F(PuzzleBoardTest, HardBoardRedrawsEveryPieceOnResumeOnlyWhenUnfinishedAndNotApple) {
  struct Case {
    const char* what;
    bool apple, finish, clean;
    const char* dificulty;
    bool redraws;
  };
  const Case cases[] = {
      {"not apple", false, false, false, "hard", true},   {"apple", true, false, false, "hard", false},
      {"finished", false, true, false, "hard", false},    {"cleaned", false, false, true, "hard", false},
      {"dificulty easy", false, false, false, "easy", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    startApp();
    G().dificulty = "hard";
    G().device->isApple = c.apple;
    auto board = open("canoe", true);
    ASSERT_TRUE(board);
    flyOut();
    solve(board, "1");  // placed pieces are redrawn too
    if (c.finish) {
      solve(board, "2");
      solve(board, "3");
      ASSERT_TRUE(board->finished());
    }
    if (c.clean) board->clean();
    G().dificulty = c.dificulty;
    std::vector<engine::CanvasPtr> before;
    for (const auto& p : board->pieces()) before.push_back(p->color);
    input().suspend();
    rt->step();
    input().resume();
    rt->step();
    for (size_t i = 0; i < before.size(); ++i) {
      const auto& p = board->pieces()[i];
      SCOPED_TRACE(p->name());
      if (!c.redraws) {
        EXPECT_EQ(p->color, before[i]);
        continue;
      }
      EXPECT_NE(p->color, before[i]);
      EXPECT_TRUE(before[i]->isRemoved());
      ASSERT_TRUE(p->color);
      EXPECT_EQ(p->color->parent(), p);
      EXPECT_EQ(p->indexOf(p->color.get()), p->indexOf(p->shadow.get()) + 1);
      EXPECT_EQ(p->color->data()["color"], before[i]->data()["color"]);
    }
  }
}

}  // namespace
