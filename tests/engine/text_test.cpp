// Text display objects: shaped text with font fallback, measured boxes, anchors and alignment,
// re-rendering, and the font library's lookup.
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/display/font_library.h"
#include "engine/display/text.h"
#include "support/headless.h"

namespace {

using engine::Text;
using engine::TextAlign;
namespace fs = std::filesystem;

constexpr const char* kFont = "Roboto-Bold.ttf";

// Result of one pixel scan. The extremes start inverted, so the first inked pixel sets all four.
// After a scan that finds nothing they keep INT_MAX and -1, so count has to be checked before they
// are read as coordinates.
struct Ink {
  int count = 0;
  int xMin = INT_MAX, xMax = -1, yMin = INT_MAX, yMax = -1;
  // Both extremes are inclusive, hence the + 1: ink from column 3 to column 5 is 3 wide.
  int width() const { return count ? xMax - xMin + 1 : 0; }
  // Meaningful only when count is above 0.
  float centerX() const { return (xMin + xMax) / 2.0f; }
};

// Judges texts by the pixels they leave. add() puts a text on the stage, ink() redraws and scans
// the window, and inkInside() narrows the scan to one object's box. Added texts stay on the stage,
// so a test that scans case by case has to clear it between cases.
class TextTest : public testsupport::HeadlessTest {
 protected:
  // Pixels that differ from the black background inside the window rectangle [x0, x1) × [y0, y1).
  Ink ink(int x0 = 0, int y0 = 0, int x1 = INT_MAX, int y1 = INT_MAX) {
    // Drawing first means a test can change a text and scan at once. It also means that each scan
    // may trigger a rendering, which matters to tests that compare renderCount().
    redraw();
    const int w = rt->content().pixelWidth(), h = rt->content().pixelHeight();
    Ink out;
    // Clamping to the window lets the INT_MAX defaults stand for the whole window and keeps a box
    // that hangs over an edge from reading outside it.
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
        const auto p = pixel(x, y);
        // The brightest channel decides, so red text counts just as white text does. Faint
        // antialiased edges of 40 or less are left out.
        if (std::max({p.r, p.g, p.b}) <= 40) continue;
        ++out.count;
        out.xMin = std::min(out.xMin, x);
        out.xMax = std::max(out.xMax, x);
        out.yMin = std::min(out.yMin, y);
        out.yMax = std::max(out.yMax, y);
      }
    return out;
  }
  // Ink inside an object's box, in window pixels, grown by a pixel for antialiasing.
  Ink inkInside(const engine::DisplayObject& o) {
    // Bounds come in content units. They are multiplied by the scale because the scan works in
    // window pixels.
    const auto b = o.contentBounds();
    const float s = rt->content().scale();
    // The casts cut off fractions and the upper limits are exclusive, so the far side needs + 2:
    // at scale 1, a box from 10.4 to 20.6 scans columns 9 to 21.
    return ink(static_cast<int>(b.xMin * s) - 1, static_cast<int>(b.yMin * s) - 1, static_cast<int>(b.xMax * s) + 2,
               static_cast<int>(b.yMax * s) + 2);
  }
  // The default place is the middle of a 320 × 240 window, which leaves room on both sides. Tests
  // that need another place move the returned text.
  std::shared_ptr<Text> add(const std::string& text, float size = 32, const std::string& font = kFont) {
    auto t = stage().insert(Text::create(text, font, size));
    t->setPosition(160, 120);
    return t;
  }
};

// ---------------------------------------------------------------- scripts and fallback

