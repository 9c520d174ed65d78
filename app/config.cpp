#include "config.h"

#include <cmath>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/render/content_area.h"
#include "globals.h"

namespace config {

namespace {
// Whole tenths of the ratio, in integers, so 1.5 stays exactly 15.
int tenthsOf(int pixelWidth, int pixelHeight) {
  const long longSide = std::max(pixelWidth, pixelHeight), shortSide = std::min(pixelWidth, pixelHeight);
  if (shortSide <= 0) return 10;
  return static_cast<int>(longSide * 10 / shortSide);
}

int tenths(double ratio) { return static_cast<int>(std::lround(ratio * 10)); }

// ceil() that does not step up over floating-point dust (1216.0000001 stays 1216).
double ceilWhole(double v) { return std::ceil(v - 1e-9); }
}  // namespace

double aspectRatioFor(int pixelWidth, int pixelHeight) { return tenthsOf(pixelWidth, pixelHeight) / 10.0; }

const char* aspectFor(double aspectRatio) { return tenths(aspectRatio) > 15 ? "wi" : "sq"; }

ContentSize contentSizeFor(double aspectRatio) {
  ContentSize s;
  const double r = tenths(aspectRatio) / 10.0;
  if (tenths(aspectRatio) >= 15) {
    s.factor = 0.95;
    s.shortSide = 512 * s.factor;
    s.longSide = ceilWhole(512 * s.factor * r);
  } else {
    s.factor = 1.85;
    s.shortSide = ceilWhole(384 * s.factor / r);
    s.longSide = 384 * s.factor;
  }
  return s;
}

void run(engine::Runtime& rt) {
  Globals& g = G();
  auto& content = rt.content();
  g.aspectRatio = aspectRatioFor(content.pixelWidth(), content.pixelHeight());
  const ContentSize size = contentSizeFor(g.aspectRatio);
  g.globalScale = 1.25;
  content.setContentSize(static_cast<float>(size.longSide), static_cast<float>(size.shortSide));
  // "-hd" pictures are twice the base size, "-ipadhd" four times.
  content.setImageSuffixes({{"-hd", 1.3f, 2.0f}, {"-ipadhd", 1.7f, 4.0f}});
  g.aspect = aspectFor(g.aspectRatio);
  g.colors = {"8229b0", "00d000", "d70000", "f13bd6", "05bdd8", "1515e0", "e1e10f", "f56606", "5f3408"};
  g.current_teheme = "Cars";
  g.first_file = "airplane.mp3";
  g.version = "3.0.1";
}

namespace {
constexpr const char* kProgress = "fromtocolor";

void applyColor(engine::DisplayObject& o, float p) {
  const engine::Record& c = o.data()[kProgress];
  if (!c.is_object()) return;
  float rgb[3];
  for (int i = 0; i < 3; ++i) {
    const float from = c["from"][i].get<float>(), to = c["to"][i].get<float>();
    rgb[i] = from + p * (to - from);
  }
  if (auto* t = dynamic_cast<TextColored*>(&o))
    t->setTextColor(rgb[0], rgb[1], rgb[2]);
  else
    o.setFillColor(rgb[0], rgb[1], rgb[2], o.fillColor().a);
}

// The tween moves one number, the colour's progress, kept with the object's data; setting it
// writes the colour.
void registerProgress() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::DisplayObject::registerProperty(
      kProgress,
      [](const engine::DisplayObject& o) -> std::optional<float> {
        const auto& c = o.data().find(kProgress);
        if (c == o.data().end() || !c->is_object()) return std::nullopt;
        return (*c)["p"].get<float>();
      },
      [](engine::DisplayObject& o, float p) {
        if (!o.data().contains(kProgress)) return false;
        o.data()[kProgress]["p"] = p;
        applyColor(o, p);
        return true;
      });
}
}  // namespace

engine::TweenHandle fromtocolor(const engine::DisplayObjectPtr& object, Channels from, Channels to, double time,
                                double delay, engine::Easing easing) {
  if (!object) return {};
  registerProgress();
  std::weak_ptr<engine::DisplayObject> weak = object;
  // The colours are taken when the tween begins, so a later colour tween on the same object
  // (the later one wins) does not change one still waiting for its delay.
  auto begin = [weak, from, to] {
    if (auto o = weak.lock()) {
      o->data()[kProgress] = {{"from", from}, {"to", to}, {"p", 0.0}};
      applyColor(*o, 0);
    }
  };
  return engine::transition().to(object, {{kProgress, 1.0f}},
                                 {.time = time, .delay = delay, .easing = std::move(easing), .onStart = begin});
}

}  // namespace config
