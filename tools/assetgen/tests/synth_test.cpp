// Sound synthesis and the speech clean-up.
#include <gtest/gtest.h>

#include <cmath>

#include "speech.h"
#include "synth.h"

using namespace assetgen;
using nlohmann::json;

namespace {

TEST(AssetgenSynth, NoteNames) {
  const std::vector<std::pair<const char*, double>> cases = {
      {"A4", 440.0}, {"C4", 261.626}, {"C#5", 554.365}, {"Eb3", 155.563}, {"A0", 27.5}, {"B7", 3951.07}};
  for (const auto& [name, hz] : cases) EXPECT_NEAR(noteFrequency(name), hz, 0.01) << name;
  for (const char* bad : {"H4", "C", "C#", "Cx4", "C4.5"}) EXPECT_THROW(noteFrequency(bad), BuildError) << bad;
}

double rmsOver(const Audio& a, double from, double to) {
  double s = 0;
  size_t n = 0;
  for (size_t i = static_cast<size_t>(from * a.rate); i < static_cast<size_t>(to * a.rate) && i < a.samples.size(); ++i, ++n)
    s += static_cast<double>(a.samples[i]) * a.samples[i];
  return n ? std::sqrt(s / static_cast<double>(n)) : 0;
}

TEST(AssetgenSynth, RendersDeterministicallyAtTheAskedPeak) {
  const json s = json::parse(R"({"peak": -3, "layers": [
      {"type": "tone", "note": "A4", "length": 0.2, "env": {"attack": 0.01, "release": 0.1}},
      {"type": "noise", "color": "pink", "start": 0.1, "length": 0.1}]})");
  const Audio a = renderSound(s, 42), b = renderSound(s, 42);
  EXPECT_EQ(a.samples, b.samples);
  EXPECT_NEAR(a.seconds(), 0.3, 0.002);  // held 0.2 s + 0.1 s release
  EXPECT_NEAR(20 * std::log10(peakOf(a)), -3.0, 0.01);
  // The edges are faded: no click at the start or the end.
  EXPECT_LT(std::fabs(a.samples.front()), 1e-3);
  EXPECT_LT(std::fabs(a.samples.back()), 1e-3);
}

TEST(AssetgenSynth, LoopsWrapWhatRingsPastTheEnd) {
  // Two bars at 120 bpm = 4 s; a long note in the last beat rings on into the loop's start.
  const json s = json::parse(R"({"bpm": 120, "bars": 2, "loop": true, "layers": [
      {"type": "sequence", "notes": "r:7.5 C5:0.5",
       "instrument": {"type": "tone", "length": 1.0, "env": {"attack": 0.01, "release": 0.5}}}]})");
  const Audio a = renderSound(s, 1);
  EXPECT_EQ(a.samples.size(), 4u * 44100u);
  EXPECT_GT(rmsOver(a, 0.0, 0.3), 0.05);   // the tail arrived at the start
  EXPECT_LT(rmsOver(a, 1.5, 3.5), 1e-6);   // and nothing else sounds in between
}

// An engine loop: a filtered saw whose frequency fits whole periods into the loop joins its end to
// its start with no step larger than the wave's own, and a ".wav" holds every sample of it.
TEST(AssetgenSynth, HeldFilteredToneLoopsSeamlesslyAndWavKeepsEverySample) {
  const json s = json::parse(R"({"duration": 0.5, "loop": true, "layers": [
      {"type": "tone", "wave": "saw", "freq": 66, "length": 0.5, "env": {"attack": 0, "release": 0},
       "filters": [{"type": "lowpass", "freq": 400}], "tremolo": {"rate": 12, "depth": 0.4}}]})");
  const Audio a = renderSound(s, 1);
  ASSERT_EQ(a.samples.size(), 22050u);
  float largest = 0;
  for (size_t i = 1; i < a.samples.size(); ++i) largest = std::max(largest, std::fabs(a.samples[i] - a.samples[i - 1]));
  EXPECT_LE(std::fabs(a.samples.front() - a.samples.back()), largest);

  const fs::path wav = fs::temp_directory_path() / "assetgen-synth-loop.wav";
  writeWav(a, wav);
  const Audio back = readAudio(wav);
  fs::remove(wav);
  ASSERT_EQ(back.samples.size(), a.samples.size());
  for (size_t i = 0; i < a.samples.size(); i += 997) EXPECT_NEAR(back.samples[i], a.samples[i], 1.0 / 16384);
}

