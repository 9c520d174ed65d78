/*
 * Turns HTML into a flat list of headings, paragraphs and list items. htmlToBlocks makes the input
 * valid UTF-8 and scans it once, handing decoded text to the Builder and tags to applyTag, which
 * translates them into Builder calls. The Builder gathers text into one pending block; a tag that
 * starts or ends a block flushes it, and a last flush emits what remains. Malformed markup raises
 * no error: tags that applyTag does not know have no effect, and unknown entities stay as typed.
 */
#include "engine/native/html_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace engine {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Expects a code point up to 0x10FFFF and does not reject surrogates, so callers filter first. For
// example 0x20AC becomes the bytes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int len = 0;
    // min is the smallest code point that needs this many bytes. It rejects overlong forms: C0 80
    // decodes to 0, which is below 0x80.
    uint32_t cp = 0, min = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end is invalid
    // rather than read past the view.
    if (i + len > s.size()) return false;
    for (int k = 1; k < len; ++k) {
      const auto d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

// Input that is not valid UTF-8 is re-read as a whole as Latin-1, each byte becoming the code
// point of the same value: a lone E9 becomes C3 A9. One bad byte is enough to switch the entire
// text.
std::string toUtf8(std::string_view in) {
  if (in.starts_with("\xEF\xBB\xBF")) in.remove_prefix(3);
  if (validUtf8(in)) return std::string(in);
  std::string out;
  out.reserve(in.size() + in.size() / 4);
  for (char c : in) appendUtf8(out, static_cast<unsigned char>(c));
  return out;
}

// --- entities ---

// HTML 4's names for U+00A0..U+00FF, in order.
constexpr std::array<const char*, 96> kLatin1 = {
    "nbsp",   "iexcl",  "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",    "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil",  "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc",  "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",   "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc",  "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn",  "yuml"};

struct Named {
  const char* name;
  uint32_t cp;
};
constexpr Named kNamed[] = {
    {"amp", '&'},        {"lt", '<'},         {"gt", '>'},         {"quot", '"'},      {"apos", '\''},
    {"OElig", 0x152},    {"oelig", 0x153},    {"Scaron", 0x160},   {"scaron", 0x161},  {"Yuml", 0x178},
    {"fnof", 0x192},     {"circ", 0x2C6},     {"tilde", 0x2DC},    {"ensp", 0x2002},   {"emsp", 0x2003},
    {"thinsp", 0x2009},  {"zwnj", 0x200C},    {"zwj", 0x200D},     {"lrm", 0x200E},    {"rlm", 0x200F},
    {"ndash", 0x2013},   {"mdash", 0x2014},   {"lsquo", 0x2018},   {"rsquo", 0x2019},  {"sbquo", 0x201A},
    {"ldquo", 0x201C},   {"rdquo", 0x201D},   {"bdquo", 0x201E},   {"dagger", 0x2020}, {"Dagger", 0x2021},
    {"bull", 0x2022},    {"hellip", 0x2026},  {"permil", 0x2030},  {"prime", 0x2032},  {"Prime", 0x2033},
    {"lsaquo", 0x2039},  {"rsaquo", 0x203A},  {"euro", 0x20AC},    {"trade", 0x2122},  {"larr", 0x2190},
    {"uarr", 0x2191},    {"rarr", 0x2192},    {"darr", 0x2193},
};

// Names match case-sensitively, since "Agrave" and "agrave" are different letters. A position in
// kLatin1 is the offset from 0xA0: "eacute" is at 73, giving 0xE9. Adding or removing an entry
// there would shift the names after it.
std::optional<uint32_t> namedEntity(std::string_view name) {
  for (size_t i = 0; i < kLatin1.size(); ++i)
    if (name == kLatin1[i]) return static_cast<uint32_t>(0xA0 + i);
  for (const auto& n : kNamed)
    if (name == n.name) return n.cp;
  return std::nullopt;
}

// Browsers read references to 128..159 as the Windows-1252 characters of those bytes.
uint32_t windows1252(uint32_t cp) {
  static constexpr uint16_t kMap[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                        0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  // &#150; gives index 22 and so 0x2013, an en dash. Values outside the range pass through
  // unchanged.
  return (cp >= 0x80 && cp <= 0x9F) ? kMap[cp - 0x80] : cp;
}

// Decodes the reference at s[i] == '&' into out; returns the characters it took, 0 if none.
size_t decodeReference(std::string_view s, size_t i, std::string& out) {
  size_t j = i + 1;
  if (j < s.size() && s[j] == '#') {
    ++j;
    const bool hex = j < s.size() && (s[j] == 'x' || s[j] == 'X');
    if (hex) ++j;
    const size_t digits = j;
    uint32_t cp = 0;
    bool tooBig = false;
    while (j < s.size()) {
      const char c = s[j];
      int d;
      if (isDigit(c)) d = c - '0';
      else if (hex && lower(c) >= 'a' && lower(c) <= 'f') d = lower(c) - 'a' + 10;
      else break;
      // Multiplying only while cp is at most 0x10FFFF keeps the result within 32 bits. Further
      // digits are still consumed, so an oversized reference is replaced as a whole and leaves no
      // digits behind in the text.
      if (cp > 0x10FFFF) tooBig = true;
      else cp = cp * (hex ? 16 : 10) + static_cast<uint32_t>(d);
      ++j;
    }
    // "&#;" and "&#x" have no digits, so nothing is taken and the "&" stays as text.
    if (j == digits) return 0;
    if (j < s.size() && s[j] == ';') ++j;
    // Zero, surrogates and values past the Unicode range have no valid encoding as text here, so
    // they become the replacement character U+FFFD.
    if (tooBig || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    appendUtf8(out, windows1252(cp));
    return j - i;
  }
  while (j < s.size() && j - i <= 32 && (isAlpha(s[j]) || isDigit(s[j]))) ++j;
  // A named reference needs its semicolon, unlike a numeric one, so "AT&T" and "&copy 2" stay as
  // typed. The scan above stops after about 32 characters, which bounds the work for each "&".
  if (j >= s.size() || s[j] != ';' || j == i + 1) return 0;
  const auto cp = namedEntity(s.substr(i + 1, j - i - 1));
  if (!cp) return 0;
  appendUtf8(out, *cp);
  return j + 1 - i;
}

// --- blocks ---

class Builder {
 public:
  std::vector<HtmlBlock> blocks;

  // Whitespace just sets a flag, and one space is written when the next visible character arrives.
  // The flag outlives the call, so runs split by an inline tag collapse too: "a <b> b" gives "a
  // b". No space is written at the start of a block or after a line break. A no-break space is not
  // whitespace here and is kept.
  void text(std::string_view decoded) {
    for (char c : decoded) {
      if (isSpace(c)) {
        pendingSpace_ = true;
        continue;
      }
      if (pendingSpace_ && hasContent() && cur_.back() != '\n') cur_ += ' ';
      pendingSpace_ = false;
      cur_ += c;
    }
  }
  void space() { pendingSpace_ = true; }
  void lineBreak() {
    while (hasContent() && cur_.back() == ' ') cur_.pop_back();
    // Otherwise whitespace before the break could carry over to the next line.
    pendingSpace_ = false;
    cur_ += '\n';
  }
  void flush() {
    std::string body = cur_.substr(marker_);
    const auto first = body.find_first_not_of(" \n");
    // A block with nothing but spaces and breaks is dropped, list marker included. An ordered item
    // dropped this way has already used its number.
    if (first != std::string::npos) {
      body = body.substr(first, body.find_last_not_of(" \n") + 1 - first);
      blocks.push_back({kind_, level_, cur_.substr(0, marker_) + body});
    }
    cur_.clear();
    marker_ = 0;
    pendingSpace_ = false;
    // Inside a heading the next block is a heading again, so "<h2>a<p>b</h2>" gives two headings
    // of level 2.
    kind_ = heading_ ? HtmlBlock::Kind::Heading : HtmlBlock::Kind::Paragraph;
    level_ = heading_;
  }
  void startHeading(int level) {
    flush();
    heading_ = level;
    kind_ = HtmlBlock::Kind::Heading;
    level_ = level;
  }
  void endHeading() {
    flush();
    // The flush above ran with heading_ still set and left the next block as a heading, so all
    // three fields are reset after it.
    heading_ = 0;
    kind_ = HtmlBlock::Kind::Paragraph;
    level_ = 0;
  }
  void startList(bool ordered, int start) {
    flush();
    lists_.push_back({ordered, start});
  }
  void endList() {
    flush();
    if (!lists_.empty()) lists_.pop_back();
  }
  void startItem() {
    flush();
    kind_ = HtmlBlock::Kind::ListItem;
    // The level is the list nesting depth; an item outside any list counts as level 1.
    level_ = std::max<int>(1, static_cast<int>(lists_.size()));
    // Each open list keeps its own counter, so an outer list resumes its numbering after a nested
    // one ends.
    cur_ = (!lists_.empty() && lists_.back().ordered) ? std::to_string(lists_.back().next++) + ". " : "• ";
    marker_ = cur_.size();
  }

 private:
  // Measured from marker_, so a bare "• " counts as empty: text adds no second space after it and
  // lineBreak does not strip the one it has.
  bool hasContent() const { return cur_.size() > marker_; }

  struct List {
    bool ordered;
    int next;
  };
  std::string cur_;
  size_t marker_ = 0;  // bytes of the list marker at the front of cur_
  bool pendingSpace_ = false;
  HtmlBlock::Kind kind_ = HtmlBlock::Kind::Paragraph;
  int level_ = 0;
  int heading_ = 0;
  std::vector<List> lists_;
};

bool oneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements whose content is not text to show.
bool dropsContent(std::string_view name) {
  return oneOf(name, {"script", "style", "title", "template", "textarea", "xmp", "iframe", "noembed", "noframes",
                      "svg", "math", "object"});
}

// Elements that start and end a block of their own.
bool isBlock(std::string_view name) {
  return oneOf(name, {"address", "article", "aside", "blockquote", "body", "caption", "center", "dd", "details",
                      "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure", "footer", "form",
                      "head", "header", "hgroup", "hr", "html", "legend", "main", "menu", "nav", "p", "pre",
                      "section", "summary", "table", "tbody", "tfoot", "thead", "tr"});
}

// The value of attribute `want` in the text between a tag's name and its ">".
std::optional<std::string> attribute(std::string_view attrs, std::string_view want) {
  size_t i = 0;
  while (i < attrs.size()) {
    while (i < attrs.size() && (isSpace(attrs[i]) || attrs[i] == '/')) ++i;
    const size_t nameStart = i;
    while (i < attrs.size() && !isSpace(attrs[i]) && attrs[i] != '=' && attrs[i] != '/') ++i;
    std::string name(attrs.substr(nameStart, i - nameStart));
    // Names are lower-cased before the comparison, so want must be given in lower case.
    std::transform(name.begin(), name.end(), name.begin(), lower);
    while (i < attrs.size() && isSpace(attrs[i])) ++i;
    std::string value;
    if (i < attrs.size() && attrs[i] == '=') {
      ++i;
      while (i < attrs.size() && isSpace(attrs[i])) ++i;
      if (i < attrs.size() && (attrs[i] == '"' || attrs[i] == '\'')) {
        const char q = attrs[i++];
        // Without a closing quote find gives npos, and the minimum makes the value run to the end.
        // i may then lie past the end, which the loop condition handles.
        const size_t end = std::min(attrs.find(q, i), attrs.size());
        value = attrs.substr(i, end - i);
        i = end + 1;
      } else {
        const size_t start = i;
        while (i < attrs.size() && !isSpace(attrs[i])) ++i;
        value = attrs.substr(start, i - start);
      }
    }
    if (name.empty()) {
      ++i;
      continue;
    }
    if (name == want) return decodeHtmlEntities(value);
  }
  return std::nullopt;
}

int parseStart(const std::optional<std::string>& v) {
  if (!v || v->empty()) return 1;
  int n = 0;
  bool neg = false;
  size_t i = 0;
  if ((*v)[0] == '-') neg = true, i = 1;
  // The limit on n keeps it within int: the last step starts from at most 99999999 and ends at no
  // more than 999999999.
  for (; i < v->size() && isDigit((*v)[i]) && n < 100000000; ++i) n = n * 10 + ((*v)[i] - '0');
  return neg ? -n : n;
}

void applyTag(Builder& b, std::string_view name, bool closing, std::string_view attrs) {
  if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
    if (closing) b.endHeading();
    else b.startHeading(name[1] - '0');
  } else if (name == "ul" || name == "ol") {
    if (closing) b.endList();
    else b.startList(name == "ol", name == "ol" ? parseStart(attribute(attrs, "start")) : 1);
  } else if (name == "li") {
    // Starting an item flushes as well, so a list without closing li tags still splits into items.
    if (closing) b.flush();
    else b.startItem();
  } else if (name == "br") {
    b.lineBreak();
  } else if (name == "td" || name == "th") {
    // Cells are separated by a space while tr flushes, so a table row becomes one block: cells "a"
    // and "b" give "a b".
    b.space();
  } else if (isBlock(name)) {
    // Opening and closing tags act alike, so a paragraph without its closing tag ends where the
    // next block begins.
    b.flush();
  }
}

}  // namespace

std::string decodeHtmlEntities(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    if (s[i] == '&') {
      // Decoded output is not scanned again, so "&amp;lt;" gives "&lt;" and not "<".
      if (const size_t used = decodeReference(s, i, out)) {
        i += used;
        continue;
      }
    }
    out += s[i++];
  }
  return out;
}

