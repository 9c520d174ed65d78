// The back-key stack: the top handler runs and is then removed, an empty stack quits, every key is
// swallowed for 500 ms after a press, and the scenes' lock shares that one flag.
#include "common/comp_backbutton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/fixtures/app_fixture.h"
#include "engine/input/input.h"
#include "globals.h"

namespace {

class BackKey : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    startRuntime(320, 240);
    // An older listener hears only what the back-key service leaves to the platform.
    rt->service<engine::Input>().addKeyListener([this](const engine::KeyEvent& e) {
      reached.push_back(e.keyName + ":" + e.phase);
      return false;
    });
    G().backbutton = std::make_shared<common::comp_backbutton>();
    bb = G().backbutton;
    bb->initlistener();
  }
  void press() {
    input().key("back");
    rt->step();
  }
  engine::Input& input() { return rt->service<engine::Input>(); }

  std::shared_ptr<common::comp_backbutton> bb;
  std::vector<std::string> calls, reached;
};

TEST_F(BackKey, TopHandlerFirstThenTheNextThenQuit) {
  bb->push([this] { calls.push_back("A"); });
  bb->push([this] { calls.push_back("B"); });
  press();
  EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
  EXPECT_EQ(bb->size(), 1u);
  rt->advance(500);
  press();
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
  EXPECT_FALSE(rt->quitRequested());
  rt->advance(500);
  press();
  EXPECT_TRUE(rt->quitRequested());
  EXPECT_TRUE(reached.empty()) << "the back key is always handled";
}

TEST_F(BackKey, AHandlerThatPushesItselfStaysForGood) {
  std::function<void()> ignore = [this, &ignore] {
    calls.push_back("ignore");
    bb->push(ignore);
  };
  bb->push(ignore);
  for (int i = 0; i < 3; ++i) {
    press();
    rt->advance(600);
  }
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_EQ(bb->size(), 1u);
  EXPECT_FALSE(rt->quitRequested());
}

TEST_F(BackKey, APressWithin500msIsSwallowedAndEveryKeyWithIt) {
  bb->push([this] { calls.push_back("A"); });
  bb->push([this] { calls.push_back("B"); });
  press();
  rt->advance(300);
  press();
  input().key("volumeUp");
  EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
  EXPECT_TRUE(reached.empty());
  rt->advance(250);
  input().key("volumeUp");
  EXPECT_EQ(reached, (std::vector<std::string>{"volumeUp:down", "volumeUp:up"}));
  press();
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
}

TEST_F(BackKey, TheScenesLockSharesTheSwallowFlag) {
  bb->push([this] { calls.push_back("A"); });
  bb->lock();
  press();
  input().key("volumeDown");
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(reached.empty()) << "while locked even the volume keys do nothing";
  bb->unlock();
  press();
  EXPECT_EQ(calls.size(), 1u);
  rt->advance(600);

  // A scene's unlock ends the 500 ms swallow early; the 500 ms timer clears a scene's lock.
  bb->push([this] { calls.push_back("B"); });
  bb->push([this] { calls.push_back("C"); });
  press();
  bb->unlock();
  press();
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "C", "B"}));
  bb->lock();
  rt->advance(600);
  EXPECT_FALSE(bb->isLocked());
}

TEST_F(BackKey, SimulateBackAndResetNeverQuit) {
  bb->simulate_back();
  EXPECT_FALSE(rt->quitRequested());
  bb->push([this] { calls.push_back("A"); });
  bb->push([this] { calls.push_back("B"); });
  bb->simulate_back();
  bb->simulate_back();
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
  EXPECT_FALSE(bb->isLocked());
  bb->push([this] { calls.push_back("C"); });
  bb->reset();
  bb->pop();  // nothing on an empty stack
  EXPECT_EQ(bb->size(), 0u);
  // A release before any press is left to the platform.
  input().keyUp("back");
  EXPECT_EQ(reached, std::vector<std::string>{"back:up"});
}

}  // namespace