TEST(AssetgenSynth, RepeatsSpaceOutAndSequencesFollowTheBeat) {
  const json ticks = json::parse(R"({"layers": [{"type": "tone", "freq": 1000, "length": 0.01,
      "env": {"attack": 0.001, "release": 0.01}, "repeat": {"count": 3, "interval": 0.2, "growth": 2}}]})");
  const Audio t = renderSound(ticks, 1);
  // Ticks at 0, 0.2 and 0.6 s.
  EXPECT_GT(rmsOver(t, 0.2, 0.215), 0.05);
  EXPECT_LT(rmsOver(t, 0.3, 0.55), 1e-6);
  EXPECT_GT(rmsOver(t, 0.6, 0.615), 0.05);
  const json bad = json::parse(R"({"layers": [{"type": "sequence", "bpm": 120, "notes": "C5",
      "instrument": {"type": "tone"}}]})");
  EXPECT_THROW(renderSound(bad, 1), BuildError);
}

// Frequency from the zero crossings between two times.
double hzOver(const Audio& a, double from, double to) {
  int crossings = 0;
  for (size_t i = static_cast<size_t>(from * a.rate) + 1; i < static_cast<size_t>(to * a.rate); ++i)
    if ((a.samples[i - 1] < 0) != (a.samples[i] < 0)) ++crossings;
  return crossings / (2 * (to - from));
}

json steadySine(const std::string& extra) {
  return json::parse(R"({"fadeOut": 0, "layers": [{"type": "tone", "freq": 1000, "length": 1.0,
      "env": {"attack": 0.001, "release": 0}, )" + extra + "}]}");
}

// Pulsing starts at its trough and peaks half a period later; depth sets how far the level dips,
// shape how short the pulses are.
TEST(AssetgenSynth, TremoloPulsesTheLevelAtItsRate) {
  struct Case {
    const char* tremolo;
    double troughOverCrest, midSlopeOverCrest;  // expected ratios of the level
  };
  const std::vector<Case> cases = {
      {R"({"rate": 4, "depth": 1})", 0.0, 0.5},
      {R"({"rate": 4, "depth": 0.5})", 0.5, 0.75},
      {R"({"rate": 4, "depth": 1, "shape": 3})", 0.0, 0.125},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tremolo);
    const Audio a = renderSound(steadySine(std::string(R"("tremolo": )") + c.tremolo), 1);
    const double crest = rmsOver(a, 0.37, 0.38);  // period 0.25 s: crests at 0.125, 0.375 ..
    EXPECT_NEAR(rmsOver(a, 0.495, 0.505) / crest, c.troughOverCrest, 0.03);
    EXPECT_NEAR(rmsOver(a, 0.557, 0.568) / crest, c.midSlopeOverCrest, 0.05);
  }
  // A rate that sweeps from 1 to 16 Hz: about one dip in the first half, four in the second.
  const Audio sweep = renderSound(steadySine(R"("tremolo": {"rate": 1, "to": 16})"), 1);
  auto dips = [&](double from, double to) {
    int n = 0;
    bool low = true;  // count only dips entered from a louder moment
    for (double t = from; t < to; t += 0.005) {
      const bool nowLow = rmsOver(sweep, t, t + 0.005) < 0.05;
      n += nowLow && !low;
      low = nowLow;
    }
    return n;
  };
  EXPECT_EQ(dips(0.02, 0.5), 1);
  EXPECT_GE(dips(0.5, 1.0), 4);
  EXPECT_THROW(renderSound(steadySine(R"("tremolo": {"rate": 0})"), 1), BuildError);
}

