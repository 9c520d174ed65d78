#pragma once
// Text: a line or block of shaped text, a sized object like a picture (its anchor applies to the
// measured box). The font is a file name found by the runtime's FontLibrary ("Roboto-Bold.ttf");
// characters the font lacks are drawn with a fallback font for their script, so every language's
// text renders. The size is the em size in content units.
//
// The text is rendered once into a white texture at the content scale's pixel density (a 20-unit
// font on a 2× screen is rasterised at 40 px and shown at 20 units, so it stays crisp) and tinted
// by the fill colour when drawn. It is rendered again only when the text, font, size, wrap width,
// alignment or the content scale change; colour and alpha changes cost nothing.
//
// With a wrap width the box is that wide and lines wrap inside it; without one the box is as wide
// as the widest line. Lines are aligned inside the box. An empty text is zero wide, one line high,
// and draws nothing.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/text_layout.h"

namespace engine {

class Texture;

struct TextOptions {
  std::string text;   // UTF-8; "\n" starts a new line
  std::string font;   // file name; empty or unknown gives the default font
  float size = 24;    // content units
  float width = 0;    // wrap width in content units; 0 = no wrapping
  TextAlign align = TextAlign::Left;
};

class Text : public DisplayObject {
 public:
  explicit Text(TextOptions options);
  ~Text() override;
  static std::shared_ptr<Text> create(TextOptions options);
  static std::shared_ptr<Text> create(std::string text, std::string font, float size);

  const std::string& text() const { return options_.text; }
  void setText(std::string text);
  const std::string& font() const { return options_.font; }
  void setFont(std::string font);
  float fontSize() const { return options_.size; }
  void setFontSize(float size);
  float wrapWidth() const { return options_.width; }
  void setWrapWidth(float width);
  TextAlign align() const { return options_.align; }
  void setAlign(TextAlign align);
  void setAlign(std::string_view align) { setAlign(parseTextAlign(align)); }
  // The text's colour (the same as the fill colour; colour tweens call this).
  void setTextColor(float r, float g, float b, float a = 1) { setFillColor(r, g, b, a); }

  // The measured box in content units.
  float width() const override;
  float height() const override;
  // A text's size comes from its content; setting it changes nothing.
  void setWidth(float) override {}
  void setHeight(float) override {}

  // "size" is the font size, for tweens and scripts.
  std::optional<float> getNumber(std::string_view name) const override;
  bool setNumber(std::string_view name, float value) override;

  // --- what was laid out (for tests and tools) ---
  struct Run {
    std::string text;      // UTF-8, logical order
    std::string fontFile;  // the file the run was drawn with
    bool rightToLeft = false;
    int line = 0;
    float x = 0, width = 0;  // content units from the box's left edge
  };
  // Runs in visual order, line by line.
  std::vector<Run> runs() const;
  int lineCount() const;
  // Characters no available font has (drawn as missing-glyph boxes).
  int missingGlyphs() const;
  // How many times the text was rendered.
  int renderCount() const { return renders_; }

 protected:
  void drawSelf(const DrawContext& ctx) const override;
  void onRemoved() override;

 private:
  // Lays out (and rasterises) again when anything it depends on changed.
  void update() const;
  void changed();

  TextOptions options_;
  // What the current image was made from, besides options_: any change to options_ clears valid_.
  mutable bool valid_ = false;
  mutable float scale_ = 0;
  mutable uint64_t fontsSerial_ = 0;  // the FontLibrary's serial
  mutable TextImage image_;
  mutable float unit_ = 1;  // content units per image pixel
  mutable std::shared_ptr<Texture> texture_;
  mutable int renders_ = 0;
};

using TextPtr = std::shared_ptr<Text>;

}  // namespace engine
