// The app's screens at window shapes from portrait to today's long phones, on the real app and
// its real content: every pixel of the home screen, the language list, the plain transition, the
// grown-ups' info and contact pages, the puzzle menu and a puzzle board is drawn by the scene (no
// clear colour shows through as a black band) and every backdrop reaches all four edges (no flat
// colour behind it shows as a band); the footer's language pill keeps every offered name between
// its globe and its arrow. Screenshots of each screen at each shape go under the build folder's
// test output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/Background.h"
#include "Classes/Footer.h"
#include "Classes/Util/Director.h"
#include "Scenes/landing.h"
#include "Scenes/scene-languages.h"
#include "Scenes/scene-parents.h"
#include "Scenes/transition-helper.h"
#include "Scenes/Puzzle/main-menu.h"
#include "Scenes/Puzzle/scene-puzzle-pieces.h"
#include "app/fixtures/puzzle_fixture.h"
#include "common/comp_localization.h"

namespace {

struct Shape {
  int w, h;
};

std::string nameOf(const Shape& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

class ScreenShapes : public puzzletest::PuzzleTest, public ::testing::WithParamInterface<Shape> {
 protected:
  // The window's pixels drawn over a clear colour of (v, v, v).
  std::vector<uint8_t> frameOver(float v) {
    rt->clearColor = {v, v, v, 1};
    redraw();
    const Shape s = GetParam();
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(s.w) * s.h * 3);
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const auto p = pixel(x, y);
        out.insert(out.end(), {static_cast<uint8_t>(p.r), static_cast<uint8_t>(p.g), static_cast<uint8_t>(p.b)});
      }
    return out;
  }

  // Fails, naming the screen and the uncovered box, when any pixel shows the clear colour: the
  // frame is drawn over black and over white, and every pixel must come out the same.
  void expectCovered(const std::string& screen) {
    const auto black = frameOver(0), white = frameOver(1);
    rt->clearColor = {0, 0, 0, 1};
    const Shape s = GetParam();
    int count = 0, x0 = s.w, y0 = s.h, x1 = -1, y1 = -1;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const size_t i = (static_cast<size_t>(y) * s.w + x) * 3;
        if (std::abs(black[i] - white[i]) + std::abs(black[i + 1] - white[i + 1]) + std::abs(black[i + 2] - white[i + 2]) <= 6)
          continue;
        ++count;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    EXPECT_EQ(count, 0) << screen << " at " << nameOf(s) << ": the clear colour shows in pixels " << x0 << ".." << x1
                        << " × " << y0 << ".." << y1;
    redraw();
  }

  // The backdrops in the tree; each must reach every edge of the window, so that no flat colour
  // laid behind one (the home screen's plain sky) shows as a band.
  int expectBackdropsCover(const std::string& screen) {
    const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
    int found = 0;
    std::vector<engine::DisplayObjectPtr> todo(stage().children().begin(), stage().children().end());
    while (!todo.empty()) {
      const auto o = todo.back();
      todo.pop_back();
      if (std::dynamic_pointer_cast<Classes::Background>(o)) {
        ++found;
        const auto b = o->contentBounds();
        EXPECT_TRUE(b.xMin <= 0 && b.yMin <= 0 && b.xMax >= W - 0.01f && b.yMax >= H - 0.01f)
            << screen << " at " << nameOf(GetParam()) << ": the backdrop spans " << b.xMin << ".." << b.xMax << " × "
            << b.yMin << ".." << b.yMax << " of " << W << " × " << H;
      } else if (auto g = std::dynamic_pointer_cast<engine::Group>(o)) {
        todo.insert(todo.end(), g->children().begin(), g->children().end());
      }
    }
    return found;
  }

  // Checks the screen and writes its screenshot; `backdrop`: the screen shows the app's backdrop.
  void look(const std::string& screen, bool backdrop = true) {
    expectCovered(screen);
    if (backdrop) {
      EXPECT_GE(expectBackdropsCover(screen), 1) << screen << " shows no backdrop";
    }
    shot(screen + "-" + nameOf(GetParam()));
  }
};