// A bend moves the pitch along its points (held before the first and after the last), on top of
// the note's own frequency, and for every note of a chord.
TEST(AssetgenSynth, BendFollowsItsPitchCurve) {
  const Audio a = renderSound(steadySine(R"("bend": [[0.2, -12], [0.6, 12]])"), 1);
  EXPECT_NEAR(hzOver(a, 0.0, 0.2), 500, 15);    // before the first point: its value
  EXPECT_NEAR(hzOver(a, 0.38, 0.42), 1000, 40);  // halfway: 0 semitones
  EXPECT_NEAR(hzOver(a, 0.7, 1.0), 2000, 15);   // after the last point: its value
  const Audio chord = renderSound(json::parse(R"({"layers": [{"type": "tone", "notes": [200, 300],
      "length": 0.5, "env": {"attack": 0.001, "release": 0}, "bend": [[0, 12], [0.5, 12]]}]})"), 1);
  const Audio plain = renderSound(json::parse(R"({"layers": [{"type": "tone", "notes": [400, 600],
      "length": 0.5, "env": {"attack": 0.001, "release": 0}}]})"), 1);
  EXPECT_NEAR(hzOver(chord, 0.05, 0.45), hzOver(plain, 0.05, 0.45), 5);
  EXPECT_THROW(renderSound(steadySine(R"("bend": [[0.5, 0], [0.2, 3]])"), 1), BuildError);
  EXPECT_THROW(renderSound(steadySine(R"("bend": [[0.5]])"), 1), BuildError);
}

Audio fakeRecording(double level, double leadSilence) {
  Audio raw;
  raw.rate = 22050;
  const size_t lead = static_cast<size_t>(leadSilence * raw.rate), voice = static_cast<size_t>(0.3 * raw.rate);
  raw.samples.assign(lead + voice + raw.rate / 2, 0.0f);
  for (size_t i = 0; i < voice; ++i)
    raw.samples[lead + i] = static_cast<float>(level * std::sin(2 * M_PI * 220 * i / raw.rate));
  return raw;
}

TEST(AssetgenSpeech, TrimsSilenceAndMatchesLoudnessWhateverTheInputLevel) {
  const Audio quiet = finishSpeech(fakeRecording(0.05, 0.4));
  const Audio loud = finishSpeech(fakeRecording(0.8, 0.1));
  for (const Audio* a : {&quiet, &loud}) {
    EXPECT_EQ(a->rate, 44100);
    // 0.3 s of voice plus a short lead-in and tail; the silences are gone.
    EXPECT_GT(a->seconds(), 0.3);
    EXPECT_LT(a->seconds(), 0.45);
  }
  EXPECT_NEAR(20 * std::log10(rmsOf(quiet) / rmsOf(loud)), 0.0, 0.5);
  EXPECT_THROW(finishSpeech(fakeRecording(0.0, 0.1)), BuildError);
}

// A click-like burst far above the vowel (as espeak-ng's plosives are) must not make the whole
// word quieter: the word keeps the loudness of one without it, and the burst is held just under
// the peak ceiling rather than crushed.
TEST(AssetgenSpeech, ABurstIsLimitedInsteadOfLoweringTheWholeWord) {
  const Audio plain = finishSpeech(fakeRecording(0.1, 0.1));
  Audio burst = fakeRecording(0.1, 0.1);
  const size_t at = static_cast<size_t>(0.3 * burst.rate);
  for (size_t i = 0; i < 22; ++i) burst.samples[at + i] = static_cast<float>(0.6 * std::sin(M_PI * i / 22.0));
  const Audio limited = finishSpeech(burst);
  const double peakDb = 20 * std::log10(peakOf(limited));
  EXPECT_LT(peakDb, -1.49);
  EXPECT_GT(peakDb, -4.0);
  // The vowel before the burst is as loud as in the word without it.
  EXPECT_NEAR(20 * std::log10(rmsOver(limited, 0.05, 0.2) / rmsOver(plain, 0.05, 0.2)), 0.0, 0.75);
}

TEST(AssetgenSpeech, PropertyListEscapesText) {
  const std::string p = plistText({{"a&b", "<yes>"}});
  EXPECT_NE(p.find("<key>a&amp;b</key>"), std::string::npos);
  EXPECT_NE(p.find("<string>&lt;yes&gt;</string>"), std::string::npos);
}

}  // namespace
