/*
 * Drives the input service with synthetic touches, taps, drags and keys and checks which listeners
 * hear what, and in which order. A World pairs a runtime without graphics with a log; listeners
 * write name and phase to it and answer whether they handled the event, which decides whether it
 * goes on to what lies underneath. Most scenarios are rows of a table: build sets up objects and
 * listeners, act sends the input, and one parameterised test compares the whole log. Separate
 * tests cover drag timing, blocking, suspending and real SDL events, which wait in a queue until a
 * frame is stepped.
 */
#include "engine/input/input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/display/group.h"

namespace {

using engine::DisplayObject;
using engine::DisplayObjectPtr;
using engine::Group;
using engine::Input;
using Log = std::vector<std::string>;

// A logic-only runtime (no GL): input needs the display tree, not pixels.
struct World {
  std::unique_ptr<engine::Runtime> rt =
      std::make_unique<engine::Runtime>(engine::RuntimeOptions{.headless = true, .graphics = false, .width = 320, .height = 240});
  Input& input = rt->service<Input>();
  Log log;

  // A w × h box with its top-left corner at (x, y) in parent.
  DisplayObjectPtr box(engine::Group& parent, float x, float y, float w, float h) {
    auto b = std::make_shared<DisplayObject>();
    b->setAnchor(0, 0);
    b->setPosition(x, y);
    b->setSize(w, h);
    // A box inserted later lies above earlier ones, and touches reach it first; the table relies
    // on this when it builds strip before button.
    return parent.insert(b);
  }
  DisplayObjectPtr box(float x, float y, float w, float h) { return box(rt->stage(), x, y, w, h); }

