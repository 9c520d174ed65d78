#pragma once
// Character facts the text layout needs: which writing system a character belongs to (to pick a
// font and tell the shaper what it shapes), its direction class (to order mixed left-to-right and
// right-to-left text) and whether it clings to the character before it (marks, joiners).
// Covers the scripts the app's languages use; anything else counts as Common and is drawn with
// whichever font has it.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class Script : uint8_t {
  Common,  // spaces, punctuation, digits, symbols: take the script of the text around them
  Latin,
  Greek,
  Cyrillic,
  Arabic,
  Hebrew,
  Devanagari,
  Bengali,
  Thai,
  Han,
  Kana,    // Hiragana and Katakana
  Hangul,
};

// Direction classes, reduced from the Unicode bidirectional algorithm to what mixed labels need.
enum class BidiClass : uint8_t {
  L,        // strong left-to-right
  R,        // strong right-to-left (Hebrew, Arabic letters)
  EN,       // European digits
  AN,       // Arabic-Indic digits
  NSM,      // marks and joiners: take the class of the character before
  ES,       // + and -, between digits
  CS,       // , . : / and no-break space, between digits
  ET,       // # $ % ° and currency signs, next to digits
  N,        // everything neutral: spaces, punctuation, symbols
};

Script scriptOf(char32_t c);
BidiClass bidiClassOf(char32_t c);
// Marks, joiners and variation selectors: never start a run or a line of their own.
bool isCombining(char32_t c);
// Characters a font need not provide (joiners, direction marks, variation selectors, controls).
bool isIgnorable(char32_t c);
bool isSpace(char32_t c);
bool isRightToLeft(Script s);
// Chinese, Japanese and Korean share fonts and break between any two characters.
bool isCjk(Script s);
// The four-letter script tag the shaper understands ("Latn", "Arab", ...).
const char* scriptTag(Script s);

// Invalid bytes decode to U+FFFD, so any input string is safe to lay out.
std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view text);

}  // namespace engine
