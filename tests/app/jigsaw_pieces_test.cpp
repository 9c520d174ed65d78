// The jigsaw's parts on their own: the random edge grid, the picture cache in the temporary area,
// the pop and ground-shake animations, and the star emitter's outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "Classes/Jigsaw/Animations.h"
#include "Classes/Jigsaw/PuzzleImage.h"
#include "Classes/Jigsaw/board_layout.h"
#include "Scenes/Jigsaw/jigsaw.h"
#include "Scenes/Puzzle/play_cheer.h"
#include "common/comp_sound-control.h"
#include "app/fixtures/jigsaw_fixture.h"
#include "engine/tween/tween.h"

namespace {

namespace fs = std::filesystem;
namespace J = Classes::Jigsaw;

TEST(JigsawEdgeGrid, SharedEdgesAreOppositeAndOuterEdgesStraightOverSeedsAndSizes) {
  for (const auto& [columns, rows] : {std::pair{3, 3}, std::pair{4, 3}, std::pair{4, 4}, std::pair{5, 4}})
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << columns << "x" << rows << " seed " << seed);
      // A fixed seed makes every grid repeatable, and the trace names the seed that failed.
      engine::Random random(seed);
      const auto grid = J::edgeGrid(columns, rows, random);
      ASSERT_EQ(grid.size(), static_cast<size_t>(columns * rows));
      // Takes row and column counted from 1 and reads the grid row by row: with 4 columns, (2, 3)
      // is element 1 * 4 + 2 = 6.
      auto at = [&](int r, int c) { return grid[static_cast<size_t>((r - 1) * columns + (c - 1))]; };
      for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c) {
          const auto e = at(r, c);
          for (int v : {e.top, e.right, e.bottom, e.left}) EXPECT_TRUE(v == 1 || v == -1 || v == 0);
          // Comparing two truth values checks both directions: an outer edge must be straight, and
          // an inner edge must not be.
          EXPECT_EQ(e.top == 0, r == 1);
          EXPECT_EQ(e.left == 0, c == 1);
          EXPECT_EQ(e.bottom == 0, r == rows);
          EXPECT_EQ(e.right == 0, c == columns);
          // Looking only right and down visits each shared edge once, and the guard keeps at()
          // inside the grid. An edge of 1 must meet a -1.
          if (c < columns) {
            EXPECT_EQ(e.right, -at(r, c + 1).left);
          }
          if (r < rows) {
            EXPECT_EQ(e.bottom, -at(r + 1, c).top);
          }
        }
    }
  engine::Random random(3);
  const auto grid = J::edgeGrid(3, 3, random);
  // The first piece is the top left one, so its top edge is 0 for any seed. Only the 34 characters
  // up to that value are compared, because the next ones depend on the random edges.
  EXPECT_EQ(J::maskPicture(3, 3, grid[0]).substr(0, 34), "Assets/jigsaw/pieces/3x3/puzzle_0_");
  // The file name carries the four edge values in the order given here.
  EXPECT_EQ(J::shadingPicture(5, 4, {0, 1, -1, 0}), "Assets/jigsaw/effect/5x4/puzzle_0_1_-1_0.png");
}

class JigsawCache : public jigsawtest::JigsawTest {
 protected:
  void SetUp() override {
    JigsawTest::SetUp();
    startApp("en", 640, 360);
  }
  engine::Record entry(int i) { return Scenes::Jigsaw::jigsaw::jigsawEntry(i); }
  // The name holds the picture but no size, which is why one file serves requests of every size.
  fs::path cacheFile(const std::string& name) { return temp / ("Cars_" + name + ".png"); }
};

