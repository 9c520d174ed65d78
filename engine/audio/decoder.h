#pragma once
// Decodes a sound file (WAV, OGG Vorbis, MP3 and whatever else libsndfile reads) into 16-bit
// PCM, mono or stereo, in chunks. Files with more than two channels are mixed down to mono.
// Private to engine/audio.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace engine::audio_detail {

class Decoder {
 public:
  // nullptr (and a log line) when the file is missing, unreadable or not a sound.
  static std::unique_ptr<Decoder> open(const std::filesystem::path& path);
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  int sampleRate() const { return rate_; }
  int channels() const { return outChannels_; }  // 1 or 2
  int64_t frames() const { return frames_; }
  double durationMs() const { return rate_ > 0 ? 1000.0 * static_cast<double>(frames_) / rate_ : 0; }

  // Appends up to maxFrames frames to out (interleaved); returns the frames read, 0 at the end.
  int64_t read(std::vector<int16_t>& out, int64_t maxFrames);
  bool rewind();

 private:
  Decoder() = default;
  SNDFILE* file_ = nullptr;
  int rate_ = 0;
  int fileChannels_ = 0;
  int outChannels_ = 0;
  int64_t frames_ = 0;
  std::vector<int16_t> scratch_;
};

}  // namespace engine::audio_detail
