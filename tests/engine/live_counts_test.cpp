// The live counts report: each figure follows what is made and what ends, reading it makes nothing,
// and the app's sources follow the engine's figures.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/live_counts.h"
#include "engine/display/font_library.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/timers.h"
#include "engine/tween/tween.h"
#include "support/headless.h"

using namespace engine;

namespace {

using LiveCountsTest = testsupport::HeadlessTest;

// A second of silence as a 16-bit mono WAV file.
std::string silentWav(const std::filesystem::path& dir) {
  const auto path = dir / "silence.wav";
  // One second at 8000 samples of two bytes gives 16000 data bytes, so the RIFF size written below
  // is 36 + 16000 = 16036.
  const uint32_t rate = 8000, samples = rate, dataBytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  // Both helpers write the integer's bytes as they lie in memory. WAV fields are little-endian, so
  // the header comes out right on a little-endian machine.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4), u32(36 + dataBytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(rate),
      u32(rate * 2), u16(2), u16(16), out.write("data", 4), u32(dataBytes);
  const std::vector<char> zeros(dataBytes, 0);
  out.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
  return path.string();
}

// The lookups with findService return null for a service nobody has asked for, which shows that
// the report looks services up without creating them. A figure whose service is absent is still
// listed, with the value 0.
TEST_F(LiveCountsTest, ReadingTheReportMakesNoServiceAndListsTheEngineFiguresInOrder) {
  const LiveCounts c = liveCounts(*rt);
  EXPECT_EQ(rt->findService<Tweens>(), nullptr);
  EXPECT_EQ(rt->findService<Audio>(), nullptr);
  EXPECT_EQ(rt->findService<PhysicsWorld>(), nullptr);
  std::vector<std::string> names;
  for (const auto& item : c.items()) names.push_back(item.name);
  // The order is part of what is checked: a figure added, renamed or moved in the engine's report
  // needs the same change here.
  const std::vector<std::string> want{"tweens",         "timers",        "keyListeners",    "systemListeners",
                                      "touchListeners", "frameHooks",     "eventSinks",    "activityProbes",  "services",        "displayObjects",
                                      "bodies",         "joints",        "textures",        "textureBytes",
                                      "playingChannels", "downloads",    "extractions",     "framesStepped",
                                      "framesDrawn"};
  EXPECT_EQ(names, want);
  // A second report gives the same count of services, so taking the first one added none.
  EXPECT_EQ(liveCounts(*rt)["services"], c["services"]);
  EXPECT_EQ(c["tweens"], 0u);
  // An unknown name reads as 0, just like a real figure that is 0. The list of names above is what
  // proves that a figure exists.
  EXPECT_EQ(c["no such figure"], 0u);
  EXPECT_NE(c.text().find("displayObjects="), std::string::npos);
}

// Each case makes something, checks the figure it moves, and ends it again; the whole report is
// then as before, so nothing else was counted twice or left behind.
TEST_F(LiveCountsTest, EachFigureFollowsWhatIsMadeAndReturnsWhenItEnds) {
  const auto wav = silentWav(testsupport::freshDir("live_counts"));
  // Services used once before the baseline: their own hooks and probes belong to it.
  rt->service<Tweens>();
  rt->service<Timers>();
  rt->service<Input>();
  rt->service<PhysicsWorld>().start();
  rt->service<Audio>();
  rt->service<FontLibrary>();
  rt->step();

  struct Case {
    const char* name;
    std::vector<std::pair<const char*, uint64_t>> moved;  // figure, by how much
    // The maker runs first and its locals are gone when the undo runs, so each undo copies the
    // handles it needs. What it takes by reference has to belong to the test or the fixture.
    std::function<std::function<void()>()> make;        // returns the undo
  };
  const std::vector<Case> cases{
      {"a tween and a timed wait", {{"tweens", 2}},
       [&] {
         // The tween needs a target, so a rectangle is put on the stage as well. It moves
         // displayObjects by one, which this case does not list, and the undo removes it so that
         // the closing comparison holds.
         auto o = stage().insert(Rect::create(4, 4));
         auto t = rt->service<Tweens>().to(o, {{"x", 50}}, {.time = 1000});
         auto w = rt->service<Tweens>().wait(1000, [] {});
         return std::function<void()>([&, o, t, w] {
           rt->service<Tweens>().cancel(t);
           rt->service<Tweens>().cancel(w);
           o->removeSelf();
         });
       }},
      {"a timer", {{"timers", 1}},
       [&] {
         auto h = rt->service<Timers>().performWithDelay(5000, [] {});
         return std::function<void()>([&, h] { rt->service<Timers>().cancel(h); });
       }},
      {"key, system and world touch listeners", {{"keyListeners", 1}, {"systemListeners", 2}, {"touchListeners", 1}},
       [&] {
         auto& input = rt->service<Input>();
         auto k = input.addKeyListener([](const KeyEvent&) { return false; });
         auto s1 = input.addSystemListener([](const SystemEvent&) {});
         auto s2 = input.addSystemListener([](const SystemEvent&) {});
         auto t = input.addTouchListener([](const TouchEvent&) {});
         return std::function<void()>([&, k, s1, s2, t] {
           rt->service<Input>().removeKeyListener(k);
           rt->service<Input>().removeSystemListener(s1);
           rt->service<Input>().removeSystemListener(s2);
           rt->service<Input>().removeTouchListener(t);
         });
       }},
      {"a frame hook, a sink and a probe", {{"frameHooks", 1}, {"eventSinks", 1}, {"activityProbes", 1}},
       [&] {
         auto h = rt->addEnterFrameListener([](double) {});
         auto s = rt->addEventSink([](const SDL_Event&) {});
         auto p = rt->addActivityProbe([] { return 1e300; });
         return std::function<void()>([&, h, s, p] {
           rt->removeFrameHook(h);
           rt->removeEventSink(s);
           rt->removeActivityProbe(p);
         });
       }},
      {"display objects in a tree and out of one", {{"displayObjects", 3}},
       [&] {
         auto g = stage().insert(Group::create());
         g->insert(Rect::create(2, 2));
         // The object is in no tree, so dropping its last pointer is what ends it. A copy captured
         // by the undo would be const and could not be reset; the shared holder can be reset
         // through. With the group and its child it makes three display objects.
         auto loose = std::make_shared<DisplayObjectPtr>(Rect::create(2, 2));
         return std::function<void()>([g, loose] {
           g->removeSelf();
           loose->reset();
         });
       }},
      {"bodies and a joint", {{"bodies", 2}, {"joints", 1}, {"displayObjects", 2}},
       [&] {
         auto& w = rt->service<PhysicsWorld>();
         auto a = stage().insert(Rect::create(20, 20));
         auto b = stage().insert(Rect::create(20, 20));
         // The centres are 30 apart and the boxes 20 wide, which leaves a gap of 10, so the bodies
         // do not touch. The joint's anchor at x = 115 is midway between 100 and 130.
         a->setPosition(100, 100), b->setPosition(130, 100);
         Body ba = w.addBody(a, {.fixtures = {FixtureDef::rectangle(20, 20)}});
         Body bb = w.addBody(b, {.fixtures = {FixtureDef::rectangle(20, 20)}});
         w.addPivotJoint(ba, bb, {.anchor = {115, 100}});
         rt->step();  // made after the step
         return std::function<void()>([&, a, b] {
           // Taking the objects off the stage is all the undo does to end the bodies and their
           // joint; the step after it lets the world catch up before the figures are compared.
           a->removeSelf();
           b->removeSelf();
           rt->step();
         });
       }},
      {"a text's texture", {{"textures", 1}, {"displayObjects", 1}},
       [&] {
         auto t = stage().insert(Text::create("Count", "Roboto-Bold.ttf", 20));
         // The texture figure is read after a frame has run, so that the text has been drawn and
         // has its texture.
         rt->step();
         return std::function<void()>([&, t] {
           t->removeSelf();
           rt->step();
         });
       }},
      {"a playing channel", {{"playingChannels", 1}},
       [&] {
         auto& audio = rt->service<Audio>();
         // Looped without end, so the one-second sound cannot run out before the figure is read.
         // The sound stays loaded after the undo, which stops just the channel.
         const int channel = audio.play(audio.loadSound(wav), {.loops = -1});
         EXPECT_GT(channel, 0);
         return std::function<void()>([&, channel] { rt->service<Audio>().stop(channel); });
       }},
  };

  // Copies a report without the two frame figures. Several cases step the runtime while making or
  // undoing, so these figures grow and would spoil an exact comparison.
  auto withoutFrames = [](LiveCounts c) {
    LiveCounts out;
    for (const auto& item : c.items())
      if (item.name != "framesStepped" && item.name != "framesDrawn") out.add(item.name, item.value);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The baseline is taken anew for each case, so a case is measured against the state the one
    // before it left behind.
    const LiveCounts before = liveCounts(*rt);
    auto undo = c.make();
    const LiveCounts during = liveCounts(*rt);
    for (const auto& [name, by] : c.moved) EXPECT_EQ(during[name], before[name] + by) << name;
    // The byte count depends on the size of the drawn text, so growth is checked here and not an
    // exact amount.
    if (c.moved.front().first == std::string("textures"))
      EXPECT_GT(during["textureBytes"], before["textureBytes"]);
    undo();
    // The undo still owns pointers to display objects after it has run. Removed objects stay
    // alive, and counted, until these are dropped, so the comparison must come after this line.
    undo = nullptr;  // drops what the undo held
    EXPECT_EQ(withoutFrames(liveCounts(*rt)), withoutFrames(before)) << liveCounts(*rt).text();
  }
}

TEST_F(LiveCountsTest, FramesSteppedCountSuspendedFramesAndFramesDrawnOnlyRedraws) {
  // Draws whatever the fixture left to be drawn, so that the first step after the baseline has
  // nothing to redraw.
  rt->step();
  const LiveCounts start = liveCounts(*rt);
  rt->step();  // nothing changed: not drawn
  auto r = stage().insert(Rect::create(4, 4));
  rt->step();  // drawn
  rt->setSuspended(true);
  rt->step();
  rt->setSuspended(false);
  const LiveCounts end = liveCounts(*rt);
  // The three steps are the unchanged frame, the one that shows the new rectangle and the
  // suspended one. Just the middle one draws, hence 3 stepped and 1 drawn.
  EXPECT_EQ(end["framesStepped"], start["framesStepped"] + 3);
  EXPECT_EQ(end["framesDrawn"], start["framesDrawn"] + 1);
}

TEST_F(LiveCountsTest, TheAppsSourcesFollowTheEngineFiguresUntilRemoved) {
  auto& sources = rt->service<LiveCountSources>();
  // Captured by reference in the source below, so a later change to it shows in the next report.
  // It has to outlive every report taken while that source is registered.
  uint64_t waits = 2;
  const HookId first = sources.add([&](LiveCounts& c) { c.add("timedWaits", waits); });
  sources.add([](LiveCounts& c) { c.add("soundKeys", 33); });
  LiveCounts c = liveCounts(*rt);
  // Stops the test on a short list, since size() - 2 is unsigned and would wrap round to a huge
  // index.
  ASSERT_GE(c.items().size(), 2u);
  // The app's figures come after the engine's, in the order their sources were added: "timedWaits"
  // last but one, "soundKeys" last.
  EXPECT_EQ(c.items()[c.items().size() - 2], (LiveCount{"timedWaits", 2}));
  EXPECT_EQ(c.items().back(), (LiveCount{"soundKeys", 33}));
  waits = 0;
  EXPECT_EQ(liveCounts(*rt)["timedWaits"], 0u) << "read anew on every report";
  sources.remove(first);
  c = liveCounts(*rt);
  EXPECT_EQ(c.items().back().name, "soundKeys");
  EXPECT_EQ(c["timedWaits"], 0u);
}

TEST_F(LiveCountsTest, TheSceneManagerListsItsRegisteredNames) {
  auto& scenes = rt->service<SceneManager>();
  EXPECT_TRUE(scenes.registeredNames().empty());
  scenes.registerScene<Scene>("Scenes.b");
  scenes.registerScene<Scene>("Scenes.a");
  scenes.registerScene<Scene>("Scenes.b");  // registered again: listed once
  // The names come back sorted, not in the order of registration: "Scenes.b" was registered first
  // and is listed second.
  EXPECT_EQ(scenes.registeredNames(), (std::vector<std::string>{"Scenes.a", "Scenes.b"}));
}

}  // namespace