TEST_F(TextTest, EveryScriptRendersWithAFontThatHasItsGlyphs) {
  // Every case asks for the same font, so a script which that font lacks can only pass through a
  // fallback. Zero missing glyphs alone would not show that anything was drawn, so the ink is
  // counted as well.
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"latin", "Toy Garage"}, {"cyrillic", "Русский"}, {"greek", "ελληνικά"}, {"arabic", "العربية"},
      {"devanagari", "हिन्दी"},  {"thai", "ไทย"},        {"chinese", "中国的"},   {"japanese", "にほんご"},
      {"korean", "한국의"},     {"bengali", "বাংলা"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The text of the previous case would otherwise count in the whole-window scan but not in the
    // box scan.
    stage().removeChildren();
    auto t = add(c.text);
    shot(c.name);
    EXPECT_EQ(t->missingGlyphs(), 0);
    EXPECT_GT(t->width(), 0);
    // One scan covers the window and the next only the text's box. Equal counts mean that no glyph
    // sticks out of the measured size, for example a mark above or below the letters.
    const Ink all = ink();
    const Ink inside = inkInside(*t);
    EXPECT_GT(inside.count, 60) << "too little ink";
    EXPECT_EQ(all.count, inside.count) << "ink outside the measured box";
  }
}

TEST_F(TextTest, ArabicIsShapedRightToLeft) {
  // Joined letters are narrower than the same letters kept apart by zero-width non-joiners:
  // only true when the run is shaped as Arabic.
  auto joined = add("العربية");
  auto apart = add("ا\u200cل\u200cع\u200cر\u200cب\u200cي\u200cة");
  // The non-joiners have no width of their own, so the difference comes from the letter forms. The
  // joined word has to be at least 15% narrower, which rounding of single glyphs would not
  // explain.
  EXPECT_LT(joined->width(), apart->width() * 0.85f);
  ASSERT_FALSE(joined->runs().empty());
  EXPECT_TRUE(joined->runs()[0].rightToLeft);
}

TEST_F(TextTest, MixedDirectionsAreOrderedByTheLinesMainDirection) {
  // A line that starts left to right keeps that order even when most of it is Arabic: the
  // language list's "Arabic (العربية)" reads English first.
  for (const char* text : {"English / العربية", "Arabic (العربية الفصحى)"}) {
    SCOPED_TRACE(text);
    const auto first = add(text)->runs();
    ASSERT_GE(first.size(), 2u);
    EXPECT_FALSE(first.front().rightToLeft);
    EXPECT_LT(first.front().x, first.back().x);
  }
  auto ltr = add("English / العربية");
  auto runs = ltr->runs();
  ASSERT_GE(runs.size(), 2u);
  // rfind with position 0 can match only at the start of the string, so this is a prefix test.
  EXPECT_EQ(runs.front().text.rfind("English", 0), 0u) << runs.front().text;
  EXPECT_FALSE(runs.front().rightToLeft);
  EXPECT_TRUE(runs.back().rightToLeft);
  // The two halves come from different font files, so the line really mixes the requested font
  // with a fallback.
  EXPECT_NE(runs.front().fontFile, runs.back().fontFile);

  // Starting right to left: the English word ends up at the left; digits keep their order, and
  // digits after English stay after it.
  for (const char* text : {"سيارة حمراء 25 English", "سيارة حمراء English 25"}) {
    SCOPED_TRACE(text);
    runs = add(text)->runs();
    // Captures runs by reference and so searches the list assigned just above. It returns the
    // first run that contains the text, which frees the checks from the order in which runs are
    // listed.
    auto find = [&](const std::string& s) {
      return std::find_if(runs.begin(), runs.end(), [&](const Text::Run& r) { return r.text.find(s) != std::string::npos; });
    };
    const auto english = find("English"), digits = find("25"), arabic = find("سيارة");
    ASSERT_NE(english, runs.end());
    ASSERT_NE(digits, runs.end());
    ASSERT_NE(arabic, runs.end());
    // Less or equal, because English and the digits may share one left-to-right run; both searches
    // then return the same run with the same x.
    EXPECT_LE(english->x, digits->x);
    EXPECT_LT(digits->x, arabic->x);
    // Reversed digits would show up as 52 in the run's text.
    EXPECT_EQ(digits->text.find("52"), std::string::npos);
  }

  // Brackets go with the text they enclose, not with the right-to-left text around them.
  runs = add("سيارة حمراء English (ok)!")->runs();
  // The brackets and the word must sit together in one left-to-right run. The exclamation mark is
  // left out of the check.
  EXPECT_TRUE(std::any_of(runs.begin(), runs.end(), [](const Text::Run& r) {
    return !r.rightToLeft && r.text.find("(ok)") != std::string::npos;
  }));
}

