#include "Classes/Text.h"

#include <cctype>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/mask.h"
#include "engine/render/renderer.h"
#include "globals.h"

namespace Classes {

bool hexColor(const std::string& hex, float& r, float& g, float& b) {
  if (hex.size() != 6) return false;
  for (char c : hex)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  auto channel = [&](size_t at) { return static_cast<float>(std::stoi(hex.substr(at, 2), nullptr, 16)) / 255.0f; };
  r = channel(0);
  g = channel(2);
  b = channel(4);
  return true;
}

namespace {

std::string paletteColour() {
  const auto& colors = G().colors;
  if (colors.empty()) return "ffffff";
  engine::Runtime* rt = engine::Runtime::current();
  const int i = rt ? rt->random().range(0, static_cast<int>(colors.size()) - 1) : 0;
  return colors[static_cast<size_t>(i)];
}

void fill(engine::Text& text, const std::string& hex) {
  float r = 1, g = 1, b = 1;
  hexColor(hex, r, g, b);  // a malformed colour leaves the text white
  text.setTextColor(r, g, b);
}

// The highlight: the text once more, with the gradient picture drawn source-in over it so it
// shows only where the text is, composited additively at half opacity. The group is centred on
// its origin; a plain white mask of the text's size gives it its offscreen pass and its bounds.
engine::GroupPtr makeHighlight(const std::string& content, float size, const TextStyle& style,
                               const std::string& colour, float w, float h) {
  engine::Runtime* rt = engine::Runtime::current();
  auto canvas = engine::MaskedGroup::create();
  if (rt && rt->renderer()) canvas->setMask(engine::Mask::create(rt->renderer()->whiteTexture(), w, h));
  auto copy = canvas->insert(engine::Text::create(content, style.font, size));
  copy->setAnchor(0.5f, 0.5f);
  fill(*copy, colour);
  const float jx = rt ? static_cast<float>(rt->random().range(-30, 30)) : 0;
  const float jy = rt ? static_cast<float>(rt->random().range(-30, 30)) : 0;
  if (auto overlay = engine::Image::create(Text::kGradientPicture, 320, 320)) {
    overlay->setAnchor(0, 0);
    overlay->setPosition(-160 + jx, -160 + jy);
    overlay->setBlendMode(engine::BlendMode::SourceIn);
    canvas->insert(overlay);
  }
  canvas->setBlendMode(engine::BlendMode::Add);
  canvas->setAlpha(0.5f);
  // Anchored at its bottom centre at (-0.25, -0.25).
  canvas->setPosition(-0.25f, -0.25f - h / 2);
  return canvas;
}

}  // namespace

std::shared_ptr<Text> Text::renderWithStyle(const std::string& content, float size, const TextStyle& style) {
  auto group = std::make_shared<Text>();
  group->color_ = style.color ? *style.color : paletteColour();
  const float ax = style.ax.value_or(0), ay = style.ax ? style.ay.value_or(0) : 0;

  auto text = engine::Text::create(content, style.font, size);
  fill(*text, group->color_);
  text->setAnchor(ax, ay);
  if (style.gradient) {
    const float w = text->width(), h = text->height();
    group->highlight_ = makeHighlight(content, size, style, group->color_, w, h);
    // The text itself stands with its bottom centre at the group's origin, under the highlight.
    text->setAnchor(0, 0);
    text->setPosition(-w / 2, -h);
  }
  group->text_ = group->insert(text);
  if (group->highlight_) group->insert(group->highlight_);

  if (style.shadow) {
    auto shadow = engine::Text::create(content, style.font, size);
    shadow->setTextColor(0, 0, 0);
    shadow->setAlpha(kShadowAlpha);
    shadow->setAnchor(text->anchorX(), text->anchorY());
    shadow->setPosition(text->x() + style.shadowX, text->y() + style.shadowY);
    group->shadow_ = group->insert(0, shadow);
  }
  return group;
}

void Text::setText(const std::string& content) {
  if (text_) text_->setText(content);
  if (shadow_) shadow_->setText(content);
}

void Text::setTextColor(const std::string& hex) {
  if (text_) fill(*text_, hex);
}

void Text::setTextColor(float r, float g, float b, float a) {
  if (text_) text_->setTextColor(r, g, b, a);
}

}  // namespace Classes
