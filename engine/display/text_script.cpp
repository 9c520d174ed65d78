/*
 * Classifies single code points by script, direction and line-breaking behaviour, and converts
 * text between UTF-8 and UTF-32. Classification is a chain of range tests with no tables or stored
 * state, so the functions can be called in any order. The direction class is built on the others:
 * it tests digits, direction marks and combining marks first, then falls back on the script.
 * Decoding replaces malformed bytes instead of failing, so a caller can always go on to classify
 * what it gets.
 */
#include "engine/display/text_script.h"

namespace engine {
namespace {

bool in(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool isArabicDigit(char32_t c) { return in(c, 0x0660, 0x0669) || in(c, 0x06F0, 0x06F9); }

}  // namespace

// Marks follow their block: U+064B reports Arabic, while U+0301 lies in no listed range and
// reports Common.
Script scriptOf(char32_t c) {
  // Setting bit 0x20 folds capitals onto small letters, so one range test covers both. The
  // neighbours stay out: '@' becomes 0x60, just below 'a', and '[' becomes 0x7B, just above 'z'.
  if (c < 0x80) return ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ? Script::Latin : Script::Common;
  // The multiplication and division signs sit among the accented letters but are symbols, so they
  // stay Common.
  if (in(c, 0x00C0, 0x024F) && c != 0x00D7 && c != 0x00F7) return Script::Latin;
  if (in(c, 0x0250, 0x02AF) || in(c, 0x1D00, 0x1DBF) || in(c, 0x1E00, 0x1EFF) || in(c, 0x2C60, 0x2C7F) ||
      in(c, 0xA720, 0xA7FF) || in(c, 0xAB30, 0xAB6F) || in(c, 0xFB00, 0xFB06))
    return Script::Latin;
  if (in(c, 0x0370, 0x03FF) || in(c, 0x1F00, 0x1FFF)) return (c == 0x037E || c == 0x0387) ? Script::Common : Script::Greek;
  if (in(c, 0x0400, 0x052F) || in(c, 0x1C80, 0x1C8F) || in(c, 0x2DE0, 0x2DFF) || in(c, 0xA640, 0xA69F))
    return Script::Cyrillic;
  if (in(c, 0x0590, 0x05FF) || in(c, 0xFB1D, 0xFB4F)) return Script::Hebrew;
  // U+FEFF, the byte order mark, closes the last of these ranges without being an Arabic letter,
  // hence the exception below.
  if (in(c, 0x0600, 0x06FF) || in(c, 0x0750, 0x077F) || in(c, 0x0870, 0x08FF) || in(c, 0xFB50, 0xFDFF) ||
      in(c, 0xFE70, 0xFEFF)) {
    // The Arabic comma, semicolon and question mark are punctuation, but only Arabic fonts have them.
    return c == 0xFEFF ? Script::Common : Script::Arabic;
  }
  if (in(c, 0x0900, 0x097F) || in(c, 0xA8E0, 0xA8FF)) return Script::Devanagari;
  if (in(c, 0x0980, 0x09FF)) return Script::Bengali;
  if (in(c, 0x0E00, 0x0E7F)) return Script::Thai;
  if (in(c, 0x3040, 0x30FF) || in(c, 0x31F0, 0x31FF) || in(c, 0xFF65, 0xFF9F)) {
    // The prolonged sound mark and middle dot are shared by both kana; they still want a CJK font.
    return Script::Kana;
  }
  if (in(c, 0x1100, 0x11FF) || in(c, 0x3130, 0x318F) || in(c, 0xA960, 0xA97F) || in(c, 0xAC00, 0xD7FF) ||
      in(c, 0xFFA0, 0xFFDC))
    return Script::Hangul;
  if (in(c, 0x2E80, 0x2FDF) || in(c, 0x3005, 0x3007) || in(c, 0x3021, 0x3029) || in(c, 0x3400, 0x4DBF) ||
      in(c, 0x4E00, 0x9FFF) || in(c, 0xF900, 0xFAFF) || in(c, 0x20000, 0x3FFFF))
    return Script::Han;
  // Letters of unlisted scripts end up here along with punctuation, so Common alone does not mean
  // neutral; bidiClassOf separates the two by code point.
  return Script::Common;
}

bool isCombining(char32_t c) {
  return in(c, 0x0300, 0x036F) || in(c, 0x0483, 0x0489) || in(c, 0x0591, 0x05BD) || c == 0x05BF ||
         in(c, 0x05C1, 0x05C2) || in(c, 0x05C4, 0x05C5) || c == 0x05C7 || in(c, 0x0610, 0x061A) ||
         in(c, 0x064B, 0x065F) || c == 0x0670 || in(c, 0x06D6, 0x06DC) || in(c, 0x06DF, 0x06E4) ||
         in(c, 0x06E7, 0x06E8) || in(c, 0x06EA, 0x06ED) || in(c, 0x08D3, 0x08FF) || in(c, 0x0900, 0x0903) ||
         in(c, 0x093A, 0x093C) || in(c, 0x093E, 0x094F) || in(c, 0x0951, 0x0957) || in(c, 0x0962, 0x0963) ||
         in(c, 0x0981, 0x0983) || c == 0x09BC || in(c, 0x09BE, 0x09C4) || in(c, 0x09C7, 0x09C8) ||
         in(c, 0x09CB, 0x09CD) || c == 0x09D7 || in(c, 0x09E2, 0x09E3) || c == 0x0E31 || in(c, 0x0E34, 0x0E3A) || in(c, 0x0E47, 0x0E4E) || in(c, 0x1AB0, 0x1AFF) ||
         in(c, 0x1DC0, 0x1DFF) || in(c, 0x200C, 0x200D) || in(c, 0x20D0, 0x20FF) || in(c, 0x302A, 0x302F) ||
         in(c, 0x3099, 0x309A) || in(c, 0xFE00, 0xFE0F) || in(c, 0xFE20, 0xFE2F) || in(c, 0xE0100, 0xE01EF);
}

bool isIgnorable(char32_t c) {
  return c < 0x20 || c == 0x7F || c == 0x00AD || in(c, 0x200B, 0x200F) || in(c, 0x202A, 0x202E) ||
         in(c, 0x2060, 0x206F) || in(c, 0xFE00, 0xFE0F) || c == 0xFEFF || in(c, 0xE0000, 0xE0FFF);
}

// U+2007 is left out because it is a no-break space, as is U+00A0, which is not listed either.
// U+200B has no width but counts, since it marks a place where a line may break.
bool isSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x1680 || (in(c, 0x2000, 0x200A) && c != 0x2007) || c == 0x200B ||
         c == 0x205F || c == 0x3000;
}

// The order of tests matters: digits and marks inside the Arabic or Hebrew blocks must be caught
// before the script test, which would make them R.
BidiClass bidiClassOf(char32_t c) {
  if (c >= '0' && c <= '9') return BidiClass::EN;
  if (in(c, 0x06F0, 0x06F9)) return BidiClass::EN;  // extended Arabic-Indic digits behave as European ones
  // isArabicDigit also accepts U+06F0 to U+06F9, so this has to follow the EN test above.
  if (isArabicDigit(c) || in(c, 0x066B, 0x066C)) return BidiClass::AN;
  if (c == 0x200E) return BidiClass::L;
  if (c == 0x200F || c == 0x061C) return BidiClass::R;
  // Must precede the script test, or a Devanagari vowel sign would become L instead of following
  // its base letter.
  if (isCombining(c)) return BidiClass::NSM;
  if (c == '+' || c == '-' || c == 0x2212) return BidiClass::ES;
  if (c == ',' || c == '.' || c == ':' || c == '/' || c == 0x00A0 || c == 0x060C) return BidiClass::CS;
  if (c == '#' || c == '$' || c == '%' || in(c, 0x00A2, 0x00A5) || c == 0x00B0 || c == 0x066A ||
      in(c, 0x2030, 0x2034) || in(c, 0x20A0, 0x20CF))
    return BidiClass::ET;
  const Script s = scriptOf(c);
  if (s == Script::Arabic || s == Script::Hebrew) {
    // Arabic punctuation (comma, semicolon, question mark) is neutral like any other.
    if (c == 0x061B || c == 0x061F || c == 0x06D4) return BidiClass::N;
    return BidiClass::R;
  }
  if (s != Script::Common) return BidiClass::L;
  // Letters of scripts we do not list are left to right; punctuation and symbols are neutral.
  if (c < 0x2000 && c >= 0x0250 && !in(c, 0x02B0, 0x036F)) return BidiClass::L;
  // An emoji such as U+1F600 is neutral here, while a Tamil letter such as U+0B95 has already
  // returned L above.
  if (in(c, 0x2000, 0x2BFF) || in(c, 0x3000, 0x303F) || in(c, 0xFE30, 0xFE4F) || in(c, 0xFE50, 0xFE6F) ||
      in(c, 0xFF00, 0xFF20) || in(c, 0x1F000, 0x1FAFF) || c < 0x0250 || in(c, 0x02B0, 0x02FF))
    return BidiClass::N;
  return BidiClass::L;
}

bool isRightToLeft(Script s) { return s == Script::Arabic || s == Script::Hebrew; }

bool isCjk(Script s) { return s == Script::Han || s == Script::Kana || s == Script::Hangul; }

const char* scriptTag(Script s) {
  switch (s) {
    case Script::Latin: return "Latn";
    case Script::Greek: return "Grek";
    case Script::Cyrillic: return "Cyrl";
    case Script::Arabic: return "Arab";
    case Script::Hebrew: return "Hebr";
    case Script::Devanagari: return "Deva";
    case Script::Bengali: return "Beng";
    case Script::Thai: return "Thai";
    case Script::Han: return "Hani";
    // One tag serves both Hiragana and Katakana, because scriptOf does not tell them apart.
    case Script::Kana: return "Hira";
    case Script::Hangul: return "Hang";
    case Script::Common: break;
  }
  return "Zyyy";
}

// Each byte yields at most one character, so the reserved size is enough.
std::u32string decodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    int len = 0;
    char32_t c = 0;
    if (b0 < 0x80) { len = 1; c = b0; }
    else if ((b0 & 0xE0) == 0xC0) { len = 2; c = b0 & 0x1F; }
    else if ((b0 & 0xF0) == 0xE0) { len = 3; c = b0 & 0x0F; }
    else if ((b0 & 0xF8) == 0xF0) { len = 4; c = b0 & 0x07; }
    // A stray continuation byte leaves len at 0, and a sequence cut off by the end of the text
    // fails the length test before any byte past it is read.
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      const auto b = static_cast<unsigned char>(text[i + k]);
      if ((b & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (b & 0x3F);
    }
    // Refuse overlong forms, surrogates and values past the last code point.
    static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 80 decode to 0, below the two-byte minimum of 0x80, and are refused; ED A0 80
    // gives the surrogate U+D800 and is refused too.
    if (ok && (c < kMin[len] || c > 0x10FFFF || in(c, 0xD800, 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      // Skipping just one byte lets decoding resume at the next valid start: E2 82 41 gives
      // U+FFFD, U+FFFD, 'A'.
      ++i;
      continue;
    }
    out.push_back(c);
    i += len;
  }
  return out;
}

// Expects valid code points, as decodeUtf8 produces, and does not check them. Well-formed text
// survives a round trip unchanged; a replaced byte comes back as the three bytes of U+FFFD.
std::string encodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      // For U+20AC the three steps give E2, 82 and AC.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace engine
