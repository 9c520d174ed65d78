#include "engine/display/text_layout.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

#include "engine/core/log.h"
#include "engine/display/font_library.h"
#include "engine/display/text_script.h"

namespace engine {

TextAlign parseTextAlign(std::string_view name) {
  if (name == "center" || name == "centre") return TextAlign::Center;
  if (name == "right") return TextAlign::Right;
  return TextAlign::Left;
}

namespace {

// ---------------------------------------------------------------- direction levels

// For neutrals, digits count as right to left.
BidiClass sideOf(BidiClass c) {
  if (c == BidiClass::L) return BidiClass::L;
  if (c == BidiClass::R || c == BidiClass::EN || c == BidiClass::AN) return BidiClass::R;
  return BidiClass::N;
}

char32_t closingBracketOf(char32_t c) {
  switch (c) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case 0xFF08: return 0xFF09;
    case 0x300C: return 0x300D;
    case 0x300E: return 0x300F;
    default: return 0;
  }
}

// A bracket pair takes the direction of what it encloses, so "(ok)" inside right-to-left text
// keeps both brackets with the "ok": the paragraph's direction when the pair holds any text of
// it, otherwise the other direction when the pair holds that and the text before it is so too.
void resolveBrackets(const std::u32string& text, std::vector<BidiClass>& t, BidiClass baseDir) {
  const BidiClass other = baseDir == BidiClass::L ? BidiClass::R : BidiClass::L;
  struct Open {
    size_t at;
    char32_t closer;
  };
  std::vector<Open> stack;
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t i = 0; i < text.size(); ++i) {
    if (t[i] != BidiClass::N) continue;
    if (char32_t closer = closingBracketOf(text[i])) {
      if (stack.size() >= 63) break;  // as deep as anyone nests; past it, brackets are plain neutrals
      stack.push_back({i, closer});
      continue;
    }
    for (size_t k = stack.size(); k-- > 0;)
      if (stack[k].closer == text[i]) {
        pairs.emplace_back(stack[k].at, i);
        stack.resize(k);
        break;
      }
  }
  std::sort(pairs.begin(), pairs.end());
  for (const auto& [open, close] : pairs) {
    bool hasBase = false, hasOther = false;
    for (size_t k = open + 1; k < close; ++k) {
      const BidiClass s = sideOf(t[k]);
      hasBase |= s == baseDir;
      hasOther |= s == other;
    }
    BidiClass dir = BidiClass::N;
    if (hasBase) {
      dir = baseDir;
    } else if (hasOther) {
      BidiClass before = baseDir;
      for (size_t k = open; k-- > 0;)
        if (const BidiClass s = sideOf(t[k]); s != BidiClass::N) {
          before = s;
          break;
        }
      dir = before == other ? other : baseDir;
    }
    if (dir == BidiClass::N) continue;
    t[open] = t[close] = dir;
  }
}

