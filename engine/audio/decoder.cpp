/*
 * Reads sound files through libsndfile and hands out their samples as 16-bit frames. Opening
 * settles the output channel count and makes sure the length is known before a caller gets the
 * object; after that, read() moves forward through the file and rewind() returns to its start.
 */
#include "engine/audio/decoder.h"

#include <sndfile.h>

#include <algorithm>

#include "engine/core/log.h"

namespace engine::audio_detail {

std::unique_ptr<Decoder> Decoder::open(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    logWarn("audio: no sound file at ", path.string());
    return nullptr;
  }
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    logWarn("audio: cannot decode ", path.string(), ": ", sf_strerror(nullptr));
    return nullptr;
  }
  // The object owns the handle from here, so the early returns below close it through the
  // destructor.
  std::unique_ptr<Decoder> d(new Decoder);
  d->file_ = file;
  d->rate_ = info.samplerate;
  d->fileChannels_ = info.channels;
  d->outChannels_ = info.channels == 2 ? 2 : 1;
  d->frames_ = info.frames;
  if (d->rate_ <= 0 || d->fileChannels_ <= 0) {
    logWarn("audio: ", path.string(), " has no usable sample format");
    return nullptr;
  }
  // Some streams do not state their length up front: count it once so completion can be timed.
  if (d->frames_ <= 0 || d->frames_ == SF_COUNT_MAX) {
    std::vector<int16_t> sink;
    int64_t total = 0, got = 0;
    while ((got = d->read(sink, 16384)) > 0) {
      total += got;
      sink.clear();
    }
    d->frames_ = total;
    // Counting left the position at the end, where the caller's first read would return 0.
    if (!d->rewind()) return nullptr;
  }
  if (d->frames_ <= 0) {
    logWarn("audio: ", path.string(), " holds no samples");
    return nullptr;
  }
  return d;
}

Decoder::~Decoder() {
  if (file_) sf_close(file_);
}

int64_t Decoder::read(std::vector<int16_t>& out, int64_t maxFrames) {
  if (maxFrames <= 0) return 0;
  if (fileChannels_ == outChannels_) {
    const size_t at = out.size();
    // Grown to the full request because libsndfile writes in place, then cut back to what arrived:
    // 100 stereo frames read out of 16384 leave 200 new samples.
    out.resize(at + static_cast<size_t>(maxFrames * outChannels_));
    const sf_count_t got = sf_readf_short(file_, out.data() + at, maxFrames);
    out.resize(at + static_cast<size_t>(std::max<sf_count_t>(got, 0) * outChannels_));
    return std::max<sf_count_t>(got, 0);
  }
  // More than two channels: average them into one.
  scratch_.resize(static_cast<size_t>(maxFrames * fileChannels_));
  const sf_count_t got = std::max<sf_count_t>(sf_readf_short(file_, scratch_.data(), maxFrames), 0);
  for (sf_count_t f = 0; f < got; ++f) {
    // The sum needs an int: six channels at 32767 add up to 196602, far beyond 16 bits, before the
    // division brings it back in range.
    int sum = 0;
    for (int c = 0; c < fileChannels_; ++c) sum += scratch_[static_cast<size_t>(f * fileChannels_ + c)];
    out.push_back(static_cast<int16_t>(sum / fileChannels_));
  }
  return got;
}

bool Decoder::rewind() { return sf_seek(file_, 0, SEEK_SET) == 0; }

}  // namespace engine::audio_detail
