// The sound service on the audio probe: one-shot channels rotate 8..32, the praise sequence runs
// on channel 7, keys rebind without cutting what plays, single plays refuse their own repeat, the
// music rule, the engine loop on channel 3, and the disabled state.
#include "common/comp_sound-control.h"

#include <gtest/gtest.h>

#include <string>

#include "app/fixtures/app_fixture.h"
#include "engine/audio/audio.h"
#include "globals.h"

namespace {

using Kind = engine::AudioEvent::Kind;

// The size test comes first because sizes are unsigned: a tail longer than s would wrap the
// subtraction. Such a tail gives false.
bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Builds the sound service by hand on a bare runtime and reads back what it did through the audio
// probe, so the tests check recorded events and never need to hear anything.
class SoundService : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    writeRes("fx/short.mp3", apptest::wav(100));
    // The lengths in milliseconds carry the timing of the tests: a 300 ms cheer is still running
    // at 250 and over at 350. Changing one means changing the advances below.
    writeRes("fx/cheer.mp3", apptest::wav(300));
    writeRes("fx/aplause.mp3", apptest::wav(200));
    writeRes("fx/music.mp3", apptest::wav(1000));
    writeRes("fx/other-music.mp3", apptest::wav(1000));
    startRuntime(320, 240);
    G().sound_controls = std::make_shared<common::comp_sound_control>();
    sc = G().sound_controls;
    sc->construct();
    // The music files get no key here, since play_music takes a path where the effect calls take a
    // key.
    sc->prepare_effect({{"short", "fx/short.mp3"}, {"cheer", "fx/cheer.mp3"}, {"aplause", "fx/aplause.mp3"}});
  }
  engine::Audio& audio() { return rt->service<engine::Audio>(); }
  engine::AudioProbe& probe() { return audio().probe(); }
  // Cuts each recorded path down to its file name, in the order played, so expectations don't
  // depend on where the resource folder lies.
  std::vector<std::string> playedOn(int channel) {
    std::vector<std::string> out;
    for (const auto& e : probe().playsOn(channel)) out.push_back(std::filesystem::path(e.path).filename().string());
    return out;
  }

  std::shared_ptr<common::comp_sound_control> sc;
};

TEST_F(SoundService, OneShotsRotateOverChannels8To32) {
  // Even calls use the unbound key and odd ones "short", so 13 of 26 sound. Call 0 takes channel 8
  // silently, call 1 plays on 9, call 24 reaches 32 and call 25 plays on 8.
  for (int i = 0; i < 26; ++i) sc->play_effect(i % 2 ? "short" : "nothing-bound");
  // Unbound keys play nothing but still use up their channel.
  const auto plays = probe().plays();
  ASSERT_EQ(plays.size(), 13u);
  EXPECT_EQ(plays.front().channel, 9);
  EXPECT_EQ(plays.back().channel, 8);  // the 26th call wraps round to 8
  EXPECT_FLOAT_EQ(plays.front().volume, 0.9f);
  EXPECT_EQ(sc->nextOneShotChannel(), 9);
}

TEST_F(SoundService, SequencePlaysBothOnChannel7AndANewOneCutsTheOld) {
  sc->play_effectseq({"cheer", "aplause"});
  rt->advance(250);
  EXPECT_EQ(playedOn(7), (std::vector<std::string>{"cheer.mp3"}));
  rt->advance(100);
  EXPECT_EQ(playedOn(7), (std::vector<std::string>{"cheer.mp3", "aplause.mp3"}));
  // Lets the 200 ms applause run out, so the next part starts with channel 7 quiet.
  rt->advance(300);

  probe().clear();
  sc->play_effectseq({"cheer", "aplause"});
  rt->advance(100);
  sc->play_effectseq({"cheer", "aplause"});  // cuts the running praise
  // The second cheer is now 250 ms old, while the first would have ended at 300 ms of the 350
  // passed. Had the old sequence survived, its applause would already be in the list.
  rt->advance(250);
  EXPECT_EQ(playedOn(7), (std::vector<std::string>{"cheer.mp3", "cheer.mp3"}));
  rt->advance(100);
  EXPECT_EQ(playedOn(7), (std::vector<std::string>{"cheer.mp3", "cheer.mp3", "aplause.mp3"}));

  // With nothing under the cheer the applause still comes.
  probe().clear();
  // The unbound first key must not hold up the sequence: one step is enough for the second to
  // start, with no wait for a cheer's length.
  sc->play_effectseq({"no-cheer", "aplause"});
  rt->step();
  EXPECT_EQ(playedOn(7), (std::vector<std::string>{"aplause.mp3"}));
}

TEST_F(SoundService, RebindingAPlayingKeyLetsItFinishAndAMissingFileBindsNothing) {
  sc->play_effect("cheer");
  const int ch = probe().plays().back().channel;
  sc->prepare_effect({{"cheer", "fx/short.mp3"}});
  // Outlasts the 300 ms recording that was playing when the key changed. One End and no Stop
  // together show that it finished by itself.
  rt->advance(350);
  const auto ends = probe().ofKind(Kind::End);
  ASSERT_EQ(ends.size(), 1u) << "the old cheer plays to its end";
  EXPECT_EQ(ends[0].channel, ch);
  EXPECT_TRUE(probe().ofKind(Kind::Stop).empty());
  sc->play_effect("cheer");
  EXPECT_TRUE(endsWith(probe().plays().back().path, "fx/short.mp3"));

  // The key was bound to the short file until now. A failed binding also drops that earlier one,
  // so the key falls silent and doesn't keep its old sound.
  sc->prepare_effect({{"cheer", "fx/not-there.mp3"}});
  EXPECT_FALSE(sc->isBound("cheer"));
  const size_t before = probe().plays().size();
  sc->play_effect("cheer");
  EXPECT_EQ(probe().plays().size(), before);

  // Not among the resources: the same path in the temporary area (a downloaded pack).
  apptest::writeFile(temp / "German/cheer/super.mp3", apptest::wav(100));
  sc->prepare_effect({{"cheer", "German/cheer/super.mp3"}});
  ASSERT_TRUE(sc->isBound("cheer"));
  sc->play_effect("cheer");
  EXPECT_TRUE(endsWith(probe().plays().back().path, "temp/German/cheer/super.mp3"));
}