TEST_F(TextTest, RunsInFallbackFontsShareTheBaseline) {
  // Comic Neue has no Cyrillic: the middle letter comes from a fallback with a taller ascent.
  auto t = add("HЖH", 40, "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf");
  shot("baseline");
  const auto runs = t->runs();
  // The line splits wherever the font changes: H, then Ж, then H again.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_NE(runs[0].fontFile, runs[1].fontFile);
  const float left = t->contentBounds().xMin;
  // Lowest inked row within one run's columns. A run's x counts from the left edge of the text's
  // box, so that edge is added first. H and Ж both stand flat on the baseline, so equal lowest
  // rows mean an equal baseline.
  auto bottom = [&](const Text::Run& r) {
    return ink(static_cast<int>(left + r.x), 0, static_cast<int>(left + r.x + r.width), INT_MAX).yMax;
  };
  EXPECT_NEAR(bottom(runs[1]), bottom(runs[0]), 1);
  EXPECT_NEAR(bottom(runs[2]), bottom(runs[0]), 1);
}

TEST_F(TextTest, MixedScriptStringDrawsBothParts) {
  auto t = add("English / العربية", 28);
  shot("mixed");
  EXPECT_EQ(t->missingGlyphs(), 0);
  const auto b = t->contentBounds();
  // The 20 pixels left out on each side of the middle keep ink near the join from counting for the
  // wrong half.
  const int mid = static_cast<int>((b.xMin + b.xMax) / 2);
  EXPECT_GT(ink(0, 0, mid - 20, INT_MAX).count, 60) << "English half is empty";
  EXPECT_GT(ink(mid + 20, 0, INT_MAX, INT_MAX).count, 60) << "Arabic half is empty";
}

// Covers a bare unknown name, an empty name and an absolute path to nothing. Each must still give
// a text that has a size and leaves ink.
TEST_F(TextTest, UnknownFontFallsBackQuietly) {
  for (const char* font : {"NoSuchFont.ttf", "", "/no/such/dir/Font.ttf"}) {
    SCOPED_TRACE(font);
    stage().removeChildren();
    auto t = add("Toy Garage", 32, font);
    EXPECT_GT(t->width(), 0);
    EXPECT_GT(inkInside(*t).count, 60);
  }
  // Drawing with a fallback does not make the name known: has() still answers false, so a caller
  // can tell the two apart.
  EXPECT_FALSE(rt->service<engine::FontLibrary>().has("NoSuchFont.ttf"));
}

TEST_F(TextTest, EmptyTextHasNoWidthAndDrawsNothing) {
  auto t = add("");
  EXPECT_EQ(t->width(), 0);
  EXPECT_GT(t->height(), 0) << "an empty text still takes one line";
  EXPECT_EQ(ink().count, 0);
  t->setText("Toy");
  EXPECT_GT(ink().count, 0);
  // Going back to empty must also drop the earlier picture, not just the measured width.
  t->setText("");
  EXPECT_EQ(t->width(), 0);
  EXPECT_EQ(ink().count, 0);
}