// Resolves embedding levels (0 = left to right, odd = right to left) for one paragraph.
std::vector<uint8_t> resolveLevels(const std::u32string& text, uint8_t& baseLevel) {
  const size_t n = text.size();
  std::vector<BidiClass> t(n);
  // The paragraph takes the direction of its first strong letter, so "Arabic (العربية)" reads
  // left to right and an Arabic label with a Latin word inside reads right to left.
  baseLevel = 0;
  bool found = false;
  for (size_t i = 0; i < n; ++i) {
    t[i] = bidiClassOf(text[i]);
    if (!found && (t[i] == BidiClass::L || t[i] == BidiClass::R)) {
      baseLevel = t[i] == BidiClass::R ? 1 : 0;
      found = true;
    }
  }
  const BidiClass baseDir = baseLevel ? BidiClass::R : BidiClass::L;

  // Marks take the class of what they are attached to.
  for (size_t i = 0; i < n; ++i)
    if (t[i] == BidiClass::NSM) t[i] = i ? t[i - 1] : BidiClass::N;
  // One separator between two numbers of a kind is part of the number ("1,000", "3.5").
  for (size_t i = 1; i + 1 < n; ++i) {
    const BidiClass a = t[i - 1], b = t[i + 1];
    if (a == b && (a == BidiClass::EN || a == BidiClass::AN) &&
        (t[i] == BidiClass::CS || (t[i] == BidiClass::ES && a == BidiClass::EN)))
      t[i] = a;
  }
  // Percent and currency signs next to European digits go with them.
  for (size_t i = 0; i < n; ++i) {
    if (t[i] != BidiClass::EN) continue;
    for (size_t j = i; j-- > 0 && t[j] == BidiClass::ET;) t[j] = BidiClass::EN;
    for (size_t j = i + 1; j < n && t[j] == BidiClass::ET; ++j) t[j] = BidiClass::EN;
  }
  // European digits in left-to-right context are plain left-to-right text.
  BidiClass lastStrong = baseDir;
  for (size_t i = 0; i < n; ++i) {
    if (t[i] == BidiClass::L || t[i] == BidiClass::R) lastStrong = t[i];
    else if (t[i] == BidiClass::EN && lastStrong == BidiClass::L) t[i] = BidiClass::L;
  }
  for (auto& c : t)
    if (c == BidiClass::ES || c == BidiClass::CS || c == BidiClass::ET || c == BidiClass::NSM) c = BidiClass::N;

  resolveBrackets(text, t, baseDir);

  // Neutrals between two sides of one direction take it (numbers count as right to left here),
  // otherwise the paragraph's direction.
  for (size_t i = 0; i < n;) {
    if (t[i] != BidiClass::N) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < n && t[j] == BidiClass::N) ++j;
    const BidiClass before = i ? sideOf(t[i - 1]) : baseDir;
    const BidiClass after = j < n ? sideOf(t[j]) : baseDir;
    const BidiClass dir = before == after ? before : baseDir;
    for (size_t k = i; k < j; ++k) t[k] = dir;
    i = j;
  }

  std::vector<uint8_t> levels(n);
  for (size_t i = 0; i < n; ++i) {
    if (baseLevel == 0) levels[i] = t[i] == BidiClass::L ? 0 : t[i] == BidiClass::R ? 1 : 2;
    else levels[i] = t[i] == BidiClass::R ? 1 : 2;
  }
  return levels;
}

// ---------------------------------------------------------------- runs

struct FontRun {
  size_t start, end;
  uint8_t level;
  Script script;
  TTF_Font* font;
};

Script runGroup(Script s) { return isCjk(s) ? Script::Han : s; }

// Sets the shaping direction and script a run needs (fonts are shared between runs).
void prepareFont(TTF_Font* font, uint8_t level, Script script) {
  TTF_SetFontDirection(font, (level & 1) ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, scriptTag(script));
}

// Splits a paragraph into runs of one level, one script and one font.
class Paragraph {
 public:
  Paragraph(FontLibrary& fonts, const FontFace& primaryFace, TTF_Font* primary, int pixelSize, std::u32string text,
            int& missing)
      : fonts_(fonts), pixelSize_(pixelSize), text_(std::move(text)) {
    uint8_t baseLevel = 0;
    levels_ = resolveLevels(text_, baseLevel);
    assignScripts();
    weight_ = FontLibrary::weightOf(primary);
    primaryFace_ = primaryFace;
    primary_ = primary;
    buildRuns(missing);
  }

  const std::u32string& text() const { return text_; }
  const std::vector<FontRun>& runs() const { return runs_; }

  // Width in pixels of the logical range [a, b) drawn as one line.
  int measure(size_t a, size_t b) {
    int w = 0;
    for (const auto& r : runs_) {
      const size_t s = std::max(a, r.start), e = std::min(b, r.end);
      if (s < e) w += sliceWidth(r, s, e);
    }
    return w;
  }

