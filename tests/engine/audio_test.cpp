/*
 * Plays generated 440 Hz tones through the audio service and checks what is heard, when each play
 * completes and what the probe logged. Time is the runtime's own: rt->advance() moves it on, and
 * completions arrive during it, never from inside play() or stop(). With the loopback output the
 * mixed samples can be taken and measured with level() and frequency(). Taking them also empties
 * the buffer, so tests discard the old samples before the stretch they want to measure. The
 * fixture holds one Audio at a time on one runtime, and the Audio has to go before the runtime.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/headless.h"

namespace {

using engine::Audio;
using engine::AudioCompletion;
using engine::AudioEvent;
using engine::AudioOptions;
using engine::AudioOutput;
using engine::PlayOptions;
using engine::SoundHandle;

// Also the usual tolerance for times: completions arrive on a frame, so one may come up to a frame
// after the sound's exact end.
constexpr double kFrame = engine::Runtime::kFrameMs;
constexpr int kToneHz = 440;

// A sine tone written by libsndfile; false when this libsndfile cannot write the format.
bool writeTone(const std::filesystem::path& path, int format, double ms, int rate = 22050) {
  // For writing, libsndfile takes rate, channels and format from here. The rest starts at zero.
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  info.format = format;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  // Null for a format this build can't encode. The MP3 case depends on telling that apart from a
  // failed test.
  if (!f) return false;
  // 400 ms at 22050 Hz is 8820 frames.
  const auto n = static_cast<sf_count_t>(rate * ms / 1000.0);
  std::vector<float> s(static_cast<size_t>(n));
  // At half amplitude the tone has a root mean square of 0.5 / √2, about 0.35, which the level
  // checks count on.
  for (sf_count_t i = 0; i < n; ++i) s[static_cast<size_t>(i)] = 0.5f * std::sin(2 * M_PI * kToneHz * i / rate);
  // A short write counts as failure, but the file is still closed before returning. Closing also
  // completes the header, so the file can be loaded afterwards.
  const bool ok = sf_writef_float(f, s.data(), n) == n;
  sf_close(f);
  return ok;
}

// Root mean square of the left channel of interleaved stereo samples, 0..1.
double level(const std::vector<int16_t>& s, size_t fromFrame = 0, size_t toFrame = SIZE_MAX) {
  // Two samples make a frame, so this clips the open-ended default to the frames there are.
  toFrame = std::min(toFrame, s.size() / 2);
  // Nothing to measure counts as silence and avoids a division by zero.
  if (fromFrame >= toFrame) return 0;
  double sum = 0;
  // Dividing by 32768 maps the most negative sample to exactly -1.
  for (size_t f = fromFrame; f < toFrame; ++f) sum += std::pow(s[f * 2] / 32768.0, 2);
  return std::sqrt(sum / static_cast<double>(toFrame - fromFrame));
}

// Frequency of the left channel from its zero crossings.
double frequency(const std::vector<int16_t>& s, int rate) {
  int crossings = 0;
  // A sine crosses zero twice a cycle: 880 Hz over 100 ms gives about 176 crossings, and 176 / 2 /
  // 0.1 s = 880. One crossing more or less moves that result by 5 Hz.
  for (size_t f = 1; f < s.size() / 2; ++f)
    if ((s[(f - 1) * 2] < 0) != (s[f * 2] < 0)) ++crossings;
  return crossings / 2.0 / (static_cast<double>(s.size() / 2) / rate);
}

std::string testName() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string("audio_") + info->test_suite_name() + "_" + info->name();
  // Names of parameterised tests contain slashes, as in "Formats/AudioFormatTest". Replacing them
  // keeps the result a single folder name.
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// Gives each test a fresh folder, a runtime with no graphics and, through make(), an Audio with
// the output it asks for. Members are destroyed in reverse order, so their order here matters.
class AudioTest : public ::testing::Test {
 protected:
  std::filesystem::path dir = testsupport::freshDir(testName());
  std::unique_ptr<engine::Runtime> rt =
      std::make_unique<engine::Runtime>(engine::RuntimeOptions{.headless = true, .graphics = false});
  std::unique_ptr<Audio> owned;  // after rt: goes first

  Audio& make(AudioOutput output) {
    // Reset first, or the new Audio would be built while the old one was still alive on the same
    // runtime. A reference from an earlier make() is dead after this.
    owned.reset();
    owned = std::make_unique<Audio>(*rt, AudioOptions{.output = output});
    // Catches a silent fall back to another output, which would make the rest of the test check
    // the wrong thing.
    EXPECT_EQ(owned->output(), output);
    return *owned;
  }
  // Makes a tone in the test's folder and returns its path. A failed write is reported here, and
  // the path is returned all the same.
  std::string tone(const std::string& name, double ms, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
    const auto path = dir / name;
    EXPECT_TRUE(writeTone(path, format, ms)) << name;
    return path.string();
  }
};

// Records completions with the runtime time they arrived at.
struct Completions {
  struct Entry {
    AudioCompletion c;
    double at;
  };
  engine::Runtime* rt;
  std::vector<Entry> got;
  engine::AudioCompleteFn fn() {
    // Captures this, so the Completions must stay in place and outlive every play it was given to.
    return [this](const AudioCompletion& c) { got.push_back({c, rt->now()}); };
  }
};

// ---- formats: each decodes, sounds and completes after its length, whole and streamed ----

struct Format {
  // One row of the format tests. name also becomes the suffix of the test's name.
  const char* name;
  const char* file;
  int format;
  double lengthTolMs;  // how far the decoded length may stray from what was written
};

// Found by googletest through its name and argument types, so failures show the format's name
// instead of raw bytes.
void PrintTo(const Format& f, std::ostream* os) { *os << f.name; }

class AudioFormatTest : public AudioTest, public ::testing::WithParamInterface<Format> {};

TEST_P(AudioFormatTest, LoadsPlaysAndCompletesAfterItsLength) {
  const Format& f = GetParam();
  const double writtenMs = 400;
  const auto path = dir / f.file;
  // libsndfile can be built without MP3 encoding, so that format is skipped when it can't be
  // written. Failing to write the others is an error.
  if (!writeTone(path, f.format, writtenMs)) {
    if (std::string(f.name) == "mp3") GTEST_SKIP() << "this libsndfile cannot write MP3";
    FAIL() << "cannot write " << f.name;
  }
  for (bool stream : {false, true}) {
    SCOPED_TRACE(stream ? "stream" : "whole");
    // A new Audio for each pass, so both start with every channel idle and can expect channel 1.
    Audio& audio = make(AudioOutput::Loopback);
    Completions done{rt.get(), {}};
    SoundHandle s = stream ? audio.loadStream(path.string()) : audio.loadSound(path.string());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->isStream(), stream);
    EXPECT_NEAR(s->durationMs(), writtenMs, f.lengthTolMs);
    const double start = rt->now();
    EXPECT_EQ(audio.play(s, {.onComplete = done.fn()}), 1);
    // Stops two frames short of the end. The three frames below then carry the clock one frame
    // past it, so the completion has to fall inside a known window.
    rt->advance(s->durationMs() - 2 * kFrame);
    EXPECT_TRUE(done.got.empty());
    EXPECT_GT(level(audio.takeRenderedSamples()), 0.2) << "a 0.5 sine sounds at about 0.35";
    rt->advance(3 * kFrame);
    ASSERT_EQ(done.got.size(), 1u);
    EXPECT_TRUE(done.got[0].c.completed);
    EXPECT_EQ(done.got[0].c.channel, 1);
    // Never early, and on the first frame at or after the end, so less than one frame late. The
    // small allowance is for rounding.
    EXPECT_GE(done.got[0].at - start, s->durationMs() - 1e-6);
    EXPECT_LT(done.got[0].at - start, s->durationMs() + kFrame);
    EXPECT_FALSE(audio.isChannelActive(1));
    // Discards the tail of the tone, which would otherwise count against the silence measured
    // next.
    audio.takeRenderedSamples();
    rt->advance(100);
    EXPECT_LT(level(audio.takeRenderedSamples()), 0.001) << "silent once it ended";
  }
}

// WAV keeps its length to the sample. MP3 is coded in whole frames, 576 samples or about 26 ms
// each at this rate, and the encoder adds padding, so 60 ms allows for about two of them.
INSTANTIATE_TEST_SUITE_P(Formats, AudioFormatTest,
                         ::testing::Values(Format{"wav", "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.1},
                                           Format{"ogg", "tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 5},
                                           Format{"mp3", "tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III,
                                                  60}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- outputs: the device, the loopback mixer and no device at all keep the same timing ----

TEST_F(AudioTest, EveryOutputCompletesOnTimeAndOnlyNoDeviceReportsChannelsInactive) {
  const auto wav = tone("tone.wav", 300);
  for (AudioOutput output : {AudioOutput::Device, AudioOutput::Loopback, AudioOutput::None}) {
    SCOPED_TRACE(static_cast<int>(output));
    // The device case is the runtime's own service (headless: the "null" device).
    Audio& audio = output == AudioOutput::Device ? rt->service<Audio>() : make(output);
    EXPECT_EQ(audio.output(), output);
    Completions done{rt.get(), {}};
    const double start = rt->now();
    // a is one pass of a whole sound, 300 ms. b is a stream with one extra pass, 600 ms. Together
    // they cover both ways of loading on every output.
    const int a = audio.play(audio.loadSound(wav), {.onComplete = done.fn()});
    const int b = audio.play(audio.loadStream(wav), {.loops = 1, .onComplete = done.fn()});
    ASSERT_EQ(a, 1);
    ASSERT_EQ(b, 2);
    rt->advance(150);
    // With no output, channels report idle although their completions are still timed and
    // delivered.
    const bool audible = output != AudioOutput::None;
    EXPECT_EQ(audio.isChannelActive(a), audible);
    EXPECT_EQ(audio.isChannelActive(b), audible);
    // Every call is accepted whatever the output.
    audio.pause(b);
    EXPECT_EQ(audio.isChannelPaused(b), audible);
    // b is paused from 150 to 250 ms, which moves its end from 600 to 700 ms.
    rt->advance(100);
    audio.resume(b);
    // Pitch 1 leaves a's length alone. The call is here to show that it is accepted even with no
    // output.
    audio.source(a).setPitch(1.0f);
    audio.fade(a, 0.5f, 50);
    audio.setMasterVolume(0.8f);
    // Brings the clock to 400 ms: a has ended, b has not.
    rt->advance(300 - 150);  // a ends at 300
    ASSERT_EQ(done.got.size(), 1u);
    EXPECT_EQ(done.got[0].c.channel, a);
    EXPECT_NEAR(done.got[0].at - start, 300, kFrame);
    // 400 ms more brings the clock to 800, past b's end at 700.
    rt->advance(600 + 100 - 300);  // b: two passes plus 100 ms paused
    ASSERT_EQ(done.got.size(), 2u);
    EXPECT_EQ(done.got[1].c.channel, b);
    EXPECT_TRUE(done.got[1].c.completed);
    EXPECT_NEAR(done.got[1].at - start, 700, kFrame);
    EXPECT_FALSE(audio.isChannelActive(b));
  }
}

// ---- loops ----

TEST_F(AudioTest, LoopsPlayTheirExtraPassesAndForeverEndsOnlyByStop) {
  const auto wav = tone("tone.wav", 200);
  struct Case {
    int loops;
    bool stream;
  };
  // loops counts the extra passes: 0 plays once, 2 plays three times (600 ms) and 12 plays
  // thirteen times (2600 ms). A stream is included because it has to return to its start by
  // itself.
  for (const Case& c : {Case{0, false}, Case{2, false}, Case{12, false}, Case{2, true}}) {
    SCOPED_TRACE("loops " + std::to_string(c.loops) + (c.stream ? " stream" : " whole"));
    Audio& audio = make(AudioOutput::Loopback);
    Completions done{rt.get(), {}};
    const double start = rt->now();
    audio.play(c.stream ? audio.loadStream(wav) : audio.loadSound(wav), {.loops = c.loops, .onComplete = done.fn()});
    const double total = 200.0 * (c.loops + 1);
    // Stops 100 ms before the end and discards what came earlier, so that the level below belongs
    // to the last pass alone.
    rt->advance(total - 100);
    audio.takeRenderedSamples();
    rt->advance(100 - kFrame);
    EXPECT_GT(level(audio.takeRenderedSamples()), 0.2) << "the last pass sounds";
    EXPECT_TRUE(done.got.empty());
    rt->advance(2 * kFrame);
    ASSERT_EQ(done.got.size(), 1u);
    EXPECT_TRUE(done.got[0].c.completed);
    EXPECT_NEAR(done.got[0].at - start, total, kFrame);
  }

  Audio& audio = make(AudioOutput::Loopback);
  Completions done{rt.get(), {}};
  const int ch = audio.play(audio.loadSound(wav), {.loops = -1, .onComplete = done.fn()});
  // Ten passes of a 200 ms tone, and still no completion.
  rt->advance(2000);
  EXPECT_TRUE(done.got.empty());
  EXPECT_TRUE(audio.isChannelActive(ch));
  audio.takeRenderedSamples();
  rt->advance(100);
  EXPECT_GT(level(audio.takeRenderedSamples()), 0.2);
  audio.stop(ch);
  rt->advance(kFrame);
  ASSERT_EQ(done.got.size(), 1u);
  // A sound that loops forever never finishes by itself, so its one completion says it was cut
  // off.
  EXPECT_FALSE(done.got[0].c.completed);
}

// ---- stop ----

TEST_F(AudioTest, StopReportsNotCompletedFromTheNextFrame) {
  Audio& audio = make(AudioOutput::Loopback);
  auto s = audio.loadSound(tone("tone.wav", 500));
  Completions done{rt.get(), {}};
  // One sound on three channels at once: each play has its own channel and its own completion.
  const int a = audio.play(s, {.onComplete = done.fn()});
  const int b = audio.play(s, {.onComplete = done.fn()});
  const int c = audio.play(s, {.onComplete = done.fn()});
  rt->advance(100);
  audio.stop(b);
  EXPECT_TRUE(done.got.empty()) << "never from inside stop()";
  // The channel is free at once. Only the report waits for the next frame.
  EXPECT_FALSE(audio.isChannelActive(b));
  rt->advance(kFrame);
  ASSERT_EQ(done.got.size(), 1u);
  EXPECT_EQ(done.got[0].c.channel, b);
  EXPECT_FALSE(done.got[0].c.completed);

  // A play on a busy channel replaces what was there, which reports as stopped.
  EXPECT_EQ(audio.play(s, {.channel = a, .onComplete = done.fn()}), a);
  audio.stop();  // every channel: the new a and c
  rt->advance(kFrame);
  // b from before, the a that was replaced, the new a, and c.
  ASSERT_EQ(done.got.size(), 4u);
  for (size_t i = 1; i < 4; ++i) EXPECT_FALSE(done.got[i].c.completed);
  // Reports keep the order in which the plays were stopped, so the replaced a comes first and c
  // last.
  EXPECT_EQ(done.got[1].c.channel, a);
  EXPECT_EQ(done.got[3].c.channel, c);
  for (int ch = 1; ch <= Audio::kChannels; ++ch) EXPECT_FALSE(audio.isChannelActive(ch));
  audio.takeRenderedSamples();
  rt->advance(100);
  EXPECT_LT(level(audio.takeRenderedSamples()), 0.001);

  // A callback may start the next sound; stopping inside a callback is safe too.
  int chained = 0;
  // The callback starts a second play, stops it, then starts a third, all while the first stop is
  // still being reported. Channel 5 must end up with the third, untouched by the stops before it.
  audio.play(s, {.channel = 5, .onComplete = [&](const AudioCompletion&) {
                   chained = audio.play(s, {.channel = 5, .onComplete = [&](const AudioCompletion&) {}});
                   audio.stop(chained);
                   chained = audio.play(s, {.channel = 5});
                 }});
  audio.stop(5);
  rt->advance(kFrame);
  EXPECT_EQ(chained, 5);
  EXPECT_TRUE(audio.isChannelActive(5));
}

// ---- channels ----

TEST_F(AudioTest, NextFreeChannelSkipsReservedAndBusyChannels) {
  Audio& audio = make(AudioOutput::Loopback);
  // The clock never advances in this test, so no play ends and each channel stays busy until it is
  // stopped.
  auto s = audio.loadSound(tone("tone.wav", 1000));
  // Takes channels 1 and 2 out of the search for a free one, so the search starts at 3. They can
  // still be named outright.
  audio.reserveChannels(2);
  EXPECT_EQ(audio.findFreeChannel(), 3);
  EXPECT_EQ(audio.play(s), 3);
  EXPECT_EQ(audio.play(s, {.channel = 5}), 5);
  EXPECT_EQ(audio.play(s), 4);
  EXPECT_EQ(audio.play(s), 6) << "5 is busy";
  EXPECT_EQ(audio.play(s, {.channel = 1}), 1) << "a reserved channel is still there when asked for";
  EXPECT_EQ(audio.findFreeChannel(), 7);
  // Fills 7 up to the last channel, after which 0 means that none is free.
  for (int ch = 7; ch <= Audio::kChannels; ++ch) EXPECT_EQ(audio.play(s), ch);
  EXPECT_EQ(audio.findFreeChannel(), 0);
  EXPECT_EQ(audio.play(s), 0) << "only reserved channel 2 is free";
  // One past the last channel, then a negative one: both are refused with 0, not clamped or
  // wrapped to a valid channel.
  EXPECT_EQ(audio.play(s, {.channel = 33}), 0);
  EXPECT_EQ(audio.play(s, {.channel = -1}), 0);
  audio.stop(10);
  EXPECT_EQ(audio.play(s), 10);
  audio.reserveChannels(0);
  // With nothing reserved the search starts at 1, which is busy from the play that named it, so 2
  // is taken.
  EXPECT_EQ(audio.play(s), 2);
}

// ---- volume and fades ----

TEST_F(AudioTest, FadeReachesItsTargetAtItsTimeAndTheMixFollows) {
  Audio& audio = make(AudioOutput::Loopback);
  // Longer than the 2100 ms this test spends before its stop, so the level never falls because the
  // tone ran out.
  auto s = audio.loadSound(tone("tone.wav", 3000));
  const int ch = audio.play(s);
  rt->advance(100);
  // The level at full volume. Later levels are divided by it, so the checks don't depend on the
  // tone's own loudness.
  const double full = level(audio.takeRenderedSamples());
  audio.fade(ch, 0.25f, 1000);
  rt->advance(500);
  // Halfway from 1 to 0.25: 1 - 0.75 * 0.5 = 0.625.
  EXPECT_NEAR(audio.volume(ch), 0.625, 0.02);
  rt->advance(500);
  EXPECT_FLOAT_EQ(audio.volume(ch), 0.25f);
  // Discards the samples of the fade itself, which were louder than its target.
  audio.takeRenderedSamples();
  rt->advance(200);
  EXPECT_FLOAT_EQ(audio.volume(ch), 0.25f) << "stays where the fade left it";
  EXPECT_NEAR(level(audio.takeRenderedSamples()) / full, 0.25, 0.03);

  // setVolume cancels a fade; the master volume scales every channel.
  audio.fade(ch, 1.0f, 1000);
  rt->advance(100);
  audio.setVolume(ch, 0.5f);
  rt->advance(500);
  // Had the fade gone on, 600 of its 1000 ms would have taken the volume to 0.25 + 0.75 * 0.6 =
  // 0.7.
  EXPECT_FLOAT_EQ(audio.volume(ch), 0.5f);
  audio.setMasterVolume(0.5f);
  audio.takeRenderedSamples();
  rt->advance(200);
  // Channel and master volume multiply: 0.5 * 0.5 = 0.25 of the full level.
  EXPECT_NEAR(level(audio.takeRenderedSamples()) / full, 0.25, 0.03);
  EXPECT_FLOAT_EQ(audio.masterVolume(), 0.5f);

  // Volume belongs to the channel and carries over to its next play.
  audio.stop(ch);
  audio.play(s, {.channel = ch});
  EXPECT_FLOAT_EQ(audio.volume(ch), 0.5f);
  EXPECT_FLOAT_EQ(audio.probe().lastPlayOn(ch)->volume, 0.5f);
}

// ---- pitch ----

TEST_F(AudioTest, PitchOnThePlayingSourceIsHeardRecordedAndEndsWithThePlay) {
  Audio& audio = make(AudioOutput::Loopback);
  auto s = audio.loadSound(tone("tone.wav", 1000));
  Completions done{rt.get(), {}};
  const double start = rt->now();
  const int ch = audio.play(s, {.onComplete = done.fn()});
  // A handle on this one play, not on the channel: once the play has ended it no longer acts, as
  // the end of the test shows.
  auto src = audio.source(ch);
  EXPECT_FLOAT_EQ(src.pitch(), 1.0f);
  rt->advance(200);  // 200 ms of sound at pitch 1
  src.setPitch(2.0f);
  EXPECT_FLOAT_EQ(audio.source(ch).pitch(), 2.0f);
  audio.takeRenderedSamples();
  rt->advance(100);  // 200 ms more of sound
  // Double speed also doubles the tone, from 440 to 880 Hz. The allowance of 30 Hz covers a few
  // crossings more or less in so short a stretch.
  EXPECT_NEAR(frequency(audio.takeRenderedSamples(), audio.renderRate()), 2 * kToneHz, 30);
  const AudioEvent* play = audio.probe().lastPlayOn(ch);
  ASSERT_TRUE(play);
  // The record of the play follows a later change of pitch. The change is logged as an event of
  // its own as well.
  EXPECT_FLOAT_EQ(play->pitch, 2.0f);
  const auto pitches = audio.probe().ofKind(AudioEvent::Kind::Pitch);
  ASSERT_EQ(pitches.size(), 1u);
  EXPECT_EQ(pitches[0].channel, ch);
  EXPECT_NEAR(pitches[0].timeMs - start, 200, kFrame);
  // 600 ms of sound are left, which take 300 ms at double speed.
  rt->advance(300 - kFrame);
  EXPECT_TRUE(done.got.empty());
  rt->advance(2 * kFrame);
  ASSERT_EQ(done.got.size(), 1u);
  // 200 ms at normal speed, then the other 800 ms of sound in 400 ms at double speed.
  EXPECT_NEAR(done.got[0].at - start, 600, kFrame);

  // The old handle now does nothing, and the next play on the channel starts at pitch 1.
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(audio.play(s, {.channel = ch}), ch);
  // The channel is playing again, but for a newer play, so the old handle must not change it.
  src.setPitch(3.0f);
  EXPECT_FLOAT_EQ(src.pitch(), 1.0f);
  EXPECT_FLOAT_EQ(audio.source(ch).pitch(), 1.0f);
  EXPECT_FLOAT_EQ(audio.probe().lastPlayOn(ch)->pitch, 1.0f);
  // A call through an outdated handle leaves no event either.
  EXPECT_EQ(audio.probe().ofKind(AudioEvent::Kind::Pitch).size(), 1u);
  EXPECT_FALSE(audio.source(7).isPlaying());
  audio.source(7).setPitch(2.0f);  // an idle channel: nothing to do
}

// ---- pause ----

// A playing stream on a device needs the loop only when a chunk has played (8192 frames), not
// every frame, so an idle screen with its music on sleeps between top-ups.
TEST_F(AudioTest, APlayingStreamWakesTheLoopOncePerChunk) {
  const auto wav = tone("long.wav", 3000);
  Audio& audio = make(AudioOutput::Device);
  const int ch = audio.play(audio.loadStream(wav), {.loops = -1});
  ASSERT_TRUE(audio.isChannelActive(ch));
  // About 371.5 ms at the tone's own rate. Pitch 2 uses a chunk up in half that time.
  const double chunk = 1000.0 * 8192 / 22050;
  for (float pitch : {1.0f, 2.0f}) {
    SCOPED_TRACE(pitch);
    audio.source(ch).setPitch(pitch);
    // One frame lets the service plan its next wake-up for the new pitch before it is read.
    rt->advance(kFrame);
    const double now = rt->now();
    // Up to one frame of the chunk may already have played, so the wake-up may lie that much
    // closer, but never beyond a whole chunk, where the stream could run dry.
    EXPECT_GT(audio.nextDue(), now + chunk / pitch - kFrame - 1e-6);
    EXPECT_LE(audio.nextDue(), now + chunk / pitch + 1e-6);
  }
  audio.stop(ch);
  // Infinity means that nothing is due, so audio gives the loop no reason to wake.
  EXPECT_EQ(audio.nextDue(), std::numeric_limits<double>::infinity());
}

// A pause stops the play's own clock too, so the completion moves back by exactly the time spent
// paused.
TEST_F(AudioTest, PauseHoldsThePlayAndItsCompletion) {
  Audio& audio = make(AudioOutput::Loopback);
  Completions done{rt.get(), {}};
  const double start = rt->now();
  const int ch = audio.play(audio.loadStream(tone("tone.wav", 500)), {.onComplete = done.fn()});
  rt->advance(200);
  // With no channel given, pause() and resume() act on every channel.
  audio.pause();
  EXPECT_TRUE(audio.isChannelPaused(ch));
  // A paused channel still counts as active, so the search for a free channel doesn't hand it out.
  EXPECT_TRUE(audio.isChannelActive(ch));
  rt->advance(kFrame);  // the mixer eases the source out within the first frame
  audio.takeRenderedSamples();
  rt->advance(1000);
  EXPECT_LT(level(audio.takeRenderedSamples()), 0.001);
  EXPECT_TRUE(done.got.empty());
  audio.resume();
  EXPECT_FALSE(audio.isChannelPaused(ch));
  rt->advance(300 + kFrame);
  ASSERT_EQ(done.got.size(), 1u);
  EXPECT_TRUE(done.got[0].c.completed);
  // 200 ms before the pause, one frame and 1000 ms held, 300 ms after it.
  EXPECT_NEAR(done.got[0].at - start, 500 + 1000 + kFrame, 1e-6) << "its length plus the time paused";
}

// ---- lifetime ----

TEST_F(AudioTest, ASoundDroppedWhilePlayingPlaysToItsEnd) {
  const auto wav = tone("tone.wav", 500);
  // Only the loopback output gives samples to measure. The device runs through the same steps for
  // the lifetime checks alone.
  for (AudioOutput output : {AudioOutput::Loopback, AudioOutput::Device}) {
    SCOPED_TRACE(static_cast<int>(output));
    Audio& audio = make(output);
    for (bool stream : {false, true}) {
      Completions done{rt.get(), {}};
      SoundHandle s = stream ? audio.loadStream(wav) : audio.loadSound(wav);
      // Tells whether the sound still exists without keeping it alive.
      std::weak_ptr<const engine::Sound> watch = s;
      audio.play(s, {.onComplete = done.fn()});
      s.reset();  // the owner lets go; the channel still holds it
      EXPECT_FALSE(watch.expired());
      audio.takeRenderedSamples();
      rt->advance(300);
      if (output == AudioOutput::Loopback) {
        EXPECT_GT(level(audio.takeRenderedSamples()), 0.2) << "still sounding";
      }
      rt->advance(200 + kFrame);
      ASSERT_EQ(done.got.size(), 1u);
      EXPECT_TRUE(done.got[0].c.completed);
      // A completion doesn't promise that the sound has been let go yet, so its release is checked
      // only after this wait.
      rt->advance(300);  // past any tail on a spare source
      EXPECT_TRUE(watch.expired());
    }
  }

  // A handle that outlives its service (and its runtime) is freed safely.
  Audio& audio = make(AudioOutput::Loopback);
  SoundHandle kept = audio.loadSound(wav);
  // Both plays loop forever, so the Audio is torn down with a whole sound and a stream still
  // playing.
  audio.play(kept, {.loops = -1});
  audio.play(audio.loadStream(wav), {.loops = -1});
  rt->advance(100);
  // Same order as the fixture's own teardown: the Audio uses the runtime and must go first.
  owned.reset();
  rt.reset();
  EXPECT_EQ(kept->path(), wav);
  kept.reset();
}

// ---- bad files ----

TEST_F(AudioTest, MissingOrCorruptFilesGiveAnEmptyHandleThatPlaysNothing) {
  Audio& audio = make(AudioOutput::Loopback);
  std::ofstream(dir / "text.mp3") << "this is not a sound, only some words in a file";
  std::ofstream(dir / "empty.wav");
  // The explicit length is needed because the text contains zero bytes, at which a plain literal
  // would end. The 16 bytes stop right after the name of the format chunk, before its contents.
  std::ofstream(dir / "truncated.wav") << std::string("RIFF\x24\0\0\0WAVEfmt ", 16);
  // A folder with a sound's name exists and can be found, but can't be decoded.
  std::filesystem::create_directories(dir / "folder.ogg");
  bool called = false;
  for (const char* name : {"missing.wav", "text.mp3", "empty.wav", "truncated.wav", "folder.ogg"}) {
    SCOPED_TRACE(name);
    const auto path = (dir / name).string();
    EXPECT_FALSE(audio.loadSound(path));
    EXPECT_FALSE(audio.loadStream(path));
    // Playing an empty handle is allowed: it returns 0, takes no channel and never calls back.
    EXPECT_EQ(audio.play(audio.loadSound(path), {.onComplete = [&](const AudioCompletion&) { called = true; }}), 0);
  }
  // A stream whose file went away after loading cannot start either.
  const auto wav = tone("gone.wav", 200);
  // Loading succeeds because the file is still there. Playing needs it again, unlike a whole sound
  // held in memory.
  auto s = audio.loadStream(wav);
  ASSERT_TRUE(s);
  std::filesystem::remove(wav);
  EXPECT_EQ(audio.play(s, {.onComplete = [&](const AudioCompletion&) { called = true; }}), 0);
  EXPECT_FALSE(audio.isChannelActive(1));
  rt->advance(300);
  EXPECT_FALSE(called);
  // The probe lists only plays that started, so none of the refused ones may show up.
  EXPECT_TRUE(audio.probe().plays().empty());
}

// ---- the probe ----

TEST_F(AudioTest, TheProbeRecordsWhatPlayedWhereAndHow) {
  rt.reset();
  // Replaces the fixture's runtime with one whose resource folder is the test's own, so that the
  // relative names below resolve. No Audio exists yet, so none is left on the old runtime.
  rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.graphics = false, .resourceDir = dir});
  tone("horn.wav", 400);
  tone("music.wav", 400);
  Audio& audio = rt->service<Audio>();
  auto horn = audio.loadSound("horn.wav");  // relative: found in the resource folder
  auto music = audio.loadStream("music.wav");
  ASSERT_TRUE(horn && music);
  // file() is where the sound was found. path stays as it was asked for, which is what the probe
  // reports further down.
  EXPECT_EQ(horn->file(), dir / "horn.wav");
  // Set while the channel is idle. The play that follows must take it over.
  audio.setVolume(3, 0.5f);
  rt->advance(100);
  audio.play(music, {.channel = 3, .loops = -1});
  rt->advance(50);
  // Starts at 150 ms, on channel 1, since the music was put on 3. Two passes of 400 ms make 800 ms
  // of sound.
  const int hornCh = audio.play(horn, {.loops = 1});
  audio.source(hornCh).setPitch(1.25f);
  // Runs from 150 to 450 ms, so it is over before the stop at 550.
  audio.fade(3, 0.0f, 300);
  rt->advance(400);
  audio.stop(3);

  const auto plays = audio.probe().plays();
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].path, "music.wav");
  EXPECT_EQ(plays[0].channel, 3);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
  EXPECT_EQ(plays[0].loops, -1);
  EXPECT_NEAR(plays[0].timeMs, 100, kFrame);
  EXPECT_EQ(plays[1].path, "horn.wav");
  EXPECT_EQ(plays[1].channel, 1);
  EXPECT_FLOAT_EQ(plays[1].volume, 1.0f);
  // Recorded as 1.25 although the pitch was set after the play had started.
  EXPECT_FLOAT_EQ(plays[1].pitch, 1.25f);
  EXPECT_EQ(plays[1].loops, 1);
  EXPECT_EQ(audio.probe().playsOn(3).size(), 1u);

  const auto fades = audio.probe().ofKind(AudioEvent::Kind::Fade);
  ASSERT_EQ(fades.size(), 1u);
  EXPECT_EQ(fades[0].channel, 3);
  // A fade is logged with the volume it heads for, not the one it starts from.
  EXPECT_FLOAT_EQ(fades[0].volume, 0.0f);
  EXPECT_DOUBLE_EQ(fades[0].durationMs, 300);
  const auto stops = audio.probe().ofKind(AudioEvent::Kind::Stop);
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ(stops[0].channel, 3);
  EXPECT_NEAR(stops[0].timeMs, 550, kFrame);
  // At pitch 1.25 the first pass ended at 150 + 400 / 1.25 = 470 ms. An event for each pass would
  // already show here.
  EXPECT_TRUE(audio.probe().ofKind(AudioEvent::Kind::End).empty()) << "the horn is still on its second pass";
  rt->advance(400);
  const auto ends = audio.probe().ofKind(AudioEvent::Kind::End);
  // Only the horn: the music was stopped, and that is logged as Stop and not as End.
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0].channel, hornCh);
  // 150 + 640 = 790 ms, inside the 950 ms the clock has reached.
  EXPECT_NEAR(ends[0].timeMs, 150 + 800 / 1.25, kFrame);

  audio.probe().clear();
  EXPECT_TRUE(audio.probe().events().empty());
}

}  // namespace