TEST_F(TextTest, OddInputLaysOutWithoutFault) {
  struct Case {
    const char* name;
    std::string text;
    float size, wrap;
  } cases[] = {
      {"invalid utf-8", "Toy \xff\xfe\xc3 Garage \xe2\x82", 30, 0},
      {"lone marks", "\u0301\u0651\u093f", 30, 0},
      {"only spaces", "     ", 30, 0},
      {"only newlines", "\n\n", 30, 0},
      {"tiny wrap", "Toy Garage العربية 中国的 ไทย", 30, 1},
      {"wrapped right to left", "سيارة حمراء كبيرة جدا في المرآب", 30, 80},
      {"wrapped cjk", "中国的中国的中国的中国的", 30, 70},
      {"zero size", "Toy", 0, 0},
      {"negative size", "Toy", -5, 0},
      {"huge size", "Toy Garage", 900, 0},
      {"crlf", "Toy\r\nGarage", 30, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage().removeChildren();
    auto t = add(c.text, c.size);
    t->setWrapWidth(c.wrap);
    // Called for its redraw, so that each odd input goes through drawing as well as measuring; the
    // count is not used.
    ink();
    EXPECT_GE(t->width(), 0);
    EXPECT_GE(t->height(), 0);
    // Infinity would pass the two comparisons above, so it is ruled out here.
    EXPECT_TRUE(std::isfinite(t->width()) && std::isfinite(t->height()));
    if (c.wrap > 0) {
      // With a wrap width of 1 not even one character fits, yet the layout has to end and give
      // several lines.
      EXPECT_GT(t->lineCount(), 1);
    }
  }
  // The huge text is drawn at a lower density but keeps its size.
  stage().removeChildren();
  auto huge = add("Toy Garage", 900);
  // The size is far wider than the window, so only the part that falls inside it can be counted as
  // ink below.
  EXPECT_GT(huge->width(), 2000);
  EXPECT_GT(ink().count, 1000);
  auto crlf = add("Toy\r\nGarage");
  // The carriage return and the line feed make one break together, giving two lines and not three.
  EXPECT_EQ(crlf->lineCount(), 2);
}

// ---------------------------------------------------------------- measuring

TEST_F(TextTest, MeasuredSizeFollowsTextAndFontSize) {
  auto shortText = add("Toy");
  auto longText = add("Toy Garage");
  EXPECT_LT(shortText->width(), longText->width());
  // Height follows the font and the number of lines, not which letters occur.
  EXPECT_NEAR(shortText->height(), longText->height(), 0.5f);

  auto small = add("Toy Garage", 20);
  auto big = add("Toy Garage", 40);
  EXPECT_LT(small->height(), big->height());
  // Twice the font size gives about twice the width; a ratio from 1.8 to 2.2 passes.
  EXPECT_NEAR(big->width() / small->width(), 2.0f, 0.2f);

  // Explicit line breaks stack lines.
  auto two = add("Toy\nGarage");
  EXPECT_EQ(two->lineCount(), 2);
  EXPECT_NEAR(two->height(), 2 * shortText->height(), 2.0f);
  // The widest line sets the width, and Garage alone is narrower than the whole phrase on one
  // line.
  EXPECT_LT(two->width(), longText->width());
}

TEST_F(TextTest, WrapWidthBreaksLinesInsideTheBox) {
  auto t = add("Toy Garage has cars, trucks and planes", 20);
  // Read before the wrap width is set, so this is the height of a single line and can be
  // multiplied by the line count below.
  const float oneLine = t->height();
  t->setWrapWidth(120);
  t->setAnchor(0, 0);
  t->setPosition(20, 20);
  shot("wrapped");
  // A wrapped text reports the wrap width itself, not the width of its longest line.
  EXPECT_EQ(t->width(), 120);
  EXPECT_GE(t->lineCount(), 3);
  EXPECT_NEAR(t->height(), oneLine * t->lineCount(), 2.0f);
  const Ink in = ink();
  // With the top left corner at 20 and a width of 120 the box covers 20 to 140; one pixel on each
  // side is allowed for soft edges.
  EXPECT_GE(in.xMin, 19);
  EXPECT_LE(in.xMax, 141);

  // A word longer than the width breaks between characters.
  auto word = add("Supercalifragilistic", 20);
  word->setWrapWidth(60);
  EXPECT_GE(word->lineCount(), 2);
  EXPECT_EQ(word->width(), 60);
  EXPECT_EQ(word->missingGlyphs(), 0);
}

// ---------------------------------------------------------------- placement

TEST_F(TextTest, AnchorPlacesTheMeasuredBox) {
  // Positions go with the anchors so that the whole box stays in the window: a left anchor sits at
  // x = 40, a right anchor at x = 280.
  struct Case {
    float ax, ay;
    float x, y;
  } cases[] = {{0, 0.5f, 40, 120}, {1, 0.5f, 280, 120}, {0.5f, 0, 160, 60}, {0.5f, 1, 160, 200}, {0.5f, 0.5f, 160, 120}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "anchor " << c.ax << "," << c.ay);
    stage().removeChildren();
    auto t = add("Toy Garage", 30);
    t->setAnchor(c.ax, c.ay);
    t->setPosition(c.x, c.y);
    const Ink in = ink();
    ASSERT_GT(in.count, 0);
    // The box runs from x - ax * w to x + (1 - ax) * w. With ax = 1 at x = 280 it ends at 280, and
    // with ax = 0 at x = 40 it starts there.
    const float w = t->width(), h = t->height();
    // The ink lies inside the box the anchor puts around (x, y).
    EXPECT_GE(in.xMin, c.x - c.ax * w - 1);
    EXPECT_LE(in.xMax, c.x + (1 - c.ax) * w + 1);
    EXPECT_GE(in.yMin, c.y - c.ay * h - 1);
    EXPECT_LE(in.yMax, c.y + (1 - c.ay) * h + 1);
    // And fills most of its width, so it is not hiding on one side.
    EXPECT_GT(in.width(), 0.8f * w);
  }
}