 private:
  void assignScripts() {
    const size_t n = text_.size();
    scripts_.resize(n);
    for (size_t i = 0; i < n; ++i) {
      scripts_[i] = scriptOf(text_[i]);
      if (isCombining(text_[i]) && i) scripts_[i] = scripts_[i - 1];
    }
    // Neutral characters belong to the script around them at their level: the one before,
    // or at the start of a level span, the one after.
    for (size_t i = 0; i < n;) {
      size_t j = i;
      while (j < n && levels_[j] == levels_[i]) ++j;
      Script last = Script::Common;
      for (size_t k = i; k < j; ++k) {
        if (scripts_[k] == Script::Common) scripts_[k] = last;
        else last = scripts_[k];
      }
      Script next = Script::Common;
      for (size_t k = j; k-- > i;) {
        if (scripts_[k] == Script::Common) scripts_[k] = next;
        else next = scripts_[k];
      }
      i = j;
    }
  }

  TTF_Font* candidate(size_t i) {
    if (i >= candidateFaces_.size()) return nullptr;
    if (!candidateFonts_[i]) candidateFonts_[i] = fonts_.open(candidateFaces_[i], pixelSize_);
    return candidateFonts_[i];
  }

  void setCandidates(Script script) {
    candidateFaces_.clear();
    candidateFonts_.clear();
    auto add = [&](const FontFace& f) {
      if (std::find(candidateFaces_.begin(), candidateFaces_.end(), f) == candidateFaces_.end())
        candidateFaces_.push_back(f);
    };
    add(primaryFace_);
    for (const auto& f : fonts_.fallbacks(script, weight_)) add(f);
    for (const auto& f : fonts_.fallbacks(Script::Latin, weight_)) add(f);
    ownCandidates_ = candidateFaces_.size();
    for (const auto& f : fonts_.allFallbacks(weight_)) add(f);
    candidateFonts_.assign(candidateFaces_.size(), nullptr);
    candidateFonts_[0] = primary_;
  }

  static bool needsGlyph(char32_t c) { return !isIgnorable(c) && !isCombining(c); }

  static bool provides(TTF_Font* font, char32_t c) { return font && TTF_GlyphIsProvided32(font, c) != 0; }

  void buildRuns(int& missing) {
    const size_t n = text_.size();
    std::vector<TTF_Font*> charFont(n, primary_);
    for (size_t i = 0; i < n;) {
      // A span of one level and one script (CJK scripts share fonts, so they form one span).
      size_t j = i;
      bool kana = false, hangul = false;
      while (j < n && levels_[j] == levels_[i] && runGroup(scripts_[j]) == runGroup(scripts_[i])) {
        kana |= scripts_[j] == Script::Kana;
        hangul |= scripts_[j] == Script::Hangul;
        ++j;
      }
      Script script = scripts_[i];
      if (isCjk(script)) script = kana ? Script::Kana : hangul ? Script::Hangul : Script::Han;
      for (size_t k = i; k < j; ++k) scripts_[k] = script;
      setCandidates(script);

      // Shaping wants one font per span: the first of the script's own fonts that has every
      // glyph; only when none has them all, each character takes the first font that has it.
      TTF_Font* whole = nullptr;
      for (size_t c = 0; !whole && c < ownCandidates_; ++c) {
        TTF_Font* f = candidate(c);
        bool all = f != nullptr;
        for (size_t k = i; all && k < j; ++k)
          if (needsGlyph(text_[k]) && !provides(f, text_[k])) all = false;
        if (all) whole = f;
      }
      for (size_t k = i; k < j; ++k) {
        if (whole) {
          charFont[k] = whole;
          continue;
        }
        const char32_t ch = text_[k];
        if (k > i && (!needsGlyph(ch) || (isSpace(ch) && provides(charFont[k - 1], ch)))) {
          charFont[k] = charFont[k - 1];
          continue;
        }
        TTF_Font* found = nullptr;
        for (size_t c = 0; !found && c < candidateFaces_.size(); ++c)
          if (provides(candidate(c), ch)) found = candidate(c);
        if (!found && needsGlyph(ch)) ++missing;
        charFont[k] = found ? found : primary_;
      }
      i = j;
    }
    for (size_t i = 0; i < n;) {
      size_t j = i + 1;
      while (j < n && levels_[j] == levels_[i] && scripts_[j] == scripts_[i] && charFont[j] == charFont[i]) ++j;
      runs_.push_back({i, j, levels_[i], scripts_[i], charFont[i]});
      i = j;
    }
  }

