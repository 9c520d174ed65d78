#pragma once
// The OpenAL side of the audio service: one device and context, either a real output device
// (OpenAL Soft's "null" backend when headless) or a loopback device whose samples are rendered
// into memory on the runtime clock. Private to engine/audio.
//
// Buffers are tracked here so that closing the output frees whatever is left, and a sound that
// outlives its output (an app holding a handle past the runtime) finds the output gone through
// its weak_ptr and frees nothing itself.
#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace engine::audio_detail {

using AlId = unsigned int;  // ALuint

class AlOutput {
 public:
  // nullptr when no device could be opened (the caller then runs without sound).
  static std::shared_ptr<AlOutput> openDevice();
  static std::shared_ptr<AlOutput> openLoopback(int sampleRate);
  ~AlOutput();
  AlOutput(const AlOutput&) = delete;
  AlOutput& operator=(const AlOutput&) = delete;

  bool isLoopback() const { return loopback_; }
  int sampleRate() const { return rate_; }

  // Every AL call must follow this: several outputs may exist in one process (tests).
  void makeCurrent();

  AlId newSource();  // 0 on failure
  void deleteSource(AlId source);
  AlId newBuffer(const int16_t* samples, int64_t frames, int channels, int rate);  // 0 on failure
  AlId newBuffer();  // empty, for stream chunks
  bool fillBuffer(AlId buffer, const int16_t* samples, int64_t frames, int channels, int rate);
  void deleteBuffer(AlId buffer);

  // Loopback only: mixes `frames` stereo frames and appends them to `out` (interleaved int16).
  void render(int64_t frames, std::vector<int16_t>& out);

 private:
  AlOutput() = default;
  bool makeContext(const int* attributes);

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool loopback_ = false;
  int rate_ = 0;
  void* renderFn_ = nullptr;  // alcRenderSamplesSOFT
  std::set<AlId> sources_, buffers_;
};

}  // namespace engine::audio_detail