TEST_F(TextTest, AlignmentPlacesShortLinesInTheBox) {
  struct Case {
    TextAlign align;
    const char* name;
  } cases[] = {{TextAlign::Left, "left"}, {TextAlign::Center, "center"}, {TextAlign::Right, "right"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stage().removeChildren();
    auto t = add("WWWWWW\nI", 30);
    // Alignment is set by name here, and the next line checks that the name turns into the
    // matching enum value.
    t->setAlign(c.name);
    ASSERT_EQ(t->align(), c.align);
    t->setAnchor(0, 0);
    t->setPosition(20, 20);
    const float w = t->width(), h = t->height();
    // The scan starts halfway down the two-line box, so it sees only the I.
    const Ink second = ink(0, static_cast<int>(20 + h / 2), INT_MAX, INT_MAX);
    ASSERT_GT(second.count, 0);
    const float expected = c.align == TextAlign::Left ? 20 : c.align == TextAlign::Center ? 20 + w / 2 : 20 + w;
    EXPECT_NEAR(second.centerX(), expected, w * 0.12f);
  }
}

// ---------------------------------------------------------------- rendering

TEST_F(TextTest, SetTextRendersTheNewText) {
  auto t = add("I");
  const Ink before = ink();
  t->setText("Toy Garage");
  EXPECT_EQ(t->text(), "Toy Garage");
  const Ink after = ink();
  // If the old picture stayed on screen or were stretched only a little, neither factor of 3 would
  // be reached.
  EXPECT_GT(after.count, before.count * 3);
  EXPECT_GT(after.width(), before.width() * 3);
}

TEST_F(TextTest, ColourTintsWithoutRenderingAgain) {
  auto t = add("Toy Garage");
  // Forces the first rendering, so that the count taken next already includes it.
  ink();
  const int renders = t->renderCount();
  t->setTextColor(1, 0, 0);
  t->setAlpha(0.9f);
  t->setPosition(150, 110);
  // Setting the text it already has must not count as a change.
  t->setText("Toy Garage");
  const Ink red = ink();
  EXPECT_EQ(t->renderCount(), renders);
  ASSERT_GT(red.count, 0);
  // Every inked pixel is red: the texture is white coverage tinted by the colour.
  bool allRed = true;
  // Gaps between the letters are black and pass too, since only green and blue are tested.
  for (int y = red.yMin; y <= red.yMax; ++y)
    for (int x = red.xMin; x <= red.xMax; ++x) {
      const auto p = pixel(x, y);
      if (p.g > 10 || p.b > 10) allRed = false;
    }
  EXPECT_TRUE(allRed);

  // What changes the glyphs renders again, once per change.
  t->setText("Toy");
  // Measuring is enough to trigger the rendering that the new text needs. The second call finds it
  // done, so the count rises by one only.
  t->width();
  t->width();
  EXPECT_EQ(t->renderCount(), renders + 1);
  // Size and font change before anything measures or draws, so both are covered by one rendering
  // and the total rises to two.
  t->setFontSize(20);
  t->setFont("DejaVuSans.ttf");
  ink();
  EXPECT_EQ(t->renderCount(), renders + 2);
}

TEST_F(TextTest, RendersAtTheContentScalesDensity) {
  // What a 40 px font looks like, at one pixel per content unit.
  auto reference = add("Toy Garage", 40);
  std::vector<testsupport::Rgba> want;
  redraw();
  // Stored row by row, so the pixel at (x, y) is found later at y * 320 + x.
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) want.push_back(pixel(x, y));
  const Ink wantInk = ink();
  reference->removeSelf();

  auto t = add("Toy Garage", 20);
  // At two pixels per unit this lands on pixel (160, 120), where the reference stood; otherwise
  // the pixel comparison would fail.
  t->setPosition(80, 60);
  const float width1 = t->width();
  // Measuring on the line above has already rendered the text at the old density, so a higher
  // count later can only come from the change of scale.
  const int renders = t->renderCount();
  rt->content().setContentSize(160, 120);  // 2 pixels per content unit
  ASSERT_FLOAT_EQ(rt->content().scale(), 2);
  shot("scale2");
  EXPECT_GT(t->renderCount(), renders);
  EXPECT_NEAR(t->width(), width1, width1 * 0.06f) << "the size in content units stays";

  // Rendered at 40 px, not a 20 px rendering stretched: the same pixels as the reference.
  redraw();
  int differ = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 320; ++x) {
      const auto got = pixel(x, y), ref = want[static_cast<size_t>(y) * 320 + x];
      // Both texts keep the default colour, so one channel is enough. Differences up to 60 are put
      // down to soft edges.
      if (std::abs(got.r - ref.r) > 60) ++differ;
    }
  // At most about 2% of the inked pixels may differ; a stretched 20 px picture would blur many
  // more edges.
  EXPECT_LT(differ, wantInk.count / 50) << "of " << wantInk.count << " inked pixels";
}

