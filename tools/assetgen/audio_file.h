#pragma once
// Mono audio buffers and their files: MP3 (libsndfile with its MPEG layer III encoder) and 16-bit
// PCM WAV, which loops without the encoder's padding at the seam.
#include <cmath>
#include <vector>

#include "fs_util.h"

namespace assetgen {

struct Audio {
  int rate = 44100;
  std::vector<float> samples;  // mono, nominally within [-1, 1]
  double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }
};

// quality: 0 (best, largest) .. 1 (smallest). Atomic; throws BuildError.
void writeMp3(const Audio& audio, const fs::path& path, double quality = 0.3);
// 16-bit PCM, clipped to [-1, 1]. Atomic; throws BuildError.
void writeWav(const Audio& audio, const fs::path& path);
// Any file libsndfile reads (WAV, MP3 ...), mixed down to mono. Throws BuildError.
Audio readAudio(const fs::path& path);

double peakOf(const Audio& a);
double rmsOf(const Audio& a);
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
// Scales the whole buffer so that its peak lands at `db` dBFS (silence stays silent).
void normalisePeak(Audio& a, double db);
// Short raised-cosine fades at both ends, so a sound never starts or stops with a click.
void fadeEdges(Audio& a, double inSeconds, double outSeconds);

}  // namespace assetgen
