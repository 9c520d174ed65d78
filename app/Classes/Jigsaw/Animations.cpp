#include "Classes/Jigsaw/Animations.h"

#include <utility>

namespace Classes::Jigsaw::Animations {

namespace {

constexpr double kPopStepMs = 250 * 0.6;
constexpr float kPopGrowth = 1.1f;

void runFrom(const engine::DisplayObjectRef& weak, std::shared_ptr<std::vector<Step>> steps, size_t i,
             std::shared_ptr<std::function<void()>> done) {
  auto object = weak.lock();
  if (!object || object->isRemoved()) return;
  if (i >= steps->size()) {
    if (*done) (*done)();
    return;
  }
  const Step& s = (*steps)[i];
  engine::transition().to(object, s.props,
                          {.time = s.time, .delay = s.delay, .easing = engine::Easing(s.easing),
                           .onComplete = [weak, steps, i, done] { runFrom(weak, steps, i + 1, done); }});
}

}  // namespace

bool isShaking(const engine::DisplayObject& object) { return object.data().value("isShaking", false); }

void setShaking(engine::DisplayObject& object, bool shaking) { object.data()["isShaking"] = shaking; }

void chain(const engine::DisplayObjectPtr& object, std::vector<Step> steps, std::function<void()> done) {
  if (!object) return;
  runFrom(object, std::make_shared<std::vector<Step>>(std::move(steps)), 0,
          std::make_shared<std::function<void()>>(std::move(done)));
}

void pop(const engine::DisplayObjectPtr& object, double delay) {
  if (!object || isShaking(*object)) return;
  setShaking(*object, true);
  const float sx = object->xScale(), sy = object->yScale();
  engine::DisplayObjectRef weak = object;
  chain(object,
        {{{{"xScale", sx * kPopGrowth}, {"yScale", sy * kPopGrowth}}, kPopStepMs, delay, "linear"},
         {{{"xScale", sx}, {"yScale", sy}}, kPopStepMs, 0, "linear"}},
        [weak] {
          if (auto o = weak.lock()) setShaking(*o, false);
        });
}

void randomGroundShake(const engine::DisplayObjectPtr& object, double delay, int) { pop(object, delay); }

const std::map<std::string, Entry>& table() {
  static const std::map<std::string, Entry> entries{
      {"pop", [](const engine::DisplayObjectPtr& o, double delay, int) { pop(o, delay); }},
      {"randomGroundShake", randomGroundShake},
  };
  return entries;
}

void play(const std::string& name, const engine::DisplayObjectPtr& object, double delay, int index) {
  const auto& entries = table();
  if (const auto it = entries.find(name); it != entries.end()) it->second(object, delay, index);
}

}  // namespace Classes::Jigsaw::Animations