TEST_F(JigsawCache, WrittenOnceUsedAtAnySizeNeverWrittenWithoutCacheAndABrokenFileRenderedAgain) {
  // Without cache: rendered, never written.
  auto plain = J::PuzzleImage::constructAsSnapShot("Cars", entry(1), 93, 70, false);
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->width(), 93);
  EXPECT_FALSE(fs::exists(cacheFile("taxi")));

  auto first = J::PuzzleImage::constructAsSnapShot("Cars", entry(1), 535, 405, true);
  ASSERT_TRUE(first);
  ASSERT_TRUE(fs::exists(cacheFile("taxi")));
  // Taken after the first write; an equal time later shows that the second request did not write
  // the file again.
  const auto stamp = fs::last_write_time(cacheFile("taxi"));
  // Used at another size, as it is.
  auto other = J::PuzzleImage::constructAsSnapShot("Cars", entry(1), 100, 60, true);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->width(), 100);
  EXPECT_EQ(other->height(), 60);
  // A fresh rendering comes back as a Canvas, so any other type means the picture was loaded from
  // the file.
  EXPECT_FALSE(std::dynamic_pointer_cast<engine::Canvas>(other)) << "the file, not a new rendering";
  EXPECT_EQ(fs::last_write_time(cacheFile("taxi")), stamp);
  // Nothing is left beside it from the atomic write.
  for (const auto& f : fs::directory_iterator(temp)) EXPECT_EQ(f.path().filename().string().find(".tmp"), std::string::npos);

  // A file cut short counts as absent: rendered again and replaced.
  const std::string bytes = apptest::readFile(cacheFile("taxi"));
  // Keeps the first third, so the file still exists and begins like a proper picture; checking for
  // its presence alone would not reveal the damage.
  apptest::writeFile(cacheFile("taxi"), bytes.substr(0, bytes.size() / 3));
  auto again = J::PuzzleImage::constructAsSnapShot("Cars", entry(1), 535, 405, true);
  ASSERT_TRUE(std::dynamic_pointer_cast<engine::Canvas>(again));
  EXPECT_EQ(apptest::readFile(cacheFile("taxi")).size(), bytes.size());
  EXPECT_TRUE(J::PuzzleImage::constructAsSnapShot("Cars", entry(1), 10, 10, true));
}

TEST_F(JigsawCache, LayersAndTheFinishedPicture) {
  auto withTop = J::PuzzleImage::construct("Cars", entry(4));  // cementmixer
  ASSERT_EQ(withTop->numChildren(), 3u);
  // The third child is the top layer, placed at this entry's own coordinates.
  EXPECT_EQ(withTop->child(2)->x(), 594);
  EXPECT_EQ(withTop->child(2)->y(), 190);
  EXPECT_EQ(J::PuzzleImage::construct("Cars", entry(1))->numChildren(), 2u) << "no top layer without topx";
  auto stretched = J::PuzzleImage::constructAsImage("Cars", entry(1), 512, 384);
  // The full picture is 1024 wide, so a request for 512 halves it.
  EXPECT_FLOAT_EQ(stretched->xScale(), 0.5f);

  auto final = J::PuzzleImage::constructFinalImage("Cars", entry(4), 535, 405);
  ASSERT_TRUE(final);
  EXPECT_EQ(final->numChildren(), 2u) << "no top layer in the finished picture";
  // Scales picture units to the requested width, about 0.522: the 120 wide vehicle becomes about
  // 62.7.
  const float k = 535.f / 1024;
  const auto& v = final->vehicle();
  EXPECT_NEAR(v->width(), 120 * k, 0.01);
  // The vehicle is positioned by its centre, so half its size is taken off to compare its left and
  // top edges with the entry's.
  EXPECT_NEAR(v->x() - v->width() / 2, 139 * k, 0.01);
  EXPECT_NEAR(v->y() - v->height() / 2, 115 * k, 0.01);
  int touched = 0;
  // The comma expression counts the touch and then returns false.
  final->addEventListener(J::FinalImage::kTouched, [&](const engine::Record&) { return ++touched, false; });
  stage().insert(final);
  tap(v);
  EXPECT_EQ(touched, 1);
  EXPECT_TRUE(J::Animations::isShaking(*v)) << "a touch shakes it";
  rt->advance(400);
  final->clean();
  tap(v);
  EXPECT_EQ(touched, 1) << "clean: the vehicle no longer reacts";
  // A name that would lead out of the picture folder yields null instead of a picture.
  EXPECT_FALSE(J::PuzzleImage::constructFinalImage("Cars", {{"name", "../x"}, {"x", 1}, {"y", 1}}, 10, 10));
}

