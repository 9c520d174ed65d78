// Step scripts: a walk through scenes by taps, keys and waits, with its failures named by line.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/display/group.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/step_script.h"

using namespace engine;

namespace {

// "Scenes.a" has a 100×100 button at its top-left that goes to "Scenes.b"; "b" goes back on "back".
class SceneA : public Scene {
  void create(const Record&) override {
    auto button = view()->insert(std::make_shared<DisplayObject>());
    button->setAnchor(0, 0);
    button->setSize(100, 100);
    button->addTapListener([this](const TapEvent&) {
      manager().gotoScene("Scenes.b", Record::object(), "slideLeft", 400);
      return true;
    });
  }
};

class SceneB : public Scene {
  ListenerId key_ = 0;
  void show(ScenePhase phase, const Record&) override {
    if (phase != ScenePhase::Did) return;
    auto& scenes = manager();
    key_ = Runtime::current()->service<Input>().addKeyListener([&scenes](const KeyEvent& e) {
      if (e.keyName != "back" || e.phase != "down") return false;
      scenes.gotoScene("Scenes.a");
      return true;
    });
  }
  void hide(ScenePhase phase) override {
    if (phase == ScenePhase::Will) Runtime::current()->service<Input>().removeKeyListener(key_);
  }
};

class StepScript : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& scenes = rt.service<SceneManager>();
    scenes.registerScene<SceneA>("Scenes.a");
    scenes.registerScene<SceneB>("Scenes.b");
    scenes.gotoScene("Scenes.a");
    rt.step();
  }
  Runtime rt{RuntimeOptions{.graphics = false}};
};

}  // namespace

TEST_F(StepScript, WalksThroughScenes) {
  const auto r = runStepScript(rt,
                               "expect-scene Scenes.a\n"
                               "tap 50 50   # the button\n"
                               "\n"
                               "wait 500\n"
                               "expect-scene Scenes.b\n"
                               "key back\n"
                               "wait 20\n"
                               "expect-scene Scenes.a\n",
                               "unused");
  EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.error;
}

TEST_F(StepScript, FailuresNameTheirLine) {
  struct Case {
    const char* script;
    int line;
  } cases[] = {
      {"wait 10\nexpect-scene Scenes.b\nwait 10\n", 2},
      {"tap 10\n", 1},
      {"wait -5\n", 1},
      {"wait 1\nfly away\n", 2},
      {"shot ../outside\n", 1},
      {"drag 0 0 10 10 abc\n", 1},
  };
  for (const auto& c : cases) {
    const auto r = runStepScript(rt, c.script, "unused");
    EXPECT_FALSE(r.ok) << c.script;
    EXPECT_EQ(r.line, c.line) << c.script;
    EXPECT_FALSE(r.error.empty());
  }
}