TEST_F(TextTest, SurvivesTheRuntimeItWasDrawnWith) {
  auto t = Text::create("Toy Garage", kFont, 30);
  t->setPosition(160, 120);
  stage().insert(t);
  const float w = t->width();
  const int drawn = inkInside(*t).count;
  ASSERT_GT(drawn, 60);
  // The text is still held by t, together with whatever it rendered, while its runtime is
  // replaced. Releasing it at the end of the test must work without that runtime.
  t->removeSelf();
  // Created under the old runtime but not measured there, so its first measurement has to use the
  // new runtime's fonts.
  auto again = Text::create("Toy Garage", kFont, 30);
  // A new runtime: the old fonts are closed and the old texture's context is gone.
  start();
  EXPECT_NEAR(again->width(), w, 1);
  stage().insert(again);
  again->setPosition(160, 120);
  EXPECT_NEAR(inkInside(*again).count, drawn, drawn / 10);
  rt.reset();
  EXPECT_EQ(again->width(), 0) << "no runtime, nothing to measure with";
}

// ---------------------------------------------------------------- font library

TEST_F(TextTest, FontLibraryLooksInResourcesThenSearchDirsThenAliases) {
  const fs::path sys = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const fs::path comic = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";
  ASSERT_TRUE(fs::exists(sys));
  ASSERT_TRUE(fs::exists(comic));
  const fs::path res = testsupport::freshDir("text-fonts-res");
  const fs::path extra = testsupport::freshDir("text-fonts-extra");
  fs::create_directories(res / "fonts");
  // Names overlap on purpose. Top is in the resource root and in its fonts folder, Custom is in
  // the fonts folder, in the extra folder and an alias, and Other is only in the extra folder. The
  // copies are identical, so the checks compare paths.
  for (const fs::path& p : {res / "Top.ttf", res / "fonts" / "Top.ttf", res / "fonts" / "Custom.ttf",
                            extra / "Custom.ttf", extra / "Other.ttf"})
    fs::copy_file(sys, p);
  start(320, 240, res);
  auto& lib = rt->service<engine::FontLibrary>();
  lib.addSearchDir(extra);
  lib.addAlias("DoctorSoosBold.ttf", comic.string());
  lib.addAlias("Custom.ttf", comic.string());

  auto file = [&](const std::string& name) { return fs::path(lib.resolve(name).value().file); };
  EXPECT_EQ(file("Top.ttf"), res / "Top.ttf");
  EXPECT_EQ(file("Custom.ttf"), res / "fonts" / "Custom.ttf") << "a file found beats an alias";
  EXPECT_EQ(file("Other.ttf"), extra / "Other.ttf");
  // The extension may be left off.
  EXPECT_EQ(file("Other"), extra / "Other.ttf");
  EXPECT_EQ(file("DoctorSoosBold.ttf"), comic);
  EXPECT_TRUE(lib.has("DoctorSoosBold.ttf"));
  EXPECT_TRUE(lib.has("Roboto-Bold.ttf")) << "system fonts are found";
  EXPECT_FALSE(lib.has("Missing.ttf"));
  // An unknown name resolves to the same file as an empty one, while has() above still answers
  // false for it.
  EXPECT_EQ(file("Missing.ttf"), file(""));
  EXPECT_TRUE(fs::exists(file("Missing.ttf")));

  // A text in the aliased font draws with it.
  auto t = add("Toy Garage", 30, "DoctorSoosBold.ttf");
  ASSERT_FALSE(t->runs().empty());
  // A run reports the file it was really drawn with, so this shows that the alias was followed and
  // no fallback stepped in.
  EXPECT_EQ(fs::path(t->runs()[0].fontFile), comic);
  shot("aliased");
}