std::vector<HtmlBlock> htmlToBlocks(std::string_view input) {
  const std::string src = toUtf8(input);
  std::string low = src;  // for case-insensitive searches of closing tags
  // Lower-casing changes ASCII letters in place and keeps the length, so an index into low is
  // valid in s as well.
  std::transform(low.begin(), low.end(), low.begin(), lower);
  const std::string_view s = src;
  Builder b;
  size_t i = 0;
  while (i < s.size()) {
    const size_t lt = s.find('<', i);
    // Text is decoded after it is cut at the "<", so a "<" that comes from "&lt;" is shown and not
    // taken for a tag.
    b.text(decodeHtmlEntities(s.substr(i, (lt == std::string_view::npos ? s.size() : lt) - i)));
    if (lt == std::string_view::npos) break;
    i = lt;
    if (s.substr(i).starts_with("<!--")) {
      const size_t end = s.find("-->", i + 4);
      // A comment that is not closed hides the rest of the input.
      i = end == std::string_view::npos ? s.size() : end + 3;
      continue;
    }
    if (i + 1 < s.size() && (s[i + 1] == '!' || s[i + 1] == '?')) {
      const size_t end = s.find('>', i);
      i = end == std::string_view::npos ? s.size() : end + 1;
      continue;
    }
    const bool closing = i + 1 < s.size() && s[i + 1] == '/';
    size_t j = i + 1 + (closing ? 1 : 0);
    if (j >= s.size() || !isAlpha(s[j])) {  // "a < b": a plain "<"
      b.text("<");
      i = i + 1;
      continue;
    }
    const size_t nameStart = j;
    while (j < s.size() && (isAlpha(s[j]) || isDigit(s[j]))) ++j;
    const std::string name = low.substr(nameStart, j - nameStart);
    // The tag ends at the first ">" outside quotes.
    size_t k = j;
    // Tracks the open quote character, so in <a title="x>y"> the first ">" belongs to the value
    // and the second ends the tag.
    char quote = 0;
    for (; k < s.size(); ++k) {
      if (quote) {
        if (s[k] == quote) quote = 0;
      } else if (s[k] == '"' || s[k] == '\'') {
        quote = s[k];
      } else if (s[k] == '>') {
        break;
      }
    }
    if (k >= s.size()) break;  // a tag cut off at the end shows nothing
    const std::string_view attrs = s.substr(j, k - j);
    i = k + 1;
    const bool selfClosing = !attrs.empty() && attrs.back() == '/';
    if (!closing && !selfClosing && dropsContent(name)) {
      // The content is skipped by searching for the closing tag, not by parsing, so a "<" or a
      // quote inside a script cannot be mistaken for markup. The search runs on low because name
      // is lower-case.
      const std::string closer = "</" + name;
      size_t end = low.find(closer, i);
      while (end != std::string::npos && end + closer.size() < low.size() &&
             (isAlpha(low[end + closer.size()]) || isDigit(low[end + closer.size()])))
        end = low.find(closer, end + 1);  // "</scripts" does not close a script
      const size_t gt = end == std::string::npos ? std::string::npos : low.find('>', end);
      // With no closing tag, everything up to the end of the input is dropped.
      i = gt == std::string::npos ? s.size() : gt + 1;
      continue;
    }
    applyTag(b, name, closing, attrs);
  }
  b.flush();
  return b.blocks;
}

}  // namespace engine
