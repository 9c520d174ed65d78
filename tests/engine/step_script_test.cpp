// Step scripts: a walk through scenes by taps, keys and waits, with its failures named by line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/core/runtime.h"
#include "engine/display/group.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/script/step_script.h"
#include "support/headless.h"

using namespace engine;

namespace {

// "Scenes.a" has a 100×100 button at its top-left that goes to "Scenes.b"; "b" goes back on "back".
class SceneA : public Scene {
  void create(const Record&) override {
    auto button = view()->insert(std::make_shared<DisplayObject>());
    button->setAnchor(0, 0);
    button->setSize(100, 100);
    button->addTapListener([this](const TapEvent&) {
      // The slide takes 400 ms, so a script has to wait longer than that before it expects
      // Scenes.b; the walk below waits 500.
      manager().gotoScene("Scenes.b", Record::object(), "slideLeft", 400);
      return true;
    });
  }
};

// Listens for the key only from the end of its entrance to the start of its exit, so "back" does
// nothing while the scene is sliding in or out.
class SceneB : public Scene {
  ListenerId key_ = 0;
  void show(ScenePhase phase, const Record&) override {
    // Without this check a listener would be added in each phase, while key_ keeps only the latest
    // id, and hide() could then remove just that one.
    if (phase != ScenePhase::Did) return;
    auto& scenes = manager();
    key_ = Runtime::current()->service<Input>().addKeyListener([&scenes](const KeyEvent& e) {
      // Only the press counts. A release, or another key, is left for other listeners.
      if (e.keyName != "back" || e.phase != "down") return false;
      scenes.gotoScene("Scenes.a");
      return true;
    });
  }
  void hide(ScenePhase phase) override {
    if (phase == ScenePhase::Will) Runtime::current()->service<Input>().removeKeyListener(key_);
  }
};

// Starts each test in Scenes.a with both scenes registered. No graphics are needed, since taps and
// keys work without drawing.
class StepScript : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& scenes = rt.service<SceneManager>();
    scenes.registerScene<SceneA>("Scenes.a");
    scenes.registerScene<SceneB>("Scenes.b");
    scenes.gotoScene("Scenes.a");
    // The first scene change gets a frame of its own before a script starts.
    rt.step();
  }
  Runtime rt{RuntimeOptions{.graphics = false}};
};

}  // namespace

TEST_F(StepScript, WalksThroughScenes) {
  // The tap at (50, 50) falls inside the 100×100 button. The last argument is the folder for
  // "shot" steps, and this script has none.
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

// Each expect-scene follows its goto with no wait between them, so the change must be complete
// when the goto step ends.
TEST_F(StepScript, GotoChangesToARegisteredSceneAtOnce) {
  const auto r = runStepScript(rt,
                               "goto Scenes.b\n"
                               "expect-scene Scenes.b\n"
                               "goto Scenes.b   # already there: nothing changes\n"
                               "expect-scene Scenes.b\n"
                               "goto Scenes.a\n"
                               "expect-scene Scenes.a\n",
                               "unused");
  EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.error;
  // An unknown name fails the step, is named in the error and leaves the current scene as it was.
  const auto refused = runStepScript(rt, "goto Scenes.c\n", "unused");
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("Scenes.c"), std::string::npos) << refused.error;
  EXPECT_EQ(rt.service<SceneManager>().currentSceneName(), "Scenes.a");
}

// Lines count from 1, and the walk stops at the first failing one. Numbers must be finite and in
// range: 86400001 is one more than the milliseconds in a day. Finger ids must be whole, and -1 and
// 100 are both out of range.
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
      {"wait 1e30\n", 1},
      {"wait inf\n", 1},
      {"wait nan\n", 1},
      {"wait 86400001\n", 1},
      {"tap 1e7 0\n", 1},
      {"drag 0 0 10 10 -1\n", 1},
      {"drag 0 0 10 10 1e20\n", 1},
      {"wait 1\nexpect-quit\n", 2},
      {"expect-quit now\n", 1},
      {"wait 1\ngoto Scenes.nowhere\n", 2},
      {"goto\n", 1},
      {"goto Scenes.a Scenes.b\n", 1},
      {"down 1 10\n", 1},
      {"wait 1\ndown -1 10 10\n", 2},
      {"move 1.5 10 10\n", 1},
      {"up 100 10 10\n", 1},
      {"down 1 10 1e7\n", 1},
      {"up x 10 10\n", 1},
  };
  // The cases share one runtime. That works because none of them gets as far as changing the
  // scene, so Scenes.a stays current and the first case fails on its second line.
  for (const auto& c : cases) {
    const auto r = runStepScript(rt, c.script, "unused");
    EXPECT_FALSE(r.ok) << c.script;
    EXPECT_EQ(r.line, c.line) << c.script;
    EXPECT_FALSE(r.error.empty());
  }
}

