/*
 * Builds a scene of black puzzle silhouettes over a backdrop and animates them one by one.
 * construct reads the slide's record in themeConf and files each silhouette under its entry key,
 * by which the other methods find it. showTarget fades one in and, after a wait, starts blink,
 * which calls itself again after each pulse until addTarget cancels the tweens and restores the
 * plain black look. fixSize scales and places the whole slide for the screen's shape.
 */
#include "Classes/Shadow/Slide.h"

#include <cstdlib>

#include "config.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Classes::Shadow {

namespace {

constexpr config::Channels kBlack{0, 0, 0}, kPulseTint{0.5f, 0.25f, 0.25f};
constexpr float kPulseScale = 1.15f, kPulseAlpha = 0.7f;
constexpr const char* kCentred = "centred";

// Turns the item's decimal strings into numbers, in place.
void numberFields(engine::Record& item) {
  for (const char* field : {"x", "y", "w", "h"}) {
    auto it = item.find(field);
    if (it == item.end() || !it->is_string()) continue;
    const std::string text = it->get<std::string>();
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    *it = end && end != text.c_str() && *end == '\0' ? v : 0.0;
  }
}

}  // namespace

const engine::Record& slides() {
  static const engine::Record empty = engine::Record::object();
  const auto& conf = G().themeConf;
  const auto it = conf.find("shadow_slides");
  return it != conf.end() && it->is_object() ? *it : empty;
}

// Counts up from slide1 and stops at the first gap: slide1, slide2 and slide4 give 2.
int slideCount() {
  int n = 0;
  while (slides().contains("slide" + std::to_string(n + 1))) ++n;
  return n;
}

float itemNumber(const engine::Record& item, const char* field) {
  const auto it = item.find(field);
  if (it == item.end()) return 0;
  if (it->is_number()) return it->get<float>();
  if (it->is_string()) return static_cast<float>(std::atof(it->get<std::string>().c_str()));
  return 0;
}

std::shared_ptr<Slide> Slide::construct(const std::string& name, bool shadows) {
  // Held by reference, because numberFields rewrites the items in themeConf itself; getConfig
  // afterwards hands out the converted numbers.
  auto& all = G().themeConf["shadow_slides"];
  if (!all.is_object() || !all.contains(name) || !all[name].is_object()) return nullptr;
  auto slide = std::make_shared<Slide>();
  slide->name_ = name;
  const std::string theme = G().current_teheme;
  for (auto& [key, item] : all[name].items()) {
    if (!item.is_object()) continue;
    const std::string file = item.value("name", std::string());
    if (key == "Background") {
      slide->backdrop_ = engine::Image::create("Assets/" + theme + "/slides/" + name + "/" + file, kSlideW, kSlideH);
      if (slide->backdrop_) {
        slide->backdrop_->setAnchor(0, 0);
        slide->backdrop_->setPosition(0, 0);
        slide->insert(slide->backdrop_);
      }
      continue;
    }
    numberFields(item);
    // "airplane.png" gives "airplane", whose puzzle folder supplies the picture, so a slide needs
    // no silhouette files of its own.
    const std::string id = file.size() > 4 && file.ends_with(".png") ? file.substr(0, file.size() - 4) : file;
    auto s = engine::Image::create("Assets/" + theme + "/Puzzles/" + id + "/Solution.png", itemNumber(item, "w"),
                                   itemNumber(item, "h"));
    // A target without a picture enters neither targets_ nor keys_, so later calls with its key do
    // nothing.
    if (!s) continue;
    s->setAnchor(0, 0);
    s->setPosition(itemNumber(item, "x"), itemNumber(item, "y"));
    s->setFillColor(0, 0, 0);
    s->setBlendMode(engine::BlendMode::Multiply);
    s->setAlpha(shadows ? kShadowAlpha : 0);
    s->data()["target"] = key;
    slide->insert(s);
    slide->targets_[key] = s;
    slide->keys_.push_back(key);
  }
  // The backdrop's entry may come after some targets in the record, so it is moved behind them at
  // the end.
  if (slide->backdrop_) slide->backdrop_->toBack();
  return slide;
}

