#pragma once
// Classes.Text: the app's styled text. A group holding, bottom to top, a black shadow copy at
// opacity 0.2 (unless the style says no shadow), the text itself, and with `gradient` a
// highlight: the text again with a gradient picture drawn only where the text is, added on top
// at half opacity.
//
// Defaults: font "Roboto-Bold.ttf", anchor (0, 0), shadow offset (1, 1), and a colour drawn at
// random from the palette G().colors when the style gives none.
//
// The colour tween (config::fromtocolor) colours the text itself, as setTextColor does: the
// group's own fill draws nothing, and the shadow stays black.
#include <memory>
#include <optional>
#include <string>

#include "config.h"
#include "engine/display/group.h"
#include "engine/display/text.h"

namespace Classes {

struct TextStyle {
  std::string font = "Roboto-Bold.ttf";
  std::optional<float> ax{}, ay{};  // anchor of the text and its shadow; (0, 0) without ax
  bool shadow = true;
  float shadowX = 1, shadowY = 1;
  bool gradient = false;
  std::optional<std::string> color{};  // six hex digits "rrggbb"
};

class Text : public engine::Group, public config::TextColored {
 public:
  static constexpr float kShadowAlpha = 0.2f;
  static constexpr const char* kGradientPicture = "Assets/Images/fx/gradient_overlay.png";

  static std::shared_ptr<Text> renderWithStyle(const std::string& text, float size, const TextStyle& style = {});

  // Replaces the text and the shadow's text.
  void setText(const std::string& text);
  // Refills the text (not its shadow) with six hex digits.
  void setTextColor(const std::string& hex);
  // The same with channels from 0 to 1 (the colour tween's way in).
  void setTextColor(float r, float g, float b, float a = 1) override;

  const engine::TextPtr& text() const { return text_; }
  const engine::TextPtr& shadow() const { return shadow_; }
  const engine::GroupPtr& highlight() const { return highlight_; }
  // The colour the text was made with, as six hex digits.
  const std::string& color() const { return color_; }

  Text() = default;

 private:
  engine::TextPtr text_, shadow_;
  engine::GroupPtr highlight_;
  std::string color_;
};

using TextPtr = std::shared_ptr<Text>;

// "rrggbb" → channels 0..1; false when it is not six hex digits.
bool hexColor(const std::string& hex, float& r, float& g, float& b);

}  // namespace Classes