TEST(StepScriptFingers, SeveralFingersGoDownMoveAndLiftEachByItsId) {
  Runtime rt{RuntimeOptions{.graphics = false}};
  auto& input = rt.service<Input>();
  // Two fingers are down at the same time in this script, so multitouch has to be on before it
  // runs.
  input.setMultitouch(true);
  std::vector<std::string> log;
  auto pad = rt.stage().insert(std::make_shared<DisplayObject>());
  pad->setAnchor(0, 0);
  pad->setSize(200, 200);
  pad->addTouchListener([&](const TouchEvent& e) {
    log.push_back(e.phase + "#" + std::to_string(e.id) + "@" + std::to_string(int(e.x)) + "," + std::to_string(int(e.y)));
    return true;
  });
  // Counted from here, so that frames run earlier don't matter.
  const auto frame = rt.frameCount();
  const auto r = runStepScript(rt,
                               "down 1 10 20\n"
                               "down 2 100 120\n"
                               "move 2 150 120\n"
                               "up 1 10 20\n"
                               "move 1 50 50   # lifted: nothing\n"
                               "up 2 150 130\n",
                               "unused");
  EXPECT_TRUE(r.ok) << "line " << r.line << ": " << r.error;
  // Six steps give five events, because moving finger 1 after its lift reports nothing. That step
  // still takes its frame, as the count below shows. The last event has y 130, not the 120 of the
  // move before it: an "up" brings its own position.
  EXPECT_EQ(log, (std::vector<std::string>{"began#1@10,20", "began#2@100,120", "moved#2@150,120", "ended#1@10,20",
                                           "ended#2@150,130"}));
  EXPECT_EQ(rt.frameCount() - frame, 6u) << "each step is followed by a frame";
  EXPECT_TRUE(input.activeTouches().empty());
}

TEST(StepScriptQuit, AnAppThatQuitsWithStepsLeftFailsAtTheFirstStepItDidNotReach) {
  struct Case {
    const char* script;
    bool ok;
    int line;
  } cases[] = {
      {"wait 10\nkey q\n", true, 0},                         // quits at the last step
      {"key q\nexpect-quit\n# the end\n", true, 0},         // says that it ends by quitting
      {"key q\n\nwait 500   # never reached\n", false, 3},  // steps remain
      {"key q\nexpect-quit\ntap 1 1\n", false, 3},
  };
  for (const auto& c : cases) {
    // A new runtime for each case, so that one case's quit can't end the next.
    Runtime rt{RuntimeOptions{.graphics = false}};
    rt.service<Input>().addKeyListener([&rt](const KeyEvent& e) {
      if (e.keyName == "q" && e.phase == "down") rt.quit();
      return false;
    });
    const auto r = runStepScript(rt, c.script, "unused");
    EXPECT_EQ(r.ok, c.ok) << c.script << r.error;
    EXPECT_EQ(r.line, c.line) << c.script;
    if (!c.ok) {
      EXPECT_NE(r.error.find("the app quit before this step: "), std::string::npos) << r.error;
    }
  }
}

TEST(StepScriptFile, OnlyARegularFileOfAtMostOneMebibyteWithAStepIsRead) {
  namespace fs = std::filesystem;
  const fs::path dir = testsupport::freshDir("scripts");
  // The stream is a temporary that closes at the end of its statement, so the file is complete
  // when its path is returned. Returning the path lets the table below create its files in place.
  auto write = [&](const char* name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
  };
  const fs::path fifo = dir / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto good = readStepScript(write("walk.txt", "# a walk\nwait 10\n"));
  EXPECT_TRUE(good.error.empty()) << good.error;
  EXPECT_EQ(good.text, "# a walk\nwait 10\n");
  // The text after the '#' characters is 8 bytes long, newlines included, so this file is exactly
  // at the limit and must be accepted. The "long.txt" case leaves out the subtraction and is 8
  // bytes over.
  EXPECT_TRUE(readStepScript(write("full.txt", std::string(kMaxStepScriptBytes - 8, '#') + "\nwait 1\n")).error.empty());

  struct Case {
    fs::path path;
    const char* reason;
  } cases[] = {
      {dir, "folder"},
      {"/dev/zero", "not a regular file"},  // an endless device
      {fifo, "not a regular file"},         // a pipe with no writer: refused, not waited on
      {write("long.txt", std::string(kMaxStepScriptBytes, '#') + "\nwait 1\n"), "longer than 1 MiB"},
      {write("empty.txt", ""), "no step"},
      {write("comments.txt", "# only\n\n   # comments\n"), "no step"},
      {dir / "missing.txt", "No such file"},
  };
  for (const auto& c : cases) {
    const auto r = readStepScript(c.path);
    // A refused file gives no text at all, not even the part that would have fitted.
    EXPECT_TRUE(r.text.empty()) << c.path;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.path << ": " << r.error;
    EXPECT_NE(r.error.find(c.path.string()), std::string::npos) << "the error names the file: " << r.error;
  }
}

TEST(StepScriptShot, AShotThatCannotBeWrittenFailsTheWalkWithItsReason) {
  namespace fs = std::filesystem;
  // Headless rather than without graphics, because a shot needs a rendered picture to save.
  Runtime rt{RuntimeOptions{.headless = true, .width = 64, .height = 64}};
  const fs::path dir = testsupport::freshDir("shots");
  std::ofstream(dir / "plain-file") << "x";
  const auto r = runStepScript(rt, "wait 10\nshot home\n", dir / "plain-file");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.line, 2);
  EXPECT_NE(r.error.find("Not a directory"), std::string::npos) << r.error;
  // The same runtime can go on after a failed walk. The folder "out" does not exist yet, so the
  // shot has to make it, and the step's name "home" becomes home.png.
  const auto written = runStepScript(rt, "shot home\n", dir / "out");
  EXPECT_TRUE(written.ok) << written.error;
  EXPECT_TRUE(fs::exists(dir / "out/home.png"));
}
