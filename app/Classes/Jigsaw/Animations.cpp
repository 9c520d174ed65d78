/*
 * Plays named tween animations on display objects. A name is looked up in a map built on first
 * use, and its entry runs a list of steps in which the completion of one tween creates the next.
 * The chain holds its object weakly, so an object that goes away ends it without its done
 * callback. Entries share the object's isShaking mark, which pop tests first and clears in its
 * done callback.
 */
#include "Classes/Jigsaw/Animations.h"

#include <utility>

#include "Classes/Jigsaw/Animations_catalogue.h"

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
  // Works on a copy, so what prepare fills in never alters the shared list.
  Step s = (*steps)[i];
  if (s.prepare) s.prepare(s);
  if (s.jump) {
    for (const auto& [name, value] : s.props) object->setNumber(name, value);
    if (s.started) s.started();
    // A jump has no completion to wait for, so the next step is made by direct recursion.
    runFrom(weak, steps, i + 1, done);
    return;
  }
  engine::transition().to(object, s.props,
                          {.time = s.time, .delay = s.delay, .easing = engine::Easing(s.easing),
                           .onComplete = [weak, steps, i, done] { runFrom(weak, steps, i + 1, done); }});
  if (s.started) s.started();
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
  // Both scales are read before any tween starts, so the second step returns to them: 0.8 swells
  // to 0.88, then goes back to 0.8.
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
  static const std::map<std::string, Entry> entries = [] {
    std::map<std::string, Entry> all{
        {"pop", [](const engine::DisplayObjectPtr& o, double delay, int) { pop(o, delay); }},
        {"randomGroundShake", randomGroundShake},
    };
    // The lambda keeps a reference to its row, which holds because rows() returns a static vector.
    // emplace leaves an existing key alone, so pop and randomGroundShake win over a row of the
    // same name.
    for (const auto& row : catalogue::rows())
      all.emplace(row.name, [&row](const engine::DisplayObjectPtr& o, double delay, int) { catalogue::run(row, o, delay); });
    // Runs after the rows are in, since at() throws for a name that is not there yet.
    for (const auto& [alias, name] : catalogue::aliases()) all.emplace(alias, all.at(name));
    return all;
  }();
  return entries;
}

void animate_to(const engine::DisplayObjectPtr& object, std::optional<double> duration, int, float x, float y) {
  if (!object) return;
  engine::transition().to(object, {{"x", x}, {"y", y}},
                          {.time = duration.value_or(kDefaultMs), .delay = kAnimateToDelayMs, .easing = "outExpo"});
}

void play(const std::string& name, const engine::DisplayObjectPtr& object, double delay, int index) {
  const auto& entries = table();
  if (const auto it = entries.find(name); it != entries.end()) it->second(object, delay, index);
}

}  // namespace Classes::Jigsaw::Animations