TEST_F(TextTest, FontLibraryCachesFontsAndKeepsSdlTtfAliveWhileAnyLibraryLives) {
  // Neither library is the runtime's own. This test must not touch that service or create a Text,
  // because one more live library would keep SDL_ttf initialised and the last check would fail.
  auto a = std::make_unique<engine::FontLibrary>(*rt);
  auto b = std::make_unique<engine::FontLibrary>(*rt);
  const auto face = a->resolve(kFont).value();
  TTF_Font* f20 = a->open(face, 20);
  ASSERT_NE(f20, nullptr);
  // The same face at the same size gives back the same pointer, while another size opens a font of
  // its own. Three calls therefore leave two open fonts.
  EXPECT_EQ(a->open(face, 20), f20);
  EXPECT_NE(a->open(face, 30), f20);
  EXPECT_EQ(a->openFontCount(), 2u);
  // Serials differ between libraries that live side by side, so fonts of one can be told from
  // those of the other.
  EXPECT_NE(a->serial(), b->serial());

  a.reset();
  ASSERT_TRUE(TTF_WasInit());
  TTF_Font* g = b->open(b->resolve(kFont).value(), 24);
  ASSERT_NE(g, nullptr);
  int w = 0, h = 0;
  // Measuring proves that the font still works after the other library has gone; 0 means success.
  EXPECT_EQ(TTF_SizeUTF8(g, "Toy", &w, &h), 0);
  EXPECT_GT(w, 0);
  b.reset();
  EXPECT_FALSE(TTF_WasInit());
}

}  // namespace