  int sliceWidth(const FontRun& r, size_t s, size_t e) {
    const auto key = std::make_pair(s, e);
    if (auto it = widths_.find(key); it != widths_.end()) return it->second;
    prepareFont(r.font, r.level, r.script);
    int w = 0, h = 0;
    const std::string utf8 = encodeUtf8(std::u32string_view(text_).substr(s, e - s));
    if (TTF_SizeUTF8(r.font, utf8.c_str(), &w, &h) != 0) w = 0;
    return widths_[key] = w;
  }

  FontLibrary& fonts_;
  int pixelSize_;
  std::u32string text_;
  std::vector<uint8_t> levels_;
  std::vector<Script> scripts_;
  FontWeight weight_ = FontWeight::Bold;
  FontFace primaryFace_;
  TTF_Font* primary_ = nullptr;
  std::vector<FontFace> candidateFaces_;
  size_t ownCandidates_ = 0;  // the requested font and the script's fallbacks, before every other fallback
  std::vector<TTF_Font*> candidateFonts_;
  std::vector<FontRun> runs_;
  std::map<std::pair<size_t, size_t>, int> widths_;
};

// ---------------------------------------------------------------- line breaking

bool noBreakBefore(char32_t c) {
  static const std::u32string_view kClosers =
      U"、。，．！？：；）」』】〉》〕｝〗〙〟ー々ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ!?,.:;)]}%";
  return isCombining(c) || isSpace(c) || kClosers.find(c) != std::u32string_view::npos;
}

bool noBreakAfter(char32_t c) {
  static const std::u32string_view kOpeners = U"（「『【〈《〔｛〖〘〝([{";
  return kOpeners.find(c) != std::u32string_view::npos;
}

// Whether a line may end just before text[p] (0 < p < n).
bool canBreakAt(const std::u32string& text, size_t p) {
  const char32_t before = text[p - 1], at = text[p];
  if (isSpace(before)) return !isSpace(at) && !isCombining(at);
  if (noBreakBefore(at) || noBreakAfter(before)) return false;
  if (isCjk(scriptOf(before)) || isCjk(scriptOf(at))) return true;
  if (before == '-' && p >= 2 && !isSpace(text[p - 2]) && bidiClassOf(at) == BidiClass::L) return true;
  return false;
}

struct LineRange {
  size_t start, end;  // end excludes trailing spaces dropped at a wrap
};

size_t trimEnd(const std::u32string& text, size_t a, size_t b) {
  while (b > a && isSpace(text[b - 1])) --b;
  return b;
}

std::vector<LineRange> breakLines(Paragraph& para, int wrap) {
  const auto& text = para.text();
  const size_t n = text.size();
  if (wrap <= 0 || n == 0) return {{0, n}};
  std::vector<LineRange> lines;
  auto nextBreak = [&](size_t p) {
    for (++p; p < n; ++p)
      if (canBreakAt(text, p)) return p;
    return n;
  };
  size_t a = 0;
  while (a < n) {
    size_t lastFit = a;
    size_t firstUnit = n;
    for (size_t p = nextBreak(a);; p = nextBreak(p)) {
      if (firstUnit == n) firstUnit = p;
      if (para.measure(a, trimEnd(text, a, p)) > wrap) break;
      lastFit = p;
      if (p == n) break;
    }
    if (lastFit > a) {
      lines.push_back({a, trimEnd(text, a, lastFit)});
      a = lastFit;
      continue;
    }
    // The first word alone is too wide: break it between characters, keeping at least one.
    auto nextChar = [&](size_t q) {
      for (++q; q < firstUnit && isCombining(text[q]); ++q) {
      }
      return q;
    };
    size_t best = nextChar(a);
    for (size_t q = nextChar(best); best < firstUnit && q <= firstUnit; q = nextChar(q)) {
      if (para.measure(a, trimEnd(text, a, q)) > wrap) break;
      best = q;
      if (q == firstUnit) break;
    }
    lines.push_back({a, trimEnd(text, a, best)});
    a = best;
    while (a < n && isSpace(text[a])) ++a;
  }
  if (lines.empty()) lines.push_back({0, 0});
  return lines;
}

