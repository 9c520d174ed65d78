#pragma once
// Lays out and rasterises a text in pixels: splits it into paragraphs at "\n", orders mixed
// left-to-right and right-to-left text, splits it into runs of one script and one font (the
// requested font where it has the glyphs, a fallback otherwise), wraps paragraphs at a width,
// shapes each run with SDL_ttf/HarfBuzz (direction and script set per run) and composes the runs
// into one white-on-transparent RGBA image whose alpha is the coverage, so any colour can tint it.
//
// Ordering follows the Unicode bidirectional algorithm in reduced form, enough for labels: a
// paragraph takes the direction of its first strong (left-to-right or right-to-left) letter; digits
// keep their left-to-right order inside right-to-left text; neutral characters between runs of
// the same direction join them and otherwise take the paragraph's direction.
//
// Wrapping breaks after spaces and between CJK characters; a word longer than the width breaks
// between characters. Lines broken by wrapping drop their trailing spaces.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FontLibrary;

enum class TextAlign { Left, Center, Right };
// "left", "center" (or "centre"), "right"; anything else is left.
TextAlign parseTextAlign(std::string_view name);

struct TextLayoutRequest {
  std::string_view text;  // UTF-8
  std::string font;       // a name for FontLibrary::resolve
  int pixelSize = 16;     // em size in pixels
  int wrapWidth = 0;      // pixels; 0 = lines only at "\n"
  TextAlign align = TextAlign::Left;
};

// One shaped run as placed in the image (pixels, visual order within each line).
struct TextRun {
  std::string text;  // UTF-8, logical order
  std::string fontFile;
  bool rightToLeft = false;
  int line = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

struct TextImage {
  int width = 0, height = 0;  // the text's box in pixels (the wrap width when wrapping)
  std::vector<uint8_t> rgba;  // width × height straight RGBA, top row first; empty when nothing is drawn
  std::vector<TextRun> runs;
  int lines = 0;
  // Characters no available font provides (they show as the font's missing-glyph box).
  int missingGlyphs = 0;
};

TextImage layoutText(FontLibrary& fonts, const TextLayoutRequest& request);

}  // namespace engine
