// Runtime: the frame clock (standing still while the app is suspended), the order of frame
// phases, and named events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/events.h"
#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/tween/timers.h"
#include "engine/tween/tween.h"

using namespace engine;

// One runtime goes through all the cases, so frames and time are compared as differences. The 10
// ms and 16.6 ms cases together exceed a frame of about 16.67 ms and still run none: time short of
// a whole frame is not carried over to the next call.
TEST(RuntimeClock, AdvanceStepsWholeFrames) {
  Runtime rt(RuntimeOptions{.graphics = false});
  struct Case {
    double ms;
    uint64_t frames;
  } cases[] = {{10, 0}, {16.6, 0}, {1000.0 / 60, 1}, {100, 6}, {1000, 60}};
  for (const auto& c : cases) {
    const uint64_t before = rt.frameCount();
    const double start = rt.now();
    rt.advance(c.ms);
    EXPECT_EQ(rt.frameCount() - before, c.frames) << c.ms << " ms";
    EXPECT_NEAR(rt.now() - start, c.frames * Runtime::kFrameMs, 1e-9);
  }
}

// The hooks are added in a jumbled order on purpose, so the expected sequence can only come from
// the phases.
TEST(RuntimeClock, PhasesRunInFrameOrderAndHooksMayRemoveThemselves) {
  Runtime rt(RuntimeOptions{.graphics = false});
  std::vector<std::string> order;
  rt.addFrameHook(FramePhase::Late, [&](double) { order.push_back("late"); });
  rt.addFrameHook(FramePhase::Physics, [&](double) { order.push_back("physics"); });
  rt.addEnterFrameListener([&](double) { order.push_back("enterFrame"); });
  rt.addFrameHook(FramePhase::Tweens, [&](double) { order.push_back("tweens"); });
  // Declared before the hook because the lambda captures it by reference; it receives the real id
  // once addFrameHook returns, well before the first step runs the hook.
  HookId once = 0;
  once = rt.addFrameHook(FramePhase::Timers, [&](double) {
    order.push_back("timers");
    rt.removeFrameHook(once);
  });
  rt.addFrameHook(FramePhase::Input, [&](double) { order.push_back("input"); });
  rt.step();
  rt.step();
  // The second row has no "timers": the hook removed itself while running, and the phases after it
  // still ran in that frame.
  const std::vector<std::string> want = {"input", "timers", "tweens", "enterFrame", "physics", "late",
                                         "input", "tweens", "enterFrame", "physics", "late"};
  EXPECT_EQ(order, want);
}

TEST(RuntimeClock, StandsStillWhileSuspendedAndGoesOnFromThereAtResume) {
  Runtime rt(RuntimeOptions{.graphics = false});
  auto& input = rt.service<Input>();
  int fired = 0;
  rt.service<Timers>().performWithDelay(500, [&] { ++fired; });
  auto box = rt.stage().insert(Rect::create(10, 10));
  transition().to(box, {{"x", 100}}, {.time = 1000});
  int frames = 0;
  rt.addEnterFrameListener([&](double) { ++frames; });
  auto ball = rt.stage().insert(Rect::create(10, 10));
  auto& world = rt.service<PhysicsWorld>();
  world.start();
  world.addBody(ball, {.fixtures = {FixtureDef::rectangle(10, 10)}});
  std::vector<std::string> heard;
  input.addSystemListener([&](const SystemEvent& e) { heard.push_back(e.type); });

  // Brings the app to 300 ms: the timer has 200 ms left and the tween is at about x 30.
  rt.advance(300);
  const double t = rt.now();
  const float x = box->x(), y = ball->y();
  const int seen = frames;
  input.suspend();
  EXPECT_TRUE(rt.suspended());
  // Long enough to finish both the 500 ms timer and the 1000 ms tween if any of this time were
  // counted.
  rt.advance(5000);
  EXPECT_EQ(rt.now(), t);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(box->x(), x);
  EXPECT_EQ(ball->y(), y);
  EXPECT_EQ(frames, seen);

  input.resume();
  EXPECT_FALSE(rt.suspended());
  // The listener hears both events, once each, although no frame ran in between.
  EXPECT_EQ(heard, (std::vector<std::string>{"applicationSuspend", "applicationResume"}));
  rt.advance(150);
  EXPECT_EQ(fired, 0) << "450 ms of the app's time have passed";
  // 300 + 150 = 450 ms of 1000 puts the linear tween at 45 of 100; had the suspended time counted,
  // it would be at its end.
  EXPECT_NEAR(box->x(), 45, 1);
  EXPECT_GT(ball->y(), y) << "falls on";
  rt.advance(100);
  // At 550 ms the timer's 500 ms have passed, and it has fired once.
  EXPECT_EQ(fired, 1);
}

TEST(RuntimeClock, OperatingSystemClockIsInjectable) {
  Runtime rt(RuntimeOptions{.graphics = false});
  // The default clock differs from run to run, so only a lower bound is checked; the replacement
  // must be returned exactly.
  EXPECT_GT(rt.osTimeSeconds(), 1700000000);
  rt.setOsClock([] { return int64_t{42}; });
  EXPECT_EQ(rt.osTimeSeconds(), 42);
}

TEST(NamedEvents, ListenersRunInOrderAndMayRemoveEachOtherDuringDispatch) {
  EventTarget t;
  std::vector<int> calls;
  // Captured by reference and filled in below, before the dispatch, so the first listener removes
  // the right one.
  ListenerId second = 0;
  t.addEventListener("onPuzzleComplete", [&](const Record& e) {
    calls.push_back(1);
    EXPECT_EQ(e["piece"], 7);
    t.removeEventListener(second);  // the second one must not run any more
    // A listener added during a dispatch is not called by that same dispatch, which is why 3 is
    // missing from the expected calls. The comma expression only lets the lambda return false.
    t.addEventListener("onPuzzleComplete", [&](const Record&) { return calls.push_back(3), false; });
    return false;
  });
  second = t.addEventListener("onPuzzleComplete", [&](const Record&) { return calls.push_back(2), false; });
  t.addEventListener("other", [&](const Record&) { return calls.push_back(9), false; });
  // The "name" field selects the listeners, so "other" stays silent; the result is false, as the
  // one listener that ran returned false.
  EXPECT_FALSE(t.dispatchEvent({{"name", "onPuzzleComplete"}, {"piece", 7}}));
  EXPECT_EQ(calls, (std::vector<int>{1}));
  EXPECT_FALSE(t.dispatchEvent(Record{{"piece", 7}}));  // no name: nobody hears it
}
