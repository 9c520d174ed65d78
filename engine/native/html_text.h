#pragma once
// HTML to formatted text for the web view: what a small local page (a privacy text) needs, no
// more. The page becomes a list of blocks:
//   - paragraphs: text of <p>, <div> and other block elements, and loose text between them;
//   - headings: <h1> to <h6>, with their level;
//   - list items: <li>, with their nesting depth and a marker in front of the text ("• " in a
//     <ul>, "1. ", "2. "... in an <ol>, which may start elsewhere with start="N").
// Inside a block, runs of white space become one space and <br> a line break ("\n"). Entities
// are decoded: the named ones of HTML 4 (&amp; &lt; &gt; &quot; &apos; &nbsp; the Latin-1 letters
// and the common punctuation) and numeric ones (&#39; &#x27;), with the Windows-1252 reading of
// 128-159 that browsers apply and U+FFFD for code points that cannot be; an unknown entity stays
// as written. Scripts, styles, the title and templates are dropped with their content; comments
// and declarations are dropped; every other tag (links, images, emphasis) is ignored and its
// text kept, so a link shows as plain text.
//
// The input is read as UTF-8 (a byte-order mark is skipped); a file that is not valid UTF-8 is
// read as Latin-1, as an old page saved by a desktop editor would be.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HtmlBlock {
  enum class Kind { Paragraph, Heading, ListItem };
  Kind kind = Kind::Paragraph;
  int level = 0;     // heading 1..6, list item nesting depth 1.., 0 for paragraphs
  std::string text;  // UTF-8, "\n" at line breaks, never empty
  bool operator==(const HtmlBlock&) const = default;
};

std::vector<HtmlBlock> htmlToBlocks(std::string_view html);

// Decodes the character references of a piece of text (see above).
std::string decodeHtmlEntities(std::string_view text);

}  // namespace engine
