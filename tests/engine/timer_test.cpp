/*
 * Checks when and in what order timers fire, with a runtime that has no graphics and is moved by
 * hand. The tests register callbacks with the Timers service, move the clock with step() or
 * advance(), and compare counters or a log with what fell due. Callbacks run inside frames, so one
 * frame may hold several firings, taken in order of due time. They capture locals by reference, so
 * the clock must not move once those are gone.
 */
#include "engine/tween/timers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::TimerEvent;
using engine::TimerHandle;
using engine::Timers;

// About 16.67 ms, a sixtieth of a second. Three frames make 50 ms, so many of the times below fall
// on a frame edge.
constexpr double kFrame = engine::Runtime::kFrameMs;

class TimerTest : public ::testing::Test {
 protected:
  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.graphics = false});
  // Looked up on each call, so it stays right after a test replaces rt.
  Timers& timers() { return rt->service<Timers>(); }
};

// Iterations of 0 or -1 mean endless; expected is the number of firings during advance. With a 5
// ms delay, one frame of 16.67 ms holds those at 5, 10 and 15.
struct CatchUpCase {
  const char* what;
  double delay;
  int iterations;
  double advance;
  int expected;
};

TEST_F(TimerTest, FiresEveryIterationThatFellDue) {
  const CatchUpCase cases[] = {
      {"10 ms x10 at 100 ms", 10, 10, 100, 10},
      {"10 ms x10 half way", 10, 10, 50, 5},
      {"counted stops at its count", 10, 3, 1000, 3},
      {"three 5 ms iterations in one frame", 5, 0, kFrame, 3},
      {"not before its delay", 100, 1, 99, 0},
      {"endless (-1) at 10 ms", 10, -1, 1000, 100},
      {"endless at one frame's length", kFrame, 0, 1000, 60},
      {"delay 0 fires on the next frame", 0, 1, 1000, 1},
      {"endless delay 0 fires once per frame", 0, 0, 100, 6},
  };
  for (const auto& c : cases) {
    // Assigning alone would build the new runtime before the old one is destroyed.
    rt.reset();  // one runtime at a time
    rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.graphics = false});
    int fired = 0;
    // Counts start at 1 and rise by one per firing, even when several fall into one frame.
    timers().performWithDelay(c.delay, [&](const TimerEvent& e) { EXPECT_EQ(e.count, ++fired) << c.what; },
                              c.iterations);
    rt->advance(c.advance);
    EXPECT_EQ(fired, c.expected) << c.what;
  }
}

TEST_F(TimerTest, CatchUpRunsInDueOrderAcrossTimersAndCreationOrderOnTies) {
  std::string log;
  auto logger = [&](const char* name) {
    // Logs the time a firing was due, not the time of the frame that ran it: A's first shows 6
    // although its frame ends at 16.67.
    return [&log, name](const TimerEvent& e) { log += name + std::to_string(std::lround(e.time)) + " "; };
  };
  timers().performWithDelay(6, logger("A"), 4);   // 6 12 18 24
  timers().performWithDelay(4, logger("B"), 4);   // 4 8 12 16
  timers().performWithDelay(12, logger("C"), 1);  // 12
  rt->step();
  log += "| ";
  rt->step();
  // At 12 all three are due and run in creation order. The bar marks the frame edge at 16.67, so
  // B16 still belongs to the first frame.
  EXPECT_EQ(log, "B4 A6 B8 A12 B12 C12 B16 | A18 A24 ");
}

TEST_F(TimerTest, CallbacksMayCancelThemselvesAndOthers) {
  int self = 0, victim = 0, survivor = 0;
  timers().performWithDelay(
      5,
      [&](const TimerEvent& e) {
        if (++self == 3) {
          // Fires at 5, 10 and 15 and cancels itself at the third, within the first frame; the
          // firing due at 20 never comes.
          EXPECT_TRUE(timers().cancel(e.source));
        }
      },
      0);
  TimerHandle late = timers().performWithDelay(12, [&] { ++victim; });  // same frame as the canceller's 10 ms
  timers().performWithDelay(10, [&] { timers().cancel(late); });
  timers().performWithDelay(30, [&] { ++survivor; });
  rt->advance(1000);
  EXPECT_EQ(self, 3);
  EXPECT_EQ(victim, 0);
  EXPECT_EQ(survivor, 1);
  EXPECT_EQ(timers().activeCount(), 0u);
}

