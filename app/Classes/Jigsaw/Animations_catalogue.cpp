/*
 * Turns a catalogue row, which is plain data, into running tweens. run() captures the object's
 * position and size, the visible area and the delay in a shared Run, then converts the row's links
 * to Steps for chain(). Targets stay symbolic until a step is created, when its random numbers are
 * drawn and eval() works out the values. Tweens beside a step start right after it, and the tracks
 * of the call start after the chain has been launched.
 */
#include "Classes/Jigsaw/Animations_catalogue.h"

#include <map>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"

namespace Classes::Jigsaw::Animations::catalogue {

// Sums the terms one by one, but a Value has room for a single draw: when both sides have one, the
// right side's replaces the left's. X() + drawn(0) therefore keeps x0 and takes draw 0.
Value operator+(Value a, const Value& b) {
  a.c += b.c;
  a.x0 += b.x0;
  a.y0 += b.y0;
  a.w += b.w;
  a.h += b.h;
  a.W += b.W;
  a.H += b.H;
  a.cur += b.cur;
  if (b.draw >= 0) {
    a.draw = b.draw;
    a.drawSign = b.drawSign;
  }
  return a;
}

// Negation keeps the draw's index and flips its sign, so -drawn(0) with a draw of 7 gives -7.
Value operator-(Value a) {
  Value n;
  n.c = -a.c, n.x0 = -a.x0, n.y0 = -a.y0, n.w = -a.w, n.h = -a.h, n.W = -a.W, n.H = -a.H, n.cur = -a.cur;
  n.draw = a.draw;
  n.drawSign = -a.drawSign;
  return n;
}

Targets operator+(Targets a, const Targets& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

namespace {

// What one call of a row captured, shared by its steps.
struct Run {
  // Weak, so a running animation does not keep its object alive.
  engine::DisplayObjectRef object;
  float x0 = 0, y0 = 0, w = 0, h = 0, W = 0, H = 0;
  double d = 0;
  // Handles of the tweens with a non-zero slot, kept so that a later jump can cancel them.
  std::map<int, engine::TweenHandle> slots;
};
using RunPtr = std::shared_ptr<Run>;

// With W = 480 and w = 100, atW(1) + ofW(-0.5) gives 480 - 50 = 430. A draw index beyond the drawn
// list adds nothing.
float eval(const Value& v, const Run& run, const std::vector<int>& drawn, float current) {
  float out = v.c + v.x0 * run.x0 + v.y0 * run.y0 + v.w * run.w + v.h * run.h + v.W * run.W + v.H * run.H +
              v.cur * current;
  if (v.draw >= 0 && v.draw < static_cast<int>(drawn.size())) out += v.drawSign * static_cast<float>(drawn[static_cast<size_t>(v.draw)]);
  return out;
}

engine::TweenProps props(const Targets& to, const Run& run, const std::vector<int>& drawn,
                         const engine::DisplayObject& object) {
  engine::TweenProps out;
  // The current value is read here, when the step or tween is created, and a property the object
  // lacks counts as 0.
  for (const auto& t : to) out.emplace_back(t.prop, eval(t.value, run, drawn, object.getNumber(t.prop).value_or(0)));
  return out;
}

void clearFlag(const engine::DisplayObjectRef& weak) {
  if (auto o = weak.lock()) setShaking(*o, false);
}

void setBlur(engine::DisplayObject& object, bool on) {
  const auto blur = engine::FillEffect::verticalBlur(40, 80);
  if (auto* image = dynamic_cast<engine::Image*>(&object)) {
    on ? image->setFillEffect(blur) : image->clearFillEffect();
  } else if (auto* shape = dynamic_cast<engine::Shape*>(&object)) {
    on ? shape->setFillEffect(blur) : shape->clearFillEffect();
  }
}

// Draws one number per range, in order, so the position in the list is the index that drawn(i)
// refers to.
std::vector<int> drawAll(const std::vector<std::pair<int, int>>& ranges) {
  auto& rng = engine::Runtime::current()->random();
  std::vector<int> out;
  for (const auto& [lo, hi] : ranges) out.push_back(rng.range(lo, hi));
  return out;
}

void start(const RunPtr& run, const Tween& tw, const std::vector<int>& drawn) {
  auto object = run->object.lock();
  if (!object || object->isRemoved()) return;
  // Goes on before the tween is created, so that fill.effect targets have an effect to work on.
  if (tw.putsBlur) setBlur(*object, true);
  engine::DisplayObjectRef weak = object;
  const bool clears = tw.clears, takesOff = tw.takesBlurOff;
  auto handle = engine::transition().to(object, props(tw.to, *run, drawn, *object),
                                        {.time = tw.time,
                                         .delay = tw.after + (tw.d ? run->d : 0),
                                         .easing = engine::Easing(tw.curve),
                                         .onComplete = [weak, clears, takesOff] {
                                           auto o = weak.lock();
                                           if (!o) return;
                                           if (takesOff) setBlur(*o, false);
                                           if (clears) setShaking(*o, false);
                                         }});
  if (tw.slot) run->slots[tw.slot] = handle;
}

// Tells whether a tween of the row takes over clearing the flag, in which case the end of the
// chain must leave it alone.
bool clearsSomewhere(const Row& row) {
  auto marked = [](const std::vector<Tween>& list) {
    for (const auto& t : list)
      if (t.clears) return true;
    return false;
  };
  if (marked(row.atCall)) return true;
  for (const auto& link : row.chain)
    if (link.step.clears || marked(link.beside)) return true;
  return false;
}

// Decides for the chain's own steps only; tweens beside a step or started at the call follow their
// d mark under any DelayAt.
bool delayed(const Row& row, size_t i) {
  const Link& link = row.chain[i];
  switch (row.delay) {
    case DelayAt::FirstStep: return i == 0;
    case DelayAt::EveryStep: return !link.jump;
    case DelayAt::None: return false;
    case DelayAt::Marked: return link.step.d;
  }
  return false;
}

}  // namespace

void run(const Row& row, const engine::DisplayObjectPtr& object, double delay) {
  if (!object || (row.guarded && isShaking(*object))) return;
  // Unguarded rows set the flag too, so guarded entries called meanwhile return at once.
  setShaking(*object, true);
  // Comes before the capture below, so y0 is the shifted position and Y() leads back to it. With
  // anchorY 0.5 and height 100, y grows by 50; a second call finds the anchor at 1 and shifts by
  // 0.
  if (row.bottomAnchor) {
    const float a = object->anchorY();
    object->setAnchorY(1);
    object->setY(object->y() + (1 - a) * object->height());
  }
  auto& content = engine::Runtime::current()->content();
  auto r = std::make_shared<Run>(Run{.object = object,
                                     .x0 = object->x(),
                                     .y0 = object->y(),
                                     .w = object->width(),
                                     .h = object->height(),
                                     .W = content.visibleWidth(),
                                     .H = content.visibleHeight(),
                                     .d = delay});

  std::vector<Step> steps;
  for (size_t i = 0; i < row.chain.size(); ++i) {
    // Each step holds its own copy of its link, so a row need not outlive the call.
    auto link = std::make_shared<const Link>(row.chain[i]);
    Step s{.time = link->step.time,
           .delay = link->step.after + (delayed(row, i) ? delay : 0),
           .easing = link->step.curve,
           .jump = link->jump};
    // Shared by prepare and started, so the step and the tweens beside it use the same numbers.
    auto drawn = std::make_shared<std::vector<int>>();
    s.prepare = [r, link, drawn](Step& step) {
      *drawn = drawAll(link->draws);
      if (auto o = r->object.lock()) step.props = props(link->step.to, *r, *drawn, *o);
      // Cancels the earlier move before the jump sets its values; left running, that move would go
      // on writing the same property.
      if (link->replaces)
        if (auto it = r->slots.find(link->replaces); it != r->slots.end()) engine::transition().cancel(it->second);
    };
    s.started = [r, link, drawn] {
      for (const auto& tw : link->beside) start(r, tw, *drawn);
    };
    steps.push_back(std::move(s));
  }
  engine::DisplayObjectRef weak = object;
  // A row without steps reaches the end of its chain inside this call, so its flag lasts only if
  // one of its tweens is marked to clear it.
  chain(object, std::move(steps), clearsSomewhere(row) ? std::function<void()>{} : [weak] { clearFlag(weak); });
  for (const auto& tw : row.atCall) start(r, tw, {});
}

}  // namespace Classes::Jigsaw::Animations::catalogue