  // Logs "name:phase" (with "#id" for fingers) and "name:tap" / "name:tapN"; reports handled for
  // the touch phases in `handles` ("tap" for taps).
  void listen(const DisplayObjectPtr& obj, const std::string& name, std::set<std::string> handles) {
    // The lambda keeps a bare pointer to this World, so a World has to stay in place while its
    // objects can still get events.
    obj->addTouchListener([this, name, handles](const engine::TouchEvent& e) {
      log.push_back(name + ":" + e.phase + (e.id ? "#" + std::to_string(e.id) : ""));
      return handles.count(e.phase) > 0;
    });
    obj->addTapListener([this, name, handles](const engine::TapEvent& e) {
      log.push_back(name + ":tap" + (e.numTaps > 1 ? std::to_string(e.numTaps) : ""));
      return handles.count("tap") > 0;
    });
  }
};

const std::set<std::string> kAll{"began", "moved", "ended", "cancelled", "tap"};

// One scenario. Both functions get the same fresh World, and anything build leaves for act must
// live in that World or be owned by a listener, since build's locals are gone by then.
struct InputCase {
  const char* name;
  std::function<void(World&)> build;
  std::function<void(World&)> act;
  Log expected;
  int frames = 0;  // frames the actions step
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }

const InputCase kInputCases[] = {
    {"ButtonOverSwipingStripLetsTheDragThrough",
     [](World& w) {
       w.listen(w.box(0, 0, 320, 100), "strip", kAll);
       // The button does not handle moved. At x = 80 the button, which spans 10 to 110, hears the
       // move and declines it, so the strip below hears it too; at 140 and 200 the finger is past
       // the button and the strip alone is hit.
       w.listen(w.box(10, 10, 100, 50), "button", {"began", "ended", "tap"});
     },
     // 3 frames: moves at x = 80 (on the button), 140, 200.
     [](World& w) { w.input.drag(20, 20, 200, 20, 50); },
     {"button:began", "button:moved", "strip:moved", "strip:moved", "strip:moved", "strip:ended"},
     3},
    {"FocusKeepsTheDragAfterTheFingerLeavesAndEndsWithIt",
     [](World& w) {
       w.listen(w.box(0, 0, 320, 240), "bg", {});
       auto piece = w.box(10, 10, 40, 40);
       // The listener is stored in the piece, so capturing a shared_ptr to it would make a cycle
       // that keeps it alive; the weak one is locked when needed.
       piece->addTouchListener([&w, p = std::weak_ptr<DisplayObject>(piece)](const engine::TouchEvent& e) {
         if (e.phase == "began") w.input.setFocus(p.lock(), e.id);
         return false;  // focus alone must carry the touch
       });
       w.listen(piece, "piece", {});
     },
     [](World& w) {
       // The first move is already at about (113, 80), outside the piece at 10 to 50, yet the
       // piece alone hears it because of the focus. The start was handled by no one and so reached
       // bg as well.
       w.input.drag(20, 20, 300, 200, 50);
       w.input.tap(300, 200);  // focus released at the end: the background hears this one
     },
     {"piece:began", "bg:began", "piece:moved", "piece:moved", "piece:moved", "piece:ended", "bg:began", "bg:ended",
      "bg:tap"},
     3},
    {"RemovedFocusObjectIsDroppedAndTheTouchFallsBackToHitTesting",
     [](World& w) {
       w.listen(w.box(0, 0, 320, 240), "bg", {"moved", "ended"});
       auto piece = w.box(10, 10, 40, 40);
       piece->addTouchListener([&w, p = std::weak_ptr<DisplayObject>(piece)](const engine::TouchEvent& e) {
         w.log.push_back("piece:" + e.phase);
         if (e.phase == "began") w.input.setFocus(p.lock(), e.id);
         return true;
       });
     },
     [](World& w) {
       w.input.touchBegin(0, 20, 20);
       // Child 1 is the piece, as bg was inserted first and the index starts at 0. The next move
       // is still within the piece's old bounds, so bg hears it just because the piece is gone.
       w.rt->stage().child(1)->removeSelf();
       w.input.touchMove(0, 25, 25);
       w.input.touchEnd(0, 100, 100);
     },
     {"piece:began", "bg:moved", "bg:ended"}},
    {"TransparentHitTestableBlockerSwallowsTouchAndTap",
     [](World& w) {
       w.listen(w.box(0, 0, 100, 100), "button", kAll);
       auto blocker = w.box(0, 0, 320, 240);
       blocker->setAlpha(0);
       // Alpha 0 would take the blocker out of hit testing, as the next case shows; this flag puts
       // it back.
       blocker->setHitTestable(true);
       w.listen(blocker, "blocker", kAll);
     },
     [](World& w) { w.input.tap(30, 30); },
     {"blocker:began", "blocker:ended", "blocker:tap"}},
    {"InvisibleObjectWithoutTheFlagIsPassedThrough",
     [](World& w) {
       w.listen(w.box(0, 0, 100, 100), "button", kAll);
       auto hidden = w.box(0, 0, 320, 240);
       hidden->setVisible(false);
       w.listen(hidden, "hidden", kAll);
       auto clear = w.box(0, 0, 320, 240);
       clear->setAlpha(0);
       w.listen(clear, "clear", kAll);
     },
     [](World& w) { w.input.tap(30, 30); },
     {"button:began", "button:ended", "button:tap"}},
    {"FingerSlidingOntoAnObjectDeliversMovedToIt",
     [](World& w) { w.listen(w.box(200, 0, 100, 100), "target", kAll); },
     [](World& w) {
       w.input.touchBegin(0, 20, 20);
       w.input.touchMove(0, 100, 20);
       w.input.touchMove(0, 250, 20);
       w.input.touchEnd(0, 250, 20);  // far from where it began: no tap
     },
     {"target:moved", "target:ended"}},
    {"CancelledTouchEndsWithoutATap",
     [](World& w) { w.listen(w.box(0, 0, 100, 100), "box", kAll); },
     [](World& w) {
       w.input.touchBegin(0, 20, 20);
       w.input.touchCancel(0);
       w.input.touchEnd(0, 20, 20);  // the touch is over: ignored
     },
     {"box:began", "box:cancelled"}},
    {"ListenerOnAGroupHearsATouchOnAChildAfterIt",
     [](World& w) {
       auto group = w.rt->stage().insert(Group::create());
       // The child covers 50 to 90 on the stage, so the tap at 60 lands on it at 10, 10. The group
       // gets each event after the child has declined it, and the tap follows the end of the
       // touch.
       group->setPosition(50, 50);
       w.listen(w.box(*group, 0, 0, 40, 40), "child", {});
       w.listen(group, "group", kAll);
     },
     [](World& w) { w.input.tap(60, 60); },
     {"child:began", "group:began", "child:ended", "group:ended", "child:tap", "group:tap"}},
    {"OneTouchAtATimeByDefault",
     [](World& w) { w.listen(w.box(0, 0, 320, 240), "box", kAll); },
     [](World& w) {
       w.input.touchBegin(1, 10, 10);
       // Finger 2 comes down while 1 is held, so its whole touch is dropped. Finger 1 then lifts
       // 190 units from its start, too far for a tap.
       w.input.touchBegin(2, 100, 100);
       w.input.touchMove(2, 120, 100);
       w.input.touchEnd(2, 120, 100);
       w.input.touchEnd(1, 200, 10);
     },
     {"box:began#1", "box:ended#1"}},
    {"MultitouchDeliversEveryFinger",
     [](World& w) {
       w.input.setMultitouch(true);
       w.listen(w.box(0, 0, 320, 240), "box", kAll);
     },
     [](World& w) {
       w.input.touchBegin(1, 10, 10);
       w.input.touchBegin(2, 100, 100);
       w.input.touchEnd(2, 100, 100);
       w.input.touchEnd(1, 200, 10);
     },
     {"box:began#1", "box:began#2", "box:ended#2", "box:tap", "box:ended#1"}},
    {"QuickSecondTapAtThePlaceIsADoubleTapASlowOneIsNot",
     [](World& w) { w.listen(w.box(0, 0, 320, 240), "box", {"tap"}); },
     [](World& w) {
       w.input.tap(50, 50);
       // A gap of 100 ms and 5 units still joins the taps; after 1000 ms the count starts again at
       // one. The taps themselves step no frames: 6 for the first wait and 60 for the second make
       // 66.
       w.rt->advance(100);
       w.input.tap(55, 50);
       w.rt->advance(1000);
       w.input.tap(55, 50);
     },
     {"box:began", "box:ended", "box:tap", "box:began", "box:ended", "box:tap2", "box:began", "box:ended",
      "box:tap"},
     66},
    {"WorldListenerHearsEveryPhaseNoObjectHandledWithItsId",
     [](World& w) {
       w.input.setMultitouch(true);
       w.listen(w.box(0, 0, 100, 100), "box", {"began"});
       w.input.addTouchListener([&w](const engine::TouchEvent& e) {
         w.log.push_back("world:" + e.phase + "#" + std::to_string(e.id) + (e.target ? " with a target" : ""));
       });
     },
     [](World& w) {
       w.input.touchBegin(1, 20, 20);    // the box takes it
       w.input.touchBegin(2, 200, 200);  // nothing there
       w.input.touchMove(2, 210, 200);
       w.input.touchEnd(1, 20, 20);  // the box does not handle the end: the world hears it
       w.input.touchCancel(2);
     },
     {"box:began#1", "world:began#2", "world:moved#2", "box:ended#1", "world:ended#1", "box:tap",
      "world:cancelled#2"}},
    {"WorldListenerRemovedFromInsideACallbackHearsNothingMore",
     [](World& w) {
       auto ids = std::make_shared<std::vector<engine::ListenerId>>();
       ids->push_back(w.input.addTouchListener([&w, ids](const engine::TouchEvent& e) {
         w.log.push_back("first:" + e.phase);
         w.input.removeTouchListener((*ids)[0]);  // itself, while it runs
       }));
       ids->push_back(w.input.addTouchListener([&w, ids](const engine::TouchEvent& e) {
         w.log.push_back("second:" + e.phase);
         // On ended this runs again with an id already removed, which has to be harmless.
         w.input.removeTouchListener((*ids)[2]);  // one not yet called for this event
       }));
       ids->push_back(w.input.addTouchListener([&w](const engine::TouchEvent& e) { w.log.push_back("third:" + e.phase); }));
     },
     [](World& w) { w.input.tap(50, 50); },
     {"first:began", "second:began", "second:ended"}},
    {"HandledKeyStopsOlderKeyListeners",
     [](World& w) {
       w.input.addKeyListener([&w](const engine::KeyEvent& e) {
         w.log.push_back("oldest:" + e.keyName + ":" + e.phase);
         return false;
       });
       // Key listeners run newest first, the reverse of the world touch listeners above. This one
       // handles back in both phases, so oldest hears a alone.
       w.input.addKeyListener([&w](const engine::KeyEvent& e) {
         w.log.push_back("middle:" + e.keyName + ":" + e.phase);
         return e.keyName == "back";
       });
       w.input.addKeyListener([&w](const engine::KeyEvent& e) {
         w.log.push_back("newest:" + e.keyName + ":" + e.phase);
         return false;
       });
     },
     [](World& w) {
       w.input.key("back");
       w.input.keyDown("a");
     },
     {"newest:back:down", "middle:back:down", "newest:back:up", "middle:back:up", "newest:a:down", "middle:a:down",
      "oldest:a:down"}},
};

class InputCases : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputCases, DeliversAsExpected) {
  const InputCase& c = GetParam();
  World w;
  c.build(w);
  const auto startFrame = w.rt->frameCount();
  c.act(w);
  EXPECT_EQ(w.log, c.expected);
  EXPECT_EQ(w.rt->frameCount() - startFrame, static_cast<uint64_t>(c.frames));
  EXPECT_TRUE(w.input.activeTouches().empty());
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Input, InputCases, ::testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Input, DragMovesOncePerFrameWithThatFramesTimeAlongThePath) {
  World w;
  std::vector<engine::TouchEvent> got;
  w.box(0, 0, 320, 240)->addTouchListener([&](const engine::TouchEvent& e) {
    got.push_back(e);
    return true;
  });
  // An L-shaped path of length 200 over 4 frames: 50 units a frame.
  w.input.drag({{0, 0}, {100, 0}, {100, 100}}, 4 * engine::Runtime::kFrameMs, 0);
  ASSERT_EQ(got.size(), 6u);
  const float xs[] = {0, 50, 100, 100, 100, 100}, ys[] = {0, 0, 0, 50, 100, 100};
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_FLOAT_EQ(got[i].x, xs[i]) << i;
    EXPECT_FLOAT_EQ(got[i].y, ys[i]) << i;
    EXPECT_EQ(got[i].xStart, 0);
    // The end comes in the same frame as the last move, so index 5 is held to the time of 4
    // frames.
    EXPECT_DOUBLE_EQ(got[i].time, static_cast<double>(std::min<size_t>(i, 4)) * engine::Runtime::kFrameMs);
  }
  EXPECT_EQ(got.front().phase, "began");
  EXPECT_EQ(got.back().phase, "ended");
}