TEST_F(TimerTest, CancelAllFromACallbackStopsTheRestOfTheFrame) {
  std::string log;
  timers().performWithDelay(5, [&] { log += "a"; }, 0);
  timers().performWithDelay(6, [&] {
    log += "x";
    timers().cancelAll();
  });
  rt->advance(200);
  // The endless timer is due again at 10, in the same frame, but the cancel at 6 comes first.
  EXPECT_EQ(log, "ax");
}

TEST_F(TimerTest, TimerAddedByACallbackWaitsForTheNextFrame) {
  int immediate = 0, shortDelay = 0;
  timers().performWithDelay(5, [&] {
    // Waiting a frame keeps a callback that adds zero-delay timers from looping within one frame.
    timers().performWithDelay(0, [&] { ++immediate; });
    timers().performWithDelay(5, [&] { ++shortDelay; });  // due at 21.7, in the second frame
  });
  rt->step();
  EXPECT_EQ(immediate, 0);
  EXPECT_EQ(shortDelay, 0);
  rt->step();
  EXPECT_EQ(immediate, 1);
  EXPECT_EQ(shortDelay, 1);
}

TEST_F(TimerTest, PauseKeepsTheRemainingTime) {
  int once = 0, endless = 0;
  TimerHandle a = timers().performWithDelay(100, [&] { ++once; });
  TimerHandle b = timers().performWithDelay(40, [&] { ++endless; }, 0);
  rt->advance(50);  // b fired at 40; 50 ms left on a, 30 on b
  ASSERT_EQ(endless, 1);
  EXPECT_TRUE(timers().pause(a));
  EXPECT_TRUE(timers().pause(b));
  EXPECT_FALSE(timers().pause(a));
  EXPECT_TRUE(timers().isPaused(a));
  // Paused timers have no due time, so with both paused nothing is due.
  EXPECT_EQ(timers().nextDue(), INFINITY);
  rt->advance(1000);
  EXPECT_EQ(once, 0);
  EXPECT_EQ(endless, 1);

  EXPECT_TRUE(timers().resume(a));
  EXPECT_TRUE(timers().resume(b));
  // b was due at 80 and was paused at 50, so 30 ms are left, counted from the moment of resuming.
  EXPECT_NEAR(timers().nextDue(), rt->now() + 30, 1e-6);
  rt->advance(2 * kFrame);  // 33 ms: b's 30 is done, a's 50 is not
  EXPECT_EQ(endless, 2);
  EXPECT_EQ(once, 0);
  rt->advance(kFrame);
  EXPECT_EQ(once, 1);
  rt->advance(40);  // b keeps its 40 ms period after the resume
  EXPECT_EQ(endless, 3);
}

TEST_F(TimerTest, HandlesOfEndedTimersAreHarmless) {
  int fired = 0;
  TimerHandle h = timers().performWithDelay(10, [&] { ++fired; }, 2);
  EXPECT_TRUE(timers().isActive(h));
  rt->advance(100);
  EXPECT_EQ(fired, 2);
  EXPECT_FALSE(timers().isActive(h));
  EXPECT_FALSE(timers().cancel(h));
  EXPECT_FALSE(timers().pause(h));
  EXPECT_FALSE(timers().resume(h));
  // Neither an empty handle nor a number that was not handed out may match a timer.
  EXPECT_FALSE(timers().cancel(TimerHandle{}));
  EXPECT_FALSE(timers().cancel(TimerHandle{9999}));
  EXPECT_EQ(timers().nextDue(), INFINITY);
}

TEST_F(TimerTest, NextDueAndTheFreeFunctionReachTheRuntimesService) {
  EXPECT_EQ(&engine::timer(), &timers());
  EXPECT_EQ(timers().nextDue(), INFINITY);
  engine::timer().performWithDelay(250, [] {});
  engine::timer().performWithDelay(100, [] {});
  // The earliest timer counts, not the first created. Due times are on the runtime's clock, which
  // still stands at 0.
  EXPECT_NEAR(timers().nextDue(), 100, 1e-6);
}

}  // namespace
