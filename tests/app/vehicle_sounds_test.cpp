// The vehicles' own sounds in the built resource tree (TG_RESOURCE_DIR): every vehicle that the
// sound game, the puzzle boards, the jigsaw and the shadow game name has one, and each is a short,
// audible, unclipped sound that starts at once and softly, keeps out of the harsh highs and sits
// near the loudness of the spoken name it follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/content_files.h"

namespace {

namespace fs = std::filesystem;

fs::path resources() {
  const char* dir = std::getenv("TG_RESOURCE_DIR");
  return dir ? fs::path(dir) : fs::path();
}

// The sound game's vehicles, in the game's order.
const std::vector<std::string> kSoundGame = {
    "airplane", "ambulance", "bicycle", "bike",      "fighter-jet", "fire-engine", "helicopter", "horsecart", "rocket",
    "satellite", "scooter",  "ship",    "skateboard", "sportscar",  "submarine",   "train",      "tram"};
// The other vehicles whose boards and pictures play their own sound after their name.
const std::vector<std::string> kOthers = {
    "auto-rickshaw", "boat",     "bulldozer",    "bus",        "canoe",           "car",        "cementmixer",
    "conveyor-belt", "crane",    "cycle-rickshaw", "doubledecker", "dumptruck",   "elevator",   "escalator",
    "excavator",     "forklift", "formula-one-car", "golfcart", "hot-air-balloon", "hovercraft", "jeep",
    "jet-ski",       "kayak",    "lifeboat",     "limousine",  "parachute",       "police",     "roller-skates",
    "schoolbus",     "shoppingcart", "sledge",   "space-shuttle", "stroller",     "tank",       "taxi",
    "towtruck",      "tractor",  "tricycle",     "truck",      "ufo",             "van",        "wheelchair",
    "yacht"};

std::vector<std::string> allVehicles() {
  std::vector<std::string> all = kSoundGame;
  all.insert(all.end(), kOthers.begin(), kOthers.end());
  return all;
}

fs::path soundOf(const std::string& id) { return resources() / "Assets/Cars/sounds/Sounds" / (id + ".mp3"); }

using Decoded = testsupport::Sound;
// Empty when the file is missing or does not decode.
Decoded decode(const fs::path& p) { return testsupport::decodeSound(p); }

struct Measures {
  double peak = 0;
  double startPeak = 0;     // the loudest sample of the first 2 ms
  double lead = 0;          // seconds before the sound is first heard
  double longestHush = 0;   // seconds of the longest near-silence between two heard moments
  double activeDb = -200;   // level of the 20-ms frames that are heard (dBFS)
  double rmsFrequency = 0;  // where the energy sits in the spectrum, from the first differences (Hz)
};

Measures measure(const Decoded& d) {
  Measures m;
  const auto& x = d.mono;
  double energy = 0, slope = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    m.peak = std::max(m.peak, static_cast<double>(std::fabs(x[i])));
    energy += static_cast<double>(x[i]) * x[i];
    if (i) slope += static_cast<double>(x[i] - x[i - 1]) * (x[i] - x[i - 1]);
  }
  for (size_t i = 0; i < x.size() && i < static_cast<size_t>(0.002 * d.rate); ++i)
    m.startPeak = std::max(m.startPeak, static_cast<double>(std::fabs(x[i])));
  // A sine of frequency f has first differences 2 sin(pi f / rate) times its size; for a mix this
  // gives the energy-weighted (RMS) frequency.
  if (energy > 0) m.rmsFrequency = d.rate / M_PI * std::asin(std::min(1.0, std::sqrt(slope / energy) / 2));
  size_t lead = 0;
  while (lead < x.size() && std::fabs(x[lead]) < 0.01f) ++lead;
  m.lead = static_cast<double>(lead) / d.rate;

  const size_t frame = static_cast<size_t>(d.rate / 50);
  std::vector<double> frames;
  for (size_t i = 0; i + frame <= x.size(); i += frame) {
    double e = 0;
    for (size_t j = i; j < i + frame; ++j) e += static_cast<double>(x[j]) * x[j];
    frames.push_back(std::sqrt(e / static_cast<double>(frame)));
  }
  if (frames.empty()) return m;
  const double loudest = *std::max_element(frames.begin(), frames.end());
  double heardEnergy = 0;
  int heard = 0, hush = 0;
  bool begun = false;
  for (double f : frames) {
    if (f > loudest * 0.0316) {  // within 30 dB of the loudest frame
      heardEnergy += f * f;
      ++heard;
      if (begun) m.longestHush = std::max(m.longestHush, hush * 0.02);
      begun = true;
      hush = 0;
    } else if (begun) {
      ++hush;
    }
  }
  if (heard) m.activeDb = 10 * std::log10(heardEnergy / heard);
  return m;
}

TEST(VehicleSounds, EachIsAShortAudibleSoftSound) {
  ASSERT_FALSE(resources().empty()) << "TG_RESOURCE_DIR is not set";
  ASSERT_TRUE(fs::is_directory(resources())) << resources() << " is missing: build `content`";
  for (const auto& id : allVehicles()) {
    SCOPED_TRACE(id);
    const Decoded d = decode(soundOf(id));
    ASSERT_FALSE(d.mono.empty()) << soundOf(id) << " is missing or does not decode";
    EXPECT_EQ(d.rate, 44100);
    EXPECT_GE(d.seconds(), 1.0);
    EXPECT_LE(d.seconds(), 2.0);
    const Measures m = measure(d);
    EXPECT_GT(m.peak, 0.25) << "nearly silent";
    EXPECT_LT(m.peak, 0.98) << "clips";
    // It follows the spoken name at once, and swells in rather than clicking on.
    EXPECT_LT(m.lead, 0.1);
    EXPECT_LT(m.startPeak, 0.5 * m.peak);
    // One sound, not two with a pause between them.
    EXPECT_LT(m.longestHush, 0.4);
    // About as loud as a spoken name: not lost after it, not blaring.
    EXPECT_GT(m.activeDb, -22.0);
    EXPECT_LT(m.activeDb, -9.0);
    // Warm rather than shrill: its energy sits low in the spectrum.
    EXPECT_LT(m.rmsFrequency, 2500.0);
  }
}

// The sound game asks the child which vehicle makes a noise: no two vehicles may share one.
TEST(VehicleSounds, NoTwoVehiclesShareASound) {
  ASSERT_TRUE(fs::is_directory(resources())) << resources() << " is missing: build `content`";
  const std::vector<std::string> ids = allVehicles();
  std::vector<Decoded> sounds;
  for (const auto& id : ids) sounds.push_back(decode(soundOf(id)));
  for (size_t a = 0; a < ids.size(); ++a)
    for (size_t b = a + 1; b < ids.size(); ++b) {
      if (sounds[a].mono.size() != sounds[b].mono.size() || sounds[a].mono.empty()) continue;
      double diff = 0;
      for (size_t i = 0; i < sounds[a].mono.size(); ++i)
        diff = std::max(diff, static_cast<double>(std::fabs(sounds[a].mono[i] - sounds[b].mono[i])));
      EXPECT_GT(diff, 0.05) << ids[a] << " and " << ids[b] << " sound the same";
    }
}

}  // namespace
