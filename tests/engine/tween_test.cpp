/*
 * Checks tweens that move properties of display objects over time, with a runtime that has no
 * graphics and is moved by hand. A tween waits out its delay, reads its start values, then writes
 * new values frame by frame until it completes, is cancelled or loses its target. The tests
 * advance the clock and look at the properties and at counters raised by the callbacks. Within a
 * frame tweens run in creation order, which several tests rely on.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/group.h"

namespace {

using engine::DisplayObject;
using engine::DisplayObjectPtr;
using engine::TweenHandle;
using engine::Tweens;

// About 16.67 ms, so three frames make 50 ms. Steps such as 2 * kFrame and then kFrame stop just
// before an end and then land on it.
constexpr double kFrame = engine::Runtime::kFrameMs;

class TweenTest : public ::testing::Test {
 protected:
  std::unique_ptr<engine::Runtime> rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.graphics = false});
  Tweens& tweens() { return rt->service<Tweens>(); }
  // The stage holds the object as well as the caller, so dropping the returned pointer does not
  // end it. Tests that need a sole owner create the object themselves.
  DisplayObjectPtr make(float x = 0) {
    auto o = rt->stage().insert(std::make_shared<DisplayObject>());
    o->setX(x);
    return o;
  }
};

TEST_F(TweenTest, FollowsTheEasingAndEndsExactlyOnTheEndValues) {
  // Halfway, inQuad gives 0.5 squared, which is 25 of 100, and outQuad mirrors it with 75.
  struct Case {
    const char* easing;
    double atHalf;  // x at 50 ms of a 0 → 100 tween over 100 ms
  };
  for (const Case& c : {Case{"linear", 50}, Case{"inQuad", 25}, Case{"outQuad", 75}}) {
    auto obj = make(0);
    int completed = 0;
    tweens().to(obj, {{"x", 100}, {"alpha", 0.25f}}, {.time = 100, .easing = c.easing, .onComplete = [&] {
                                                        ++completed;
                                                      }});
    rt->advance(50);
    EXPECT_NEAR(obj->x(), c.atHalf, 1e-3) << c.easing;
    rt->advance(2 * kFrame);
    // 50 ms plus two frames is 83.3 ms, so the tween is still running.
    EXPECT_EQ(completed, 0) << c.easing;
    rt->advance(kFrame);
    // Compared exactly: the last frame must leave the given end value, without a rounding error
    // from the easing.
    EXPECT_EQ(obj->x(), 100.0f) << c.easing;
    EXPECT_EQ(obj->alpha(), 0.25f) << c.easing;
    EXPECT_EQ(completed, 1) << c.easing;
    rt->advance(200);
    EXPECT_EQ(completed, 1) << c.easing;
  }
}

TEST_F(TweenTest, WritesAnyRegisteredProperty) {
  // Static, so the lambdas can use it without capturing it and it stays valid however long the
  // registration lasts.
  static float knob = 0;
  DisplayObject::registerProperty(
      "tweenTestKnob", [](const DisplayObject&) -> std::optional<float> { return knob; },
      [](DisplayObject&, float v) {
        knob = v;
        return true;
      });
  auto obj = make();
  knob = 10;
  // The unknown name in the middle must not stop the properties on either side of it.
  tweens().to(obj, {{"tweenTestKnob", 20}, {"noSuchProperty", 5}, {"rotation", 90}}, {.time = 100});
  rt->advance(50);
  EXPECT_NEAR(knob, 15, 1e-3);
  EXPECT_NEAR(obj->rotation(), 45, 1e-3);
  rt->advance(50);
  EXPECT_EQ(knob, 20);
}

TEST_F(TweenTest, FromGoesFromTheGivenValuesToTheCurrentOnes) {
  auto obj = make(80);
  obj->setYScale(2);
  // The given values are the start and the object's present ones the end, so x goes from 0 to 80
  // and is 40 halfway.
  tweens().from(obj, {{"x", 0}, {"yScale", 1}}, {.time = 100});
  rt->advance(50);
  EXPECT_NEAR(obj->x(), 40, 1e-3);
  EXPECT_NEAR(obj->yScale(), 1.5, 1e-3);
  rt->advance(50);
  EXPECT_EQ(obj->x(), 80);
  EXPECT_EQ(obj->yScale(), 2);
}

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayEnds) {
  auto obj = make(10);
  bool started = false;
  tweens().to(obj, {{"x", 110}}, {.time = 100, .delay = 100, .onStart = [&] { started = true; }});
  rt->advance(50);
  EXPECT_FALSE(started);
  obj->setX(50);  // moved during the delay: the tween starts from here
  rt->advance(2 * kFrame);
  EXPECT_FALSE(started);
  EXPECT_EQ(obj->x(), 50);
  rt->advance(kFrame);  // 100 ms: begins
  EXPECT_TRUE(started);
  // In the frame that begins the tween no time has passed for it yet, so the object stays at its
  // start value.
  EXPECT_NEAR(obj->x(), 50, 1e-3);
  rt->advance(50);
  // Halfway from 50 to 110 is 80. Had the start been read at creation, when x was 10, this would
  // be 60.
  EXPECT_NEAR(obj->x(), 80, 1e-3);
}

TEST_F(TweenTest, LaterCreatedTweenWinsAProperty) {
  {
    auto obj = make(0);
    tweens().to(obj, {{"x", 100}}, {.time = 100});
    // Both write x in each frame, and the one created later writes last, so its value stays.
    tweens().to(obj, {{"x", -100}}, {.time = 100});
    float last = obj->x();
    for (int frame = 0; frame < 6; ++frame) {
      rt->step();
      // Has to fall in every frame. A single frame in which the first tween's value stayed would
      // push x up.
      EXPECT_LT(obj->x(), last) << "frame " << frame;
      last = obj->x();
    }
    EXPECT_EQ(obj->x(), -100);
    rt->advance(100);
    EXPECT_EQ(obj->x(), -100);
  }
  {
    // The later one begins later (delay) and still wins once it runs; it starts from where the
    // earlier one had got to in that frame.
    auto obj = make(0);
    tweens().to(obj, {{"x", 100}}, {.time = 200});
    tweens().to(obj, {{"x", -100}}, {.time = 100, .delay = 50});
    rt->advance(50);
    EXPECT_NEAR(obj->x(), 25, 1e-3);
    rt->advance(50);
    // It starts at 25 and aims for -100, a distance of -125. Halfway through its 100 ms that gives
    // 25 - 62.5 = -37.5.
    EXPECT_NEAR(obj->x(), 25 - 125 * 0.5, 1e-3);
  }
}

TEST_F(TweenTest, DelayedChainPicksUpWhereThePreviousTweenEnded) {
  auto obj = make();
  tweens().to(obj, {{"xScale", 1.2f}}, {.time = 200});
  // Its delay ends in the very frame that completes the first tween. Being created later it runs
  // after it, and so reads 1.2 as its start.
  tweens().to(obj, {{"xScale", 1.0f}}, {.time = 200, .delay = 200});
  float peak = 0;
  // Twelve frames are 200 ms. A start value read at creation would be 1.0, and the scale would
  // jump back to it in the last of these frames.
  for (int frame = 0; frame < 12; ++frame) {
    rt->step();
    peak = std::max(peak, obj->xScale());
  }
  EXPECT_FLOAT_EQ(obj->xScale(), 1.2f);
  rt->advance(100);
  EXPECT_NEAR(obj->xScale(), 1.1f, 1e-5);
  rt->advance(100);
  EXPECT_EQ(obj->xScale(), 1.0f);
  EXPECT_FLOAT_EQ(peak, 1.2f);
}

TEST_F(TweenTest, CancelOneAllOfAnObjectOrAll) {
  auto a = make(0), b = make(0);
  std::string log;
  // Builds callbacks that add the tween's name to the shared log, so the final string shows which
  // callbacks ran and in what order.
  auto params = [&](const char* name) {
    return engine::TweenParams{.time = 100,
                               .onComplete = [&log, name] { log += std::string(name) + " done "; },
                               .onCancel = [&log, name] { log += std::string(name) + " cancelled "; }};
  };
  TweenHandle ax = tweens().to(a, {{"x", 100}}, params("ax"));
  tweens().to(a, {{"y", 100}}, params("ay"));
  TweenHandle bx = tweens().to(b, {{"x", 100}}, params("bx"));
  // With no target and no properties a tween is just a timed wait, but it can be cancelled like
  // the others.
  TweenHandle w = tweens().to(nullptr, {}, params("wait"));
  rt->advance(50);

  EXPECT_TRUE(tweens().cancel(ax));
  EXPECT_FALSE(tweens().cancel(ax));
  EXPECT_FALSE(tweens().isActive(ax));
  rt->advance(kFrame);
  // Cancelling leaves the property where it was; it neither jumps to the end nor goes back to the
  // start.
  EXPECT_NEAR(a->x(), 50, 1e-3);  // no writes after the cancel
  EXPECT_GT(a->y(), 50);

  // Only the tween on y is left for this object. The one on b and the wait must go on.
  tweens().cancelAllOf(a);
  const float ay = a->y();
  rt->advance(kFrame);
  EXPECT_EQ(a->y(), ay);
  EXPECT_TRUE(tweens().isActive(bx));

  tweens().cancelAll();
  EXPECT_FALSE(tweens().isActive(bx));
  EXPECT_FALSE(tweens().isActive(w));
  rt->advance(200);
  EXPECT_LT(b->x(), 100);
  // Each tween reports its cancel once, and cancelAll() goes in creation order. The clock stopped
  // at 83.3 ms before the last cancel, so none had completed.
  EXPECT_EQ(log, "ax cancelled ay cancelled bx cancelled wait cancelled ");
  EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, TargetGoneEndsTheTweenQuietly) {
  enum class Gone { RemoveSelf, LastRefDropped, RemovedByAnEarlierCallback };
  for (Gone how : {Gone::RemoveSelf, Gone::LastRefDropped, Gone::RemovedByAnEarlierCallback}) {
    rt.reset();  // one runtime at a time
    rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.graphics = false});
    auto obj = std::make_shared<DisplayObject>();
    // In the dropped case the object stays off the stage, which leaves obj as the only owner.
    if (how != Gone::LastRefDropped) rt->stage().insert(obj);
    // The callback below must not own the object, or it would keep the target alive by itself.
    std::weak_ptr<DisplayObject> weak = obj;
    int callbacks = 0;
    auto count = [&] { ++callbacks; };
    // Created first, so in the frame at 50 ms it completes before the moving tween has its turn.
    // The object is thus removed in the middle of a frame and must not be written later in that
    // same frame.
    if (how == Gone::RemovedByAnEarlierCallback)
      tweens().to(nullptr, {}, {.time = 50, .onComplete = [weak] { weak.lock()->removeSelf(); }});
    TweenHandle moving = tweens().to(obj, {{"x", 100}}, {.time = 100, .onComplete = count, .onCancel = count});
    TweenHandle delayed = tweens().to(obj, {{"y", 100}}, {.delay = 200, .onStart = count, .onComplete = count});
    rt->advance(2 * kFrame);
    // Read at 33.3 ms, one frame before the target goes. Any later write would change it.
    const float x = obj->x();
    EXPECT_GT(x, 0);

    // removeSelf() leaves the object alive while someone holds it: it must see no more writes.
    if (how == Gone::RemoveSelf) obj->removeSelf();
    if (how == Gone::LastRefDropped) obj.reset();
    rt->advance(kFrame);
    if (obj) {
      EXPECT_EQ(obj->x(), x) << static_cast<int>(how);
    }
    EXPECT_FALSE(tweens().isActive(moving));
    EXPECT_FALSE(tweens().isActive(delayed));
    rt->advance(1000);  // past both tweens' end
    if (obj) {
      EXPECT_EQ(obj->x(), x) << static_cast<int>(how);
      EXPECT_EQ(obj->y(), 0) << static_cast<int>(how);
    }
    // Must find nothing left to report: a tween whose target has gone calls neither onComplete nor
    // onCancel.
    tweens().cancelAll();
    EXPECT_EQ(callbacks, 0) << static_cast<int>(how);
    EXPECT_EQ(tweens().activeCount(), 0u);
  }
}

TEST_F(TweenTest, CancellingAfterTheTargetWentRunsNoCallback) {
  // The second object is not put on the stage, so resetting the pointer destroys it.
  auto removed = make(), dropped = std::make_shared<DisplayObject>();
  int cancelled = 0;
  tweens().to(removed, {{"x", 100}}, {.onCancel = [&] { ++cancelled; }});
  tweens().to(dropped, {{"x", 100}}, {.onCancel = [&] { ++cancelled; }});
  removed->removeSelf();
  dropped.reset();
  // No frame has run since the targets went, so cancelling has to check the target itself and
  // cannot rely on an earlier frame having cleared the tweens away.
  tweens().cancelAllOf(removed);  // before any frame noticed
  tweens().cancelAll();
  EXPECT_EQ(cancelled, 0);
}

TEST_F(TweenTest, TweenAddedByACallbackStartsOnTheNextFrame) {
  // A zero-time wait that re-arms itself must not spin within one frame.
  int runs = 0;
  // Refers to itself by reference, which is why it needs a named std::function. The limit of 100
  // lets a wait that spins within one frame end in a failed check instead of hanging.
  std::function<void()> again = [&] {
    if (++runs < 100) tweens().wait(0, again);
  };
  tweens().wait(0, again);
  rt->step();
  EXPECT_EQ(runs, 1);
  rt->step();
  EXPECT_EQ(runs, 2);
}

TEST_F(TweenTest, CancelAllInsideOwnOnCompleteIsSafe) {
  auto a = make(0), b = make(0);
  int aDone = 0, bCancelled = 0;
  // Stays empty until the callback runs, so the assertion below also shows that the new tween was
  // made.
  std::optional<TweenHandle> next;
  tweens().to(b, {{"x", 100}}, {.time = 1000, .onCancel = [&] { ++bCancelled; }});
  tweens().to(a, {{"x", 100}}, {.time = 100, .onComplete = [&] {
                                  ++aDone;
                                  // Runs while this tween is completing. It must cancel the one on
                                  // b without disturbing the pass over the tweens that is under
                                  // way.
                                  tweens().cancelAll();
                                  next = tweens().to(a, {{"x", 0}}, {.time = 100});  // added after: survives
                                }});
  rt->advance(100);
  EXPECT_EQ(aDone, 1);
  EXPECT_EQ(bCancelled, 1);
  const float bx = b->x();
  ASSERT_TRUE(next);
  EXPECT_TRUE(tweens().isActive(*next));
  rt->advance(50);
  EXPECT_EQ(b->x(), bx);
  // The new tween counts from the frame at 100 ms that added it, so 50 ms later it is halfway from
  // 100 back to 0.
  EXPECT_NEAR(a->x(), 50, 1e-3);
  rt->advance(50);
  EXPECT_EQ(a->x(), 0);
  EXPECT_EQ(aDone, 1);
}

TEST_F(TweenTest, OnStartMayCancelItsOwnTween) {
  auto obj = make(0);
  int completed = 0;
  // Declared before the call so that the lambda can capture it by reference. onStart runs in a
  // later frame, when the handle has been assigned.
  TweenHandle h;
  h = tweens().to(obj, {{"x", 100}}, {.time = 100, .onStart = [&] { tweens().cancel(h); },
                                      .onComplete = [&] { ++completed; }});
  rt->advance(200);
  // A cancel in onStart comes before the first write, so x keeps its old value.
  EXPECT_EQ(obj->x(), 0);
  EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, TimedWaitCompletesAtItsTimeAndCancelAllEndsIt) {
  int done = 0, cancelled = 0;
  tweens().to(nullptr, {}, {.time = 200, .onComplete = [&] { ++done; }});
  tweens().wait(100, [&] { ++done; });
  // One frame short of 100 ms, so that the next frame is the one that completes the wait.
  rt->advance(100 - kFrame);
  EXPECT_EQ(done, 0);
  rt->advance(kFrame);
  EXPECT_EQ(done, 1);
  rt->advance(100);
  EXPECT_EQ(done, 2);

  auto obj = make();
  // A target with no properties is also a plain wait, and it still reports a cancel.
  TweenHandle w = tweens().to(obj, {}, {.time = 200, .onComplete = [&] { ++done; }, .onCancel = [&] { ++cancelled; }});
  rt->advance(100);
  EXPECT_TRUE(tweens().isActive(w));
  tweens().cancelAll();
  EXPECT_FALSE(tweens().isActive(w));
  rt->advance(500);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(cancelled, 1);
}

TEST_F(TweenTest, PauseFreezesAndResumeContinues) {
  auto a = make(0), b = make(0);
  TweenHandle ha = tweens().to(a, {{"x", 100}}, {.time = 100, .tag = "cars"});
  tweens().to(b, {{"x", 100}}, {.time = 100, .delay = 50});
  rt->advance(50);
  EXPECT_TRUE(tweens().pause(ha));
  EXPECT_TRUE(tweens().isPaused(ha));
  tweens().pauseAll();  // b is paused in its delay
  rt->advance(500);
  EXPECT_NEAR(a->x(), 50, 1e-3);
  EXPECT_EQ(b->x(), 0);
  // Paused tweens need no frames, so with everything paused nothing is due.
  EXPECT_EQ(tweens().nextDue(), INFINITY);

  // Resumes only the tween with this tag; the one on b stays paused until resumeAll().
  tweens().resumeTag("cars");
  EXPECT_FALSE(tweens().isPaused(ha));
  // A running tween needs every frame, which is reported as 0 and not as a time on the clock.
  EXPECT_EQ(tweens().nextDue(), 0);
  rt->advance(50);
  // The 500 ms spent paused do not count: half of its 100 ms was left, and these 50 ms use it up.
  EXPECT_EQ(a->x(), 100);
  EXPECT_EQ(b->x(), 0);
  tweens().resumeAll();
  rt->advance(50);
  EXPECT_NEAR(b->x(), 50, 1e-3);
}

TEST_F(TweenTest, NextDueTellsTheIdleLoopWhenAFrameIsNeeded) {
  EXPECT_EQ(&engine::transition(), &tweens());
  EXPECT_EQ(tweens().nextDue(), INFINITY);
  tweens().wait(300, [] {});
  // A plain wait writes nothing while it runs, so it is due only at its end.
  EXPECT_NEAR(tweens().nextDue(), 300, 1e-6);
  tweens().to(make(), {{"x", 10}}, {.delay = 200});
  // The end of the delay at 200 comes before the end of the wait at 300, and the earlier one is
  // reported.
  EXPECT_NEAR(tweens().nextDue(), 200, 1e-6);
  rt->advance(200);
  // The delay is over and the tween is running, so a frame is needed at once.
  EXPECT_EQ(tweens().nextDue(), 0);
}

}  // namespace