const engine::Record& Slide::getConfig() const { return slides().at(name_); }

engine::ImagePtr Slide::silhouette(const std::string& key) const {
  const auto it = targets_.find(key);
  return it == targets_.end() ? nullptr : it->second;
}

void Slide::showTarget(const std::string& key) {
  auto s = silhouette(key);
  if (!s) return;
  s->toFront();
  std::weak_ptr<Slide> weak = std::static_pointer_cast<Slide>(shared_from_this());
  auto& tweens = engine::transition();
  tweens.to(s, {{"alpha", kShadowAlpha}}, {.time = kFadeMs, .easing = "outExpo"});
  // An empty tween used as a timer: the first pulse comes kBlinkWaitMs after the fade has ended.
  tweens.to(s, {}, {.time = kBlinkWaitMs, .delay = kFadeMs, .onComplete = [weak, key] {
                      if (auto self = weak.lock()) self->blink(key);
                    }});
}

void Slide::addTarget(const std::string& key) {
  auto s = silhouette(key);
  if (!s) return;
  // Cancelled first, or a running pulse would overwrite the values set below and then start the
  // next one.
  engine::transition().cancelAllOf(s);
  s->setAlpha(kShadowAlpha);
  s->setFillColor(0, 0, 0);
  s->setScale(1, 1);
}

void Slide::blink(const std::string& key) {
  auto s = silhouette(key);
  if (!s) return;
  if (!s->data().contains(kCentred)) {
    // Swell about the centre: move the anchor there without moving the picture on screen.
    s->data()[kCentred] = true;
    s->setAnchor(0.5f, 0.5f);
    // With x 100 and width 80 the position becomes 140. The flag above keeps later pulses from
    // shifting it again.
    s->setPosition(s->x() + s->width() / 2, s->y() + s->height() / 2);
  }
  config::fromtocolor(s, kBlack, kPulseTint, kPulseHalfMs, 0, "outExpo");
  // Delayed by the first half, so the tint returns to black while the scale shrinks back.
  config::fromtocolor(s, kPulseTint, kBlack, kPulseHalfMs, kPulseHalfMs, "outExpo");
  auto& tweens = engine::transition();
  tweens.to(s, {{"xScale", kPulseScale}, {"yScale", kPulseScale}, {"alpha", kPulseAlpha}},
            {.time = kPulseHalfMs, .easing = "outExpo"});
  std::weak_ptr<Slide> weak = std::static_pointer_cast<Slide>(shared_from_this());
  tweens.to(s, {{"xScale", 1}, {"yScale", 1}, {"alpha", kShadowAlpha}},
            {.time = kPulseHalfMs, .delay = kPulseHalfMs, .easing = "outExpo", .onComplete = [weak, key] {
               if (auto self = weak.lock()) self->blink(key);
             }});
}

// Returns the scale it applied. "sq" screens fill the height and shift the slide 30 units left;
// those below 1.9 fill the width; wider ones use 85% of it, centred. The last two let the slide's
// bottom edge hang 50 units below the screen's.
float Slide::fixSize() {
  const auto& content = engine::Runtime::current()->content();
  const float W = content.visibleWidth(), H = content.visibleHeight();
  float s;
  if (G().aspect == "sq") {
    s = H / kSlideH;
    setScale(s, s);
    setPosition(-30, 0);
  } else if (G().aspectRatio < 1.9) {
    s = W / kSlideW;
    setScale(s, s);
    setPosition(0, H - kSlideH * s + 50);
  } else {
    s = 0.85f * W / kSlideW;
    setScale(s, s);
    setPosition((W - kSlideW * s) / 2, H - kSlideH * s + 50);
    if (backdrop_) {
      backdrop_->setScale(1.2f, 1.2f);
      // The enlarged backdrop is a fifth taller than the slide; moving it up by a tenth splits the
      // excess evenly. x() must be read after the slide itself has been placed.
      backdrop_->setPosition(-1.2f * x(), -kSlideH / 10);
    }
  }
  return s;
}

}  // namespace Classes::Shadow
