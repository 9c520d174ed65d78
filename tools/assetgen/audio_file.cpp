/*
 * Encodes mono float audio to MP3 or WAV through libsndfile, decodes files back to mono, and
 * measures or reshapes buffers in place. Both writers go through writeSound(), which encodes to a
 * temporary file and commits it only after a complete write and a clean close. Failures to read or
 * write are thrown as BuildError.
 */
#include "audio_file.h"

#include <algorithm>
#include <cmath>
#include <sndfile.h>

namespace assetgen {

namespace {

// Writes through libsndfile in the given format; `configure` sets encoder options.
template <typename Configure>
void writeSound(const Audio& audio, const fs::path& path, int format, const char* kind, Configure configure) {
  if (audio.samples.empty()) throw BuildError(path.string() + ": no audio to write");
  const fs::path tmp = tempBeside(path);
  SF_INFO info{};
  info.samplerate = audio.rate;
  info.channels = 1;
  info.format = format;
  SNDFILE* f = sf_open(tmp.c_str(), SFM_WRITE, &info);
  if (!f) throw BuildError("cannot write " + path.string() + " as " + kind + ": " + sf_strerror(nullptr));
  // Encoder options have to be in place before the first frame is encoded.
  configure(f);
  const sf_count_t n = static_cast<sf_count_t>(audio.samples.size());
  const sf_count_t written = sf_writef_float(f, audio.samples.data(), n);
  // Closing flushes what the encoder still holds, so its result counts as much as the number of
  // frames written.
  const int closed = sf_close(f);
  if (written != n || closed != 0) {
    std::error_code ec;
    fs::remove(tmp, ec);
    throw BuildError("cannot write " + path.string() + ": the " + kind + " encoder failed");
  }
  commitTemp(tmp, path);
}

}  // namespace

void writeMp3(const Audio& audio, const fs::path& path, double quality) {
  writeSound(audio, path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, "MP3", [&](SNDFILE* f) {
    int mode = SF_BITRATE_MODE_VARIABLE;
    sf_command(f, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
    sf_command(f, SFC_SET_COMPRESSION_LEVEL, &quality, sizeof quality);
  });
}

void writeWav(const Audio& audio, const fs::path& path) {
  writeSound(audio, path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, "WAV", [](SNDFILE* f) {
    // Samples beyond full scale are clipped rather than wrapped round.
    sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  });
}

Audio readAudio(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) throw BuildError(path.string() + ": cannot decode: " + sf_strerror(nullptr));
  Audio a;
  a.rate = info.samplerate;
  std::vector<float> block(4096 * static_cast<size_t>(std::max(1, info.channels)));
  for (;;) {
    const sf_count_t got = sf_readf_float(f, block.data(), 4096);
    if (got <= 0) break;
    for (sf_count_t i = 0; i < got; ++i) {
      float sum = 0;
      for (int c = 0; c < info.channels; ++c) sum += block[static_cast<size_t>(i * info.channels + c)];
      // Averaging keeps the mix within the range of its channels: a stereo frame of 0.5 and -0.1
      // becomes 0.2.
      a.samples.push_back(sum / static_cast<float>(info.channels));
    }
  }
  sf_close(f);
  if (a.samples.empty() || a.rate <= 0) throw BuildError(path.string() + ": decodes to no audio");
  return a;
}

double peakOf(const Audio& a) {
  double p = 0;
  for (float s : a.samples) p = std::max(p, static_cast<double>(std::fabs(s)));
  return p;
}

double rmsOf(const Audio& a) {
  if (a.samples.empty()) return 0;
  double sum = 0;
  for (float s : a.samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(a.samples.size()));
}

void normalisePeak(Audio& a, double db) {
  const double p = peakOf(a);
  // Near silence is left alone, since dividing by such a peak would give a huge or infinite gain.
  if (p <= 1e-9) return;
  // For db = -20 the target gain is 0.1, so a peak of 0.5 gives g = 0.2 and lands at 0.1.
  const float g = static_cast<float>(dbToGain(db) / p);
  for (float& s : a.samples) s *= g;
}

void fadeEdges(Audio& a, double inSeconds, double outSeconds) {
  const size_t n = a.samples.size();
  // Each fade is capped at the buffer's length. In a short sound the two may overlap, and their
  // weights then multiply.
  const size_t fin = std::min(n, static_cast<size_t>(inSeconds * a.rate));
  const size_t fout = std::min(n, static_cast<size_t>(outSeconds * a.rate));
  // The weight is 0 at the first sample, 0.5 halfway and close to 1 at the end. The fade-out
  // mirrors it from the last sample, and a fade of zero length skips its loop, so it never divides
  // by zero.
  for (size_t i = 0; i < fin; ++i) a.samples[i] *= static_cast<float>(0.5 - 0.5 * std::cos(M_PI * i / fin));
  for (size_t i = 0; i < fout; ++i) a.samples[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(M_PI * i / fout));
}

}  // namespace assetgen