TEST_F(SoundService, SinglePlaysRefuseOnlyTheirOwnRepeat) {
  sc->play_effect_single("cheer");
  sc->play_effect_single("cheer");
  EXPECT_EQ(probe().plays().size(), 1u);
  rt->advance(350);
  // The first cheer has ended, so the same key is accepted again, this time with a volume of its
  // own.
  sc->play_effect_single("cheer", 0.8f);
  ASSERT_EQ(probe().plays().size(), 2u);
  EXPECT_FLOAT_EQ(probe().plays().back().volume, 0.8f);
  rt->advance(350);

  probe().clear();
  sc->play_effect_single("cheer");
  sc->play_effect_single("short");
  // The first cheer is still sounding here, yet it plays again: the refusal looks at the latest
  // single key alone, not at everything that is playing.
  sc->play_effect_single("cheer");  // the last single key is "short" now
  EXPECT_EQ(probe().plays().size(), 3u);
}

TEST_F(SoundService, MusicRule) {
  sc->play_music("fx/music.mp3");
  ASSERT_EQ(playedOn(1), (std::vector<std::string>{"music.mp3"}));
  EXPECT_EQ(probe().plays().back().loops, -1);
  // Longer than the fade-in, which has to be finished before the volume can be compared with its
  // target of 0.3.
  rt->advance(5100);
  EXPECT_NEAR(audio().volume(1), 0.3f, 1e-4);
  sc->play_music("fx/music.mp3");
  EXPECT_EQ(playedOn(1).size(), 1u) << "the same path does nothing";

  // Stopping leaves the channel paused with its path still remembered, which is why the next call
  // with that path changes nothing.
  sc->stop_music();
  sc->play_music("fx/music.mp3");
  EXPECT_TRUE(audio().isChannelPaused(1)) << "a paused music is not resumed by naming it again";
  // Forgetting the remembered stream makes the same path count as new, so it starts a second time
  // and is no longer paused.
  sc->set_stream(std::nullopt);
  sc->play_music("fx/music.mp3");
  EXPECT_EQ(playedOn(1).size(), 2u);
  EXPECT_FALSE(audio().isChannelPaused(1));

  sc->decrease_music();
  rt->advance(600);
  EXPECT_NEAR(audio().volume(1), 0.15f, 1e-4);
  // Raising goes to a fixed 0.4, above the 0.3 the fade-in ended at, so lowering and raising don't
  // cancel out.
  sc->increase_music();
  rt->advance(600);
  EXPECT_NEAR(audio().volume(1), 0.4f, 1e-4);

  // A new path stops everything else and fades in to 0.3 again.
  sc->play_effect("cheer");
  const int effect = probe().plays().back().channel;
  sc->play_music("fx/other-music.mp3");
  // Checked with no time advanced: the effect is cut within the call, not faded out along with the
  // music's fade-in.
  EXPECT_FALSE(audio().isChannelActive(effect));
  rt->advance(5100);
  EXPECT_NEAR(audio().volume(1), 0.3f, 1e-4);
}

TEST_F(SoundService, EngineLoopOnChannel3TakesPitchAndVolume) {
  auto loop = sc->play_effect_loop("short");
  ASSERT_TRUE(loop);
  EXPECT_EQ(loop->channel, 3);
  EXPECT_FLOAT_EQ(audio().volume(3), 0.55f);
  // The pitch is set through the returned handle and read back from the channel, which shows that
  // both reach the same source.
  loop->source.setPitch(1.5f);
  EXPECT_FLOAT_EQ(audio().source(3).pitch(), 1.5f);
  // The argument scales the loop's base volume and doesn't replace it: 0.55 * 0.5 = 0.275.
  sc->loop_volume(0.5f);
  EXPECT_FLOAT_EQ(audio().volume(3), 0.275f);
  // Ten times the length of the 100 ms clip, so a loop that ended would show.
  rt->advance(1000);
  EXPECT_TRUE(audio().isChannelActive(3)) << "loops forever";
  sc->stop_effect_loop();
  EXPECT_FALSE(audio().isChannelActive(3));
}

TEST_F(SoundService, DisabledSilencesEffectsButNotNewMusic) {
  sc->disable_sounds();
  EXPECT_EQ(G().sound, "off");
  EXPECT_EQ(pref("sound"), std::nullopt) << "no preference store in this runtime's globals";
  sc->play_effect("cheer");
  sc->play_effect_single("cheer");
  sc->play_effectseq({"cheer", "aplause"});
  EXPECT_FALSE(sc->play_effect_loop("short"));
  EXPECT_TRUE(probe().plays().empty());
  sc->play_music("fx/music.mp3");
  EXPECT_EQ(playedOn(1).size(), 1u);
  sc->enable_sounds();
  EXPECT_EQ(G().sound, "on");
  sc->play_effect("cheer");
  // The three are the music started while disabled, the same music started again by enabling, and
  // this cheer.
  EXPECT_EQ(probe().plays().size(), 3u) << "enabling restarts the remembered music too";
}

}  // namespace