// The praise chosen by lang_dir: the shipped folder, or the downloaded pack at lang_path; and the
// jigsaw's silence without a cheer list.
TEST_F(JigsawCache, CheerByLangDirFromTheShippedFolderOrTheDownloadedPack) {
  constexpr int kSequence = common::comp_sound_control::kSequenceChannel;
  Scenes::Puzzle::play_cheer(Scenes::Puzzle::CheerFile::ByLangDir, false);
  auto seq = probe().playsOn(kSequence);
  ASSERT_EQ(seq.size(), 1u);
  EXPECT_NE(seq[0].path.find("/res/Assets/Cars/sounds/Speech/English/cheer/great.mp3"), std::string::npos);

  // The list has a single entry, so the choice of praise is certain, and the sound file must bear
  // the entry's name.
  apptest::writeFile(temp / "German/cheer/data.plist", apptest::plist({{"super", "1"}}));
  apptest::writeFile(temp / "German/cheer/super.mp3", apptest::wav(200));
  G().language = "German";
  G().lang_dir = engine::Area::Temporary;
  G().lang_path = "/German/";
  probe().clear();
  Scenes::Puzzle::play_cheer(Scenes::Puzzle::CheerFile::ByLangDir, false);
  seq = probe().playsOn(kSequence);
  ASSERT_EQ(seq.size(), 1u);
  // The language path begins and ends with a slash, so the joined path may contain doubled
  // separators; normalising both sides makes them comparable.
  EXPECT_EQ(fs::path(seq[0].path).lexically_normal(), (temp / "German/cheer/super.mp3").lexically_normal());

  // Waits before the probe is cleared, as the applause of the previous cheer would otherwise be
  // counted against the silent case.
  rt->advance(1500);  // its applause follows
  G().lang_path = "/French/";  // no cheer list there
  probe().clear();
  Scenes::Puzzle::play_cheer(Scenes::Puzzle::CheerFile::ByLangDir, false);
  rt->advance(100);
  EXPECT_TRUE(probe().plays().empty()) << "silent: no applause alone";
  Scenes::Puzzle::play_cheer(Scenes::Puzzle::CheerFile::ByLangDir, true);
  EXPECT_EQ(played("aplauz-2sec"), 1) << "the form with applause alone";
}

class JigsawAnimations : public jigsawtest::JigsawTest {
 protected:
  void SetUp() override {
    JigsawTest::SetUp();
    startRuntime(640, 360);
  }
};

TEST_F(JigsawAnimations, PopSwellsByATenthAndComesBackFromAnyScale) {
  // A mirrored and a half-size object are included because the pop must work from the scale it
  // finds, not from 1.
  for (const auto& [sx, sy] : {std::pair{1.f, 1.f}, std::pair{-1.f, 1.f}, std::pair{0.5f, 0.5f}}) {
    SCOPED_TRACE(testing::Message() << sx << "," << sy);
    auto o = stage().insert(engine::Rect::create(10, 10));
    o->setScale(sx, sy);
    o->setPosition(30, 40);
    J::Animations::pop(o, 200);
    EXPECT_TRUE(J::Animations::isShaking(*o)) << "busy from the call";
    // If this second call were accepted, it would start at once and the scale would already have
    // changed at 190 ms.
    J::Animations::pop(o, 0);  // dropped during the delay
    rt->advance(190);
    EXPECT_FLOAT_EQ(o->xScale(), sx);
    // The swell peaks at 1.1 times the scale found, 150 ms after the delay.
    float peakX = 0, peakY = 0;
    // Twenty frames run from 190 ms to roughly 520 ms, which covers the peak at 350 ms. Absolute
    // values let a mirrored scale of -1.1 count as 1.1.
    for (int i = 0; i < 20; ++i) {
      rt->step();
      peakX = std::max(peakX, std::abs(o->xScale()));
      peakY = std::max(peakY, std::abs(o->yScale()));
    }
    EXPECT_NEAR(peakX, std::abs(sx) * 1.1f, 0.001);
    EXPECT_NEAR(peakY, std::abs(sy) * 1.1f, 0.001);
    EXPECT_EQ(o->xScale() > 0, sx > 0) << "a mirrored object stays mirrored";
    rt->advance(170);
    EXPECT_FLOAT_EQ(o->xScale(), sx);
    EXPECT_FLOAT_EQ(o->yScale(), sy);
    EXPECT_EQ(o->x(), 30);
    EXPECT_EQ(o->rotation(), 0);
    EXPECT_FALSE(J::Animations::isShaking(*o));
  }
}

TEST_F(JigsawAnimations, GroundShakeTenTimesPlaysOnePopAndCancelledStepsLeaveTheFlag) {
  auto o = stage().insert(engine::Rect::create(10, 10));
  // The first call marks the object busy and the other nine are dropped, whatever their last
  // argument from 0 to 9.
  for (int i = 0; i < 10; ++i) J::Animations::play("randomGroundShake", o, 0, i);
  EXPECT_EQ(engine::transition().activeCount(), 1u);
  // Just past the 300 ms of one pop; a second one queued behind it would still be active.
  rt->advance(320);
  EXPECT_FALSE(J::Animations::isShaking(*o));
  EXPECT_EQ(engine::transition().activeCount(), 0u) << "one pop of 300 ms and nothing else";
  J::Animations::play("pop", o);
  // Cancelling also discards the step that would have cleared the flag, so the object stays busy
  // and later pops on it are ignored.
  engine::transition().cancelAll();
  EXPECT_TRUE(J::Animations::isShaking(*o)) << "stays set when the steps are cancelled";
  // An unknown name starts no animation and raises no error.
  J::Animations::play("no-such-entry", o);
  EXPECT_EQ(engine::transition().activeCount(), 0u);
}

}  // namespace