TEST(Input, BlockCancelsTheTouchDownAndDropsInputUntilUnblocked) {
  World w;
  w.listen(w.box(0, 0, 320, 240), "box", kAll);
  w.input.addKeyListener([&](const engine::KeyEvent& e) {
    w.log.push_back("key:" + e.keyName);
    return true;
  });
  w.input.touchBegin(0, 10, 10);
  w.input.block();
  // Blocked input is dropped and not saved up: the lift, the tap and the key leave no trace, and
  // the tap after unblock counts as a first one.
  w.input.touchEnd(0, 10, 10);
  w.input.tap(20, 20);
  w.input.key("back");
  w.input.unblock();
  w.input.tap(20, 20);
  EXPECT_EQ(w.log, (Log{"box:began", "box:cancelled", "box:began", "box:ended", "box:tap"}));
}

TEST(Input, SuspendAndResumeOnlyOnAChangeOfStateAndSuspendCancelsTouches) {
  World w;
  w.listen(w.box(0, 0, 320, 240), "box", kAll);
  w.input.addSystemListener([&](const engine::SystemEvent& e) { w.log.push_back(e.type); });
  w.input.touchBegin(0, 10, 10);
  w.input.suspend();
  w.input.suspend();
  w.input.resume();
  w.input.resume();
  EXPECT_EQ(w.log, (Log{"box:began", "box:cancelled", "applicationSuspend", "applicationResume"}));
}