// ---------------------------------------------------------------- raster

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

uint8_t alphaAt(const SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
  return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
}

bool rowHasInk(const SDL_Surface* s, int y) {
  for (int x = 0; x < s->w; ++x)
    if (alphaAt(s, x, y)) return true;
  return false;
}

struct PlacedRun {
  FontRun run;
  size_t start, end;
  std::string utf8;
  SurfacePtr surface;
  int baseline = 0;  // from the surface's top
};

struct Line {
  std::vector<PlacedRun> runs;  // visual order
  int width = 0, ascent = 0, descent = 0, height = 0;
};

// Visual order of a line's runs: reverse every stretch at each level from the highest down to
// the lowest odd one.
void reorder(std::vector<PlacedRun>& runs) {
  if (runs.empty()) return;
  uint8_t maxLevel = 0, minOdd = 255;
  for (const auto& r : runs) {
    maxLevel = std::max(maxLevel, r.run.level);
    if (r.run.level & 1) minOdd = std::min(minOdd, r.run.level);
  }
  if (minOdd == 255) minOdd = maxLevel % 2 ? maxLevel : static_cast<uint8_t>(maxLevel + 1);
  for (int level = maxLevel; level >= minOdd; --level) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].run.level < level) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].run.level >= level) ++j;
      std::reverse(runs.begin() + static_cast<long>(i), runs.begin() + static_cast<long>(j));
      i = j;
    }
  }
}