TEST_P(ScreenShapes, EveryScreenFillsTheWindow) {
  const Shape s = GetParam();
  startApp("en", s.w, s.h);
  // The footer carries one of the longest offered names.
  G().language = "Macedonian";
  G().Director->jumpToScene(Scenes::scene_languages::kName);
  rt->advance(100);
  ASSERT_EQ(scene(), Scenes::scene_languages::kName);
  look("languages");

  G().Director->jumpToScene(Scenes::landing::kName);
  rt->advance(100);
  ASSERT_EQ(scene(), Scenes::landing::kName);
  EXPECT_EQ(current<Scenes::landing::LandingScene>().footer()->languageLabel()->text()->text(), "Macedonian");
  look("home");

  // The plain transition, caught in the first frame of its cross-fade on to the home screen.
  G().Director->jumpToScene(Scenes::transition_helper::kName, {{"next_scene", Scenes::landing::kName}});
  rt->step();
  expectCovered("transition");
  EXPECT_GE(expectBackdropsCover("transition"), 1);
  rt->advance(600);

  G().Director->jumpToScene(Scenes::scene_parents::kName);
  rt->advance(100);
  ASSERT_EQ(scene(), Scenes::scene_parents::kName);
  look("parents-info", false);
  auto& parents = current<Scenes::scene_parents::ParentsScene>();
  tap(parents.tab(4));
  ASSERT_EQ(parents.currentPage(), 4);
  look("parents-contact", false);

  G().Director->jumpToScene(Scenes::Puzzle::main_menu::kName);
  rt->advance(100);
  ASSERT_EQ(scene(), Scenes::Puzzle::main_menu::kName);
  look("puzzle-menu");

  G().Director->jumpToScene(Scenes::Puzzle::scene_puzzle_pieces::kName,
                            {{"selected_object", "doubledecker"}, {"selected_object_index", 2}});
  rt->advance(2200);  // the opening: the pieces have flown to their start points
  ASSERT_EQ(scene(), Scenes::Puzzle::scene_puzzle_pieces::kName);
  look("puzzle-board");
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenShapes,
                         ::testing::Values(Shape{1280, 720}, Shape{800, 800}, Shape{1280, 1024}, Shape{2400, 1080},
                                           Shape{720, 1280}),
                         [](const auto& info) { return nameOf(info.param); });

// The backdrop is enlarged only where the window asks for more than its 1024 × 576, so screens
// from 1.3 to 2.1 keep their look; longer, squarer and taller windows are covered from the
// top-left corner.
TEST(BackgroundCover, EnlargesOnlyBeyondThePicture) {
  struct Case {
    float w, h, scale;
  };
  for (const Case c : {Case{864.7f, 486.4f, 1}, Case{1022, 486.4f, 1}, Case{710.4f, 547, 1}, Case{1080.9f, 486.4f, 1080.9f / 1024},
                       Case{710.4f, 711, 711.0f / 576}, Case{827, 1470.2f, 1470.2f / 576}})
    EXPECT_FLOAT_EQ(Classes::Background::coverScale(c.w, c.h), c.scale) << c.w << " × " << c.h;
}

// Every offered language's English name lies inside the pill's band between globe and arrow,
// shrunk only when it is wider than the band.
class FooterLabels : public puzzletest::PuzzleTest {};

TEST_F(FooterLabels, EveryOfferedNameFitsBetweenGlobeAndArrow) {
  startApp();
  ASSERT_TRUE(G().localization);
  const auto languages = G().localization->the_lang_list();
  ASSERT_GT(languages.size(), 20u);
  const float bandLeft = Classes::Footer::kLabelLeft * Classes::Button::kScale;
  const float bandRight = Classes::Footer::kLabelRight * Classes::Button::kScale;
  int shrunk = 0;
  for (const auto& entry : languages) {
    G().language = entry.name;
    auto bar = Classes::Footer::construct(nullptr);
    const auto& pill = bar->languageButton();
    const auto& label = bar->languageLabel();
    const auto p = pill->contentBounds(), b = label->text()->contentBounds();
    EXPECT_GE(b.xMin, p.xMin + bandLeft - 0.5f) << entry.name << " runs over the globe";
    EXPECT_LE(b.xMax, p.xMin + bandRight + 0.5f) << entry.name << " runs over the arrow";
    EXPECT_GE(b.yMin, p.yMin) << entry.name;
    EXPECT_LE(b.yMax, p.yMax) << entry.name;
    const float natural = label->text()->width();
    if (natural <= bandRight - bandLeft) {
      EXPECT_FLOAT_EQ(label->xScale(), 1) << entry.name << " fits and keeps its size";
    } else {
      ++shrunk;
    }
  }
  EXPECT_LT(shrunk, static_cast<int>(languages.size())) << "most names fit at their own size";
}

}  // namespace