// Real platform events: pixels to content units, finger ids, key names, window state.
TEST(Input, PlatformEventsArriveInTheInputPhaseInContentUnits) {
  World w;
  w.rt->content().setContentSize(640, 360);  // 320 × 240 pixels: half a pixel per unit
  // The scale is the smaller of 320 / 640 = 0.5 and 240 / 360 = 0.67, so the window shows 640 by
  // 480 units, which the box below fills. The mouse at pixel 100, 50 thus arrives at 200, 100.
  ASSERT_FLOAT_EQ(w.rt->content().scale(), 0.5f);
  w.input.setMultitouch(true);
  std::vector<engine::TouchEvent> touches;
  auto area = w.box(0, 0, 640, 480);
  area->addTouchListener([&](const engine::TouchEvent& e) {
    touches.push_back(e);
    return true;
  });
  w.input.addKeyListener([&](const engine::KeyEvent& e) {
    w.log.push_back(e.keyName + ":" + e.phase);
    return true;
  });
  w.input.addSystemListener([&](const engine::SystemEvent& e) { w.log.push_back(e.type); });

  // SDL copies the event into its queue, so ev can be changed and reused at once. A result of 1
  // means it was queued.
  auto push = [](SDL_Event ev) { ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError(); };
  SDL_Event ev{};
  ev.type = SDL_MOUSEBUTTONDOWN;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.x = 100;
  ev.button.y = 50;
  push(ev);
  ev.button.which = SDL_TOUCH_MOUSEID;  // made up from a finger: ignored
  push(ev);
  ev = {};
  ev.type = SDL_FINGERDOWN;
  ev.tfinger.touchId = 5;
  ev.tfinger.fingerId = 977;
  // SDL gives finger positions as fractions of the window: 0.5 of 640 is 320 and 0.25 of 480 is
  // 120.
  ev.tfinger.x = 0.5f;
  ev.tfinger.y = 0.25f;
  push(ev);
  ev = {};
  ev.type = SDL_KEYDOWN;
  ev.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  ev.key.keysym.sym = SDLK_ESCAPE;
  push(ev);
  // Escape and the platform's back key both arrive as back, hence two entries in the log.
  ev.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  ev.key.keysym.sym = SDLK_AC_BACK;
  push(ev);
  ev.key.keysym.scancode = SDL_SCANCODE_VOLUMEUP;
  ev.key.keysym.sym = SDLK_VOLUMEUP;
  push(ev);
  ev.key.keysym.scancode = SDL_SCANCODE_SPACE;
  ev.key.keysym.sym = SDLK_SPACE;
  push(ev);
  ev.key.repeat = 1;  // held-key repeat: not delivered
  push(ev);
  ev = {};
  ev.type = SDL_WINDOWEVENT;
  // Losing focus and being minimised together yield a single suspend, and the restore a single
  // resume.
  for (auto kind : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}) {
    ev.window.event = static_cast<Uint8>(kind);
    push(ev);
  }

  EXPECT_TRUE(touches.empty());  // queued until the frame's input phase
  w.rt->step();
  ASSERT_GE(touches.size(), 2u);
  EXPECT_EQ(touches[0].phase, "began");
  EXPECT_EQ(touches[0].id, 0);
  EXPECT_FLOAT_EQ(touches[0].x, 200);
  EXPECT_FLOAT_EQ(touches[0].y, 100);
  EXPECT_EQ(touches[1].phase, "began");
  EXPECT_EQ(touches[1].id, 1);
  EXPECT_FLOAT_EQ(touches[1].x, 320);  // half of the 640-unit-wide visible area
  EXPECT_FLOAT_EQ(touches[1].y, 120);
  // The minimise cancels both touches before the suspend is announced.
  ASSERT_EQ(touches.size(), 4u);
  EXPECT_EQ(touches[2].phase, "cancelled");
  EXPECT_EQ(touches[3].phase, "cancelled");
  EXPECT_EQ(w.log, (Log{"back:down", "back:down", "volumeUp:down", "space:down", "applicationSuspend",
                        "applicationResume"}));
}

}  // namespace