SurfacePtr renderRun(const FontRun& r, const std::string& utf8) {
  prepareFont(r.font, r.level, r.script);
  SurfacePtr surf(TTF_RenderUTF8_Blended(r.font, utf8.c_str(), SDL_Color{255, 255, 255, 255}));
  if (surf && surf->format->format != SDL_PIXELFORMAT_ARGB8888)
    surf.reset(SDL_ConvertSurfaceFormat(surf.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  return surf;
}

Line buildLine(Paragraph& para, const LineRange& range, TTF_Font* primary) {
  Line line;
  for (const auto& r : para.runs()) {
    const size_t s = std::max(range.start, r.start), e = std::min(range.end, r.end);
    if (s < e) line.runs.push_back({r, s, e, encodeUtf8(std::u32string_view(para.text()).substr(s, e - s)), nullptr, 0});
  }
  reorder(line.runs);
  for (auto& pr : line.runs) {
    pr.surface = renderRun(pr.run, pr.utf8);
    if (!pr.surface) continue;
    SDL_Surface* s = pr.surface.get();
    // The surface is taller than the font when glyphs reach past its ascent or descent; it
    // grows on the side the ink reaches, which is almost always the top.
    const int extra = std::max(0, s->h - TTF_FontHeight(pr.run.font));
    int above = extra;
    if (extra > 0 && SDL_LockSurface(s) == 0) {
      if (rowHasInk(s, s->h - 1) && !rowHasInk(s, 0)) above = 0;
      SDL_UnlockSurface(s);
    }
    pr.baseline = above + TTF_FontAscent(pr.run.font);
    line.ascent = std::max(line.ascent, pr.baseline);
    line.descent = std::max(line.descent, s->h - pr.baseline);
    line.width += s->w;
  }
  if (line.ascent == 0 && line.descent == 0) {
    line.ascent = TTF_FontAscent(primary);
    line.descent = TTF_FontHeight(primary) - line.ascent;
  }
  line.height = std::max(line.ascent + line.descent, TTF_FontLineSkip(primary));
  return line;
}

void blendAlpha(std::vector<uint8_t>& rgba, int width, int height, SDL_Surface* s, int x0, int y0) {
  if (SDL_LockSurface(s) != 0) return;
  for (int y = 0; y < s->h; ++y) {
    const int ty = y0 + y;
    if (ty < 0 || ty >= height) continue;
    for (int x = 0; x < s->w; ++x) {
      const int tx = x0 + x;
      if (tx < 0 || tx >= width) continue;
      const unsigned a = alphaAt(s, x, y);
      if (!a) continue;
      uint8_t& dst = rgba[(static_cast<size_t>(ty) * width + tx) * 4 + 3];
      dst = static_cast<uint8_t>(a + dst * (255 - a) / 255);  // coverage "over" coverage
    }
  }
  SDL_UnlockSurface(s);
}

}  // namespace

TextImage layoutText(FontLibrary& fonts, const TextLayoutRequest& request) {
  TextImage out;
  const int px = std::max(1, request.pixelSize);
  std::optional<FontFace> face = fonts.resolve(request.font);
  TTF_Font* primary = face ? fonts.open(*face, px) : nullptr;
  if (!primary) {
    face = fonts.defaultFace();
    primary = face ? fonts.open(*face, px) : nullptr;
  }
  if (!primary) return out;

  const std::u32string all = decodeUtf8(request.text);
  if (all.empty()) {
    // No text: no width and nothing drawn, but one line's height so it keeps its place.
    out.height = std::max(TTF_FontHeight(primary), TTF_FontLineSkip(primary));
    return out;
  }

  std::vector<Line> lines;
  size_t p = 0;
  while (p <= all.size()) {
    size_t q = p;
    while (q < all.size() && all[q] != U'\n' && all[q] != 0x2028 && all[q] != 0x2029) ++q;
    size_t end = q;
    if (end > p && all[end - 1] == U'\r') --end;
    Paragraph para(fonts, *face, primary, px, all.substr(p, end - p), out.missingGlyphs);
    for (const auto& range : breakLines(para, request.wrapWidth)) lines.push_back(buildLine(para, range, primary));
    p = q + 1;
  }

  int width = 0, height = 0;
  for (const auto& l : lines) {
    width = std::max(width, l.width);
    height += l.height;
  }
  if (request.wrapWidth > 0) width = std::max(width, request.wrapWidth);
  out.width = width;
  out.height = height;
  out.lines = static_cast<int>(lines.size());
  if (width <= 0 || height <= 0) return out;

  // Text images are small; refuse absurd sizes rather than allocate them.
  constexpr int64_t kMaxPixels = 64ll << 20;
  const bool drawable = static_cast<int64_t>(width) * height <= kMaxPixels;
  if (!drawable) logWarn("text image of ", width, "x", height, " pixels is too large to draw");
  if (drawable) {
    out.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 0;
  }
  int top = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    auto& l = lines[li];
    int x = request.align == TextAlign::Center ? (width - l.width) / 2
            : request.align == TextAlign::Right ? width - l.width
                                                : 0;
    for (auto& r : l.runs) {
      if (!r.surface) continue;
      const int y = top + l.ascent - r.baseline;
      if (drawable) blendAlpha(out.rgba, width, height, r.surface.get(), x, y);
      out.runs.push_back({r.utf8, fonts.fileOf(r.run.font), (r.run.level & 1) != 0, static_cast<int>(li), x, y,
                          r.surface->w, r.surface->h});
      x += r.surface->w;
    }
    top += l.height;
  }
  return out;
}

}  // namespace engine
