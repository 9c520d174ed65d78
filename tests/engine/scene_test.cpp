/*
 * Drives a SceneManager on a headless runtime and checks when scenes are created, shown, hidden
 * and destroyed, and where their views are meanwhile. The scenes are probes that append lines to a
 * log owned by the fixture, so a single comparison checks phases, order, parameters and the frame
 * in which each happened. Requests to the manager are queued and applied by a later frame, so the
 * tests ask first and then step or advance the runtime. Phase lines start with the runtime's time
 * rounded to milliseconds: successive frames read 17, 33, 50, 67, 83.
 */
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace {

using engine::DisplayObject;
using engine::Record;
using engine::Scene;
using engine::ScenePhase;
using Log = std::vector<std::string>;

// A scene that writes "<ms> <name> <phase> [params]" for every phase it goes through.
class Probe : public Scene {
 public:
  Probe(engine::Runtime& rt, Log& log, std::function<void(Probe&)> build) : rt_(rt), log_(log), build_(std::move(build)) {}

  // A w × h box at (x, y) in the view that logs its taps as "<scene> tap".
  std::shared_ptr<DisplayObject> button(float x, float y, float w, float h, std::function<void()> onTap = {}) {
    // A bare display object with a size is enough to be tapped; the 0, 0 anchor makes x and y its
    // top-left corner.
    auto b = std::make_shared<DisplayObject>();
    b->setAnchor(0, 0);
    b->setPosition(x, y);
    b->setSize(w, h);
    b->addTapListener([this, onTap](const engine::TapEvent&) {
      // Logged before onTap runs, so the tap comes ahead of anything the callback causes. Unlike
      // the phase lines it carries no time.
      log_.push_back(sceneName() + " tap");
      if (onTap) onTap();
      return true;
    });
    return view()->insert(b);
  }
  std::function<void()> onDidShow;  // set from build

 protected:
  void create(const Record& p) override {
    note("create", p);
    // Runs once per creation, not per showing, so a cached scene keeps the buttons it was built
    // with and does not get them twice.
    if (build_) build_(*this);
  }
  void show(ScenePhase ph, const Record& p) override {
    note(std::string("show ") + engine::phaseName(ph), p);
    // Called after the phase is logged; a scene change asked for here comes from inside a phase
    // that the manager is still applying.
    if (ph == ScenePhase::Did && onDidShow) onDidShow();
  }
  void hide(ScenePhase ph) override { note(std::string("hide ") + engine::phaseName(ph), {}); }
  void destroy() override { note("destroy", {}); }

 private:
  void note(const std::string& what, const Record& p) {
    // Rounding makes the stamps readable: frame 2 is at 33.33 ms and logs 33, frame 32 is at
    // 533.33 ms and logs 533.
    std::string line = std::to_string(std::lround(rt_.now())) + " " + sceneName() + " " + what;
    // Empty parameters add nothing, so a plain change logs just "17 A create".
    if (p.is_object() && !p.empty()) line += " " + p.dump();
    log_.push_back(line);
  }
  engine::Runtime& rt_;
  Log& log_;
  std::function<void(Probe&)> build_;
};

class SceneTest : public ::testing::Test {
 protected:
  // Must stay declared ahead of sm and input: members are initialised in order, and both
  // references are taken from this runtime.
  std::unique_ptr<engine::Runtime> rt =
      std::make_unique<engine::Runtime>(engine::RuntimeOptions{.headless = true, .graphics = false, .width = 320, .height = 240});
  engine::SceneManager& sm = rt->service<engine::SceneManager>();
  engine::Input& input = rt->service<engine::Input>();
  Log log;

  void add(const std::string& name, std::function<void(Probe&)> build = {}) {
    // Registers a factory, not a scene: nothing is created until the scene is first needed, and
    // one that was removed can be made again. build is captured by value because the argument is
    // gone by then.
    sm.registerScene(name, [this, build] { return std::make_shared<Probe>(*rt, log, build); });
  }
  void SetUp() override {
    for (const char* n : {"A", "B", "C"}) add(n);
  }
  float W() { return rt->content().visibleWidth(); }
  float H() { return rt->content().visibleHeight(); }
};

class ScenePhaseOrder : public SceneTest, public ::testing::WithParamInterface<const char*> {};

// Frame 1 (17 ms) applies the first goto, frame 2 (33 ms) starts the change; 500 ms later the
// frame at 533 ms ends it.
TEST_P(ScenePhaseOrder, WillPhasesBeforeTheEffectDidPhasesWhenItEnds) {
  sm.gotoScene("A");
  rt->step();
  sm.gotoScene("B", Record::object(), GetParam(), 500);
  // 250 ms are 15 frames, up to 267 ms, about halfway through the effect. The new scene already
  // counts as current while input is still blocked.
  rt->advance(250);
  EXPECT_TRUE(sm.transitioning());
  EXPECT_TRUE(input.blocked());
  EXPECT_EQ(sm.currentSceneName(), "B");
  // Runs well past the end; it is the 533 stamps in the log that pin the end to 33 + 500 ms.
  rt->advance(750);
  EXPECT_FALSE(sm.transitioning());
  EXPECT_FALSE(input.blocked());
  EXPECT_EQ(log, (Log{"17 A create", "17 A show will", "17 A show did", "33 B create", "33 A hide will",
                      "33 B show will", "533 A hide did", "533 B show did"}));
}

INSTANTIATE_TEST_SUITE_P(Scene, ScenePhaseOrder, ::testing::Values("slideLeft", "crossFade", "fade"));

struct EffectCase {
  const char* effect;
  // Quarter of the way through: incoming x, y (fractions of the visible width/height), alpha;
  // then the same for the outgoing view.
  float inX, inY, inA, outX, outY, outA;
};

// Found by GoogleTest through the argument's namespace; failures then show the effect's name
// instead of the raw bytes of the struct.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.effect; }

class SceneEffects : public SceneTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(SceneEffects, PlaceBothViewsAlongTheEffectAndPutThemAtRestAfter) {
  const EffectCase& c = GetParam();
  sm.gotoScene("A");
  rt->step();
  sm.gotoScene("B", Record::object(), c.effect, 400);
  rt->step();  // starts at this frame's time
  // 100 of 400 ms is the quarter point of the table. With slideLeft the new view has come from 1
  // to 0.75 of the width, and the old one has gone to -0.25.
  rt->advance(100);
  const auto a = sm.scene("A")->view(), b = sm.scene("B")->view();
  EXPECT_NEAR(b->x(), c.inX * W(), 0.01f);
  EXPECT_NEAR(b->y(), c.inY * H(), 0.01f);
  EXPECT_NEAR(b->alpha(), c.inA, 0.001f);
  EXPECT_NEAR(a->x(), c.outX * W(), 0.01f);
  EXPECT_NEAR(a->y(), c.outY * H(), 0.01f);
  EXPECT_NEAR(a->alpha(), c.outA, 0.001f);
  rt->advance(300);
  EXPECT_FALSE(sm.transitioning());
  // The old view is checked as well because its scene is cached and shown again later; left
  // shifted or transparent, it would come back that way.
  for (const auto& v : {a, b}) {
    EXPECT_EQ(v->x(), 0);
    EXPECT_EQ(v->y(), 0);
    EXPECT_EQ(v->alpha(), 1);
  }
  // The cached old scene is off the stage; the new one is the only view in the scenes layer.
  ASSERT_EQ(sm.scenesLayer()->numChildren(), 1u);
  EXPECT_EQ(sm.scenesLayer()->child(0), b);
  EXPECT_NE(a->parent(), sm.scenesLayer());
  EXPECT_FALSE(a->isRemoved());
}

// In "fade" the old view is at half alpha while the new one is still at 0, whereas "crossFade"
// changes both at once, 0.75 against 0.25. The last argument names each test after its effect.
INSTANTIATE_TEST_SUITE_P(Scene, SceneEffects,
                         ::testing::Values(EffectCase{"slideLeft", 0.75f, 0, 1, -0.25f, 0, 1},
                                           EffectCase{"slideRight", -0.75f, 0, 1, 0.25f, 0, 1},
                                           EffectCase{"slideUp", 0, 0.75f, 1, 0, -0.25f, 1},
                                           EffectCase{"slideDown", 0, -0.75f, 1, 0, 0.25f, 1},
                                           EffectCase{"crossFade", 0, 0, 0.25f, 0, 0, 0.75f},
                                           EffectCase{"fade", 0, 0, 0, 0, 0, 0.5f}),
                         [](const auto& info) { return std::string(info.param.effect); });

TEST_F(SceneTest, ParamsReachCreateAndShowAndACachedSceneIsShownWithoutCreate) {
  sm.gotoScene("A", {{"level", 3}});
  rt->step();
  sm.gotoScene("B");
  rt->step();
  sm.gotoScene("A", {{"level", 4}});
  rt->step();
  // Without an effect the will and did phases share one frame. The third change logs no create for
  // A, and the new level reaches it through show alone.
  EXPECT_EQ(log, (Log{"17 A create {\"level\":3}", "17 A show will {\"level\":3}", "17 A show did {\"level\":3}",
                      "33 B create", "33 A hide will", "33 B show will", "33 A hide did", "33 B show did",
                      "50 B hide will", "50 A show will {\"level\":4}", "50 B hide did", "50 A show did {\"level\":4}"}));
  EXPECT_EQ(sm.currentSceneName(), "A");
  EXPECT_EQ(sm.previousSceneName(), "B");
}

TEST_F(SceneTest, ChangeAskedDuringATransitionStartsWhenItEnds) {
  sm.gotoScene("A");
  rt->step();
  sm.gotoScene("B", Record::object(), "slideLeft", 500);
  rt->advance(250);
  // Asked at 267 ms, while B is still sliding in; it neither cuts the effect short nor replaces
  // it.
  sm.gotoScene("C");
  rt->advance(50);
  EXPECT_EQ(sm.currentSceneName(), "B");
  log.clear();
  rt->advance(500);
  // The first change finishes completely, did phases included, before C is created, all within the
  // frame at 533 ms.
  EXPECT_EQ(log, (Log{"533 A hide did", "533 B show did", "533 C create", "533 B hide will", "533 C show will",
                      "533 B hide did", "533 C show did"}));
}

// Scenes that send each other away at once cannot spin within one frame: a change asked from a
// phase applied in the Late pass waits for the next frame's pass.
TEST_F(SceneTest, ChangeAskedFromAScenePhaseWaitsForTheNextFrame) {
  // Capturing s by reference is fine here, as the callback is stored in s itself.
  add("ping", [](Probe& s) { s.onDidShow = [&s] { s.manager().gotoScene("pong"); }; });
  add("pong", [](Probe& s) { s.onDidShow = [&s] { s.manager().gotoScene("ping"); }; });
  sm.gotoScene("ping");
  // Three frames give exactly three changes. The last one has no create because ping is cached by
  // then.
  rt->advance(3 * engine::Runtime::kFrameMs);
  EXPECT_EQ(log, (Log{"17 ping create", "17 ping show will", "17 ping show did", "33 pong create", "33 ping hide will",
                      "33 pong show will", "33 ping hide did", "33 pong show did", "50 pong hide will",
                      "50 ping show will", "50 pong hide did", "50 ping show did"}));
}

TEST_F(SceneTest, SceneChangeAskedInATouchHandlerIsAppliedAfterItAndInputWaitsForTheTransition) {
  std::string seen;
  add("menu", [&](Probe& s) {
    s.button(0, 0, 100, 100, [&] {
      s.manager().gotoScene("game", Record::object(), "crossFade", 200);
      // Read inside the handler, right after asking, to show that the request does not change the
      // current scene under the code that made it.
      seen = s.manager().currentSceneName();
    });
  });
  add("game", [](Probe& s) { s.button(0, 0, 100, 100); });
  sm.gotoScene("menu");
  rt->step();
  log.clear();
  input.tap(50, 50);
  EXPECT_EQ(seen, "menu");
  EXPECT_EQ(sm.currentSceneName(), "menu");  // nothing happened between the tap and the next frame
  // The new scene has not even been created yet; that happens in the next frame too.
  EXPECT_EQ(sm.scene("game"), nullptr);
  rt->step();
  EXPECT_EQ(sm.currentSceneName(), "game");
  rt->advance(50);
  input.tap(50, 50);  // mid-transition: the game's button is under the finger but input is blocked
  // Reaches 283 ms, past the end of the effect at 33 + 200 = 233 ms, so the next tap gets through.
  // The log holds one "game tap", not two.
  rt->advance(200);
  input.tap(50, 50);
  EXPECT_EQ(log, (Log{"menu tap", "33 game create", "33 menu hide will", "33 game show will", "233 menu hide did",
                      "233 game show did", "game tap"}));
}

TEST_F(SceneTest, OverlaySitsAboveTheCurrentSceneWhichStaysCurrent) {
  add("pause", [](Probe& s) { s.button(200, 0, 50, 50); });
  add("board", [](Probe& s) { s.button(0, 0, 100, 100); });
  // Belongs to no scene, so it must survive the scene changes below.
  auto keeper = sm.stageLayer()->insert(std::make_shared<DisplayObject>());
  sm.gotoScene("board");
  rt->step();
  log.clear();
  sm.showOverlay("pause", {{"score", 7}}, "fade", 100, /*modal=*/true);
  // The overlay's fade starts at 33 ms and ends at 133 ms, so by 217 ms it is fully shown. No hide
  // is logged for the board, which stays current beneath it.
  rt->advance(200);
  EXPECT_EQ(sm.currentSceneName(), "board");
  EXPECT_EQ(sm.overlayName(), "pause");
  const auto overlayView = sm.overlay()->view();
  EXPECT_EQ(overlayView->parent(), sm.overlayLayer());
  // Layers bottom to top: scenes, overlay, stage layer.
  const auto root = sm.scenesLayer()->parent();
  ASSERT_EQ(root->numChildren(), 3u);
  EXPECT_EQ(root->child(0), sm.scenesLayer());
  EXPECT_EQ(root->child(1), sm.overlayLayer());
  EXPECT_EQ(root->child(2), sm.stageLayer());
  input.tap(50, 50);   // the board's button, under the modal overlay: swallowed
  input.tap(210, 10);  // the overlay's own button
  // Hidden without an effect, the overlay goes through hide will, hide did and destroy in the
  // single frame at 233 ms: it is not kept in the cache as a scene is.
  sm.hideOverlay();
  rt->step();
  EXPECT_TRUE(overlayView->isRemoved());
  EXPECT_EQ(sm.overlayName(), "");
  input.tap(50, 50);  // the board hears touches again
  sm.gotoScene("A");
  rt->step();
  EXPECT_FALSE(keeper->isRemoved());
  EXPECT_EQ(keeper->parent(), sm.stageLayer());
  EXPECT_EQ(log, (Log{"33 pause create {\"score\":7}", "33 pause show will {\"score\":7}",
                      "133 pause show did {\"score\":7}", "pause tap", "233 pause hide will", "233 pause hide did",
                      "233 pause destroy", "board tap", "250 A create", "250 board hide will", "250 A show will",
                      "250 board hide did", "250 A show did"}));
}

TEST_F(SceneTest, RemoveHiddenDestroysEveryOtherSceneAndRemovesItsView) {
  for (const char* n : {"A", "B", "C"}) {
    sm.gotoScene(n);
    rt->step();
  }
  // Taken before the removal, since scene("A") returns null afterwards and the views could no
  // longer be reached that way.
  const auto a = sm.scene("A")->view(), b = sm.scene("B")->view(), c = sm.scene("C")->view();
  log.clear();
  sm.removeHidden();
  EXPECT_TRUE(log.empty());  // queued until the frame
  rt->step();
  // Only destroy is logged: A and B went through their hide phases when they were left.
  EXPECT_EQ(log, (Log{"67 A destroy", "67 B destroy"}));
  EXPECT_TRUE(a->isRemoved());
  EXPECT_TRUE(b->isRemoved());
  EXPECT_FALSE(c->isRemoved());
  EXPECT_EQ(sm.scene("A"), nullptr);
  ASSERT_EQ(sm.scenesLayer()->numChildren(), 1u);
  EXPECT_EQ(sm.scenesLayer()->child(0), c);
  // A is made anew; the current scene is never removed, a hidden one is by name.
  log.clear();
  // The three requests are applied in order within one frame. A is current by the time its removal
  // comes up, so that is ignored; C has just been hidden, so it is destroyed after its hide did.
  sm.gotoScene("A");
  sm.removeScene("A");
  sm.removeScene("C");
  rt->step();
  EXPECT_EQ(log, (Log{"83 A create", "83 C hide will", "83 A show will", "83 C hide did", "83 A show did",
                      "83 C destroy"}));
  EXPECT_EQ(sm.currentSceneName(), "A");
  EXPECT_TRUE(c->isRemoved());
}

}  // namespace
