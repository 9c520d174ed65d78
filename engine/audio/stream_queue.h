#pragma once
// Feeds one playing stream to its OpenAL source: a few buffers of decoded chunks, refilled from
// the main loop's frame hook as the source finishes them (no worker thread). Loops by rewinding
// the decoder. Private to engine/audio.
#include <memory>
#include <vector>

#include "engine/audio/al_output.h"
#include "engine/audio/decoder.h"

namespace engine::audio_detail {

class StreamQueue {
 public:
  // loops: 0 = once, -1 = forever, n = n extra passes.
  StreamQueue(std::shared_ptr<AlOutput> output, std::unique_ptr<Decoder> decoder, int loops);
  ~StreamQueue();  // the source must have been stopped and emptied first
  StreamQueue(const StreamQueue&) = delete;
  StreamQueue& operator=(const StreamQueue&) = delete;

  bool ok() const { return !buffers_.empty(); }
  // Takes back the chunks the source has played and queues fresh ones. When `keepPlaying`, a
  // source that ran dry (the loop stalled) while data is left is started again.
  void pump(AlId source, bool keepPlaying);
  bool finished() const { return ended_; }  // the decoder has nothing more to give
  // How long one chunk sounds at pitch 1 (ms): the stream needs pumping once a chunk has played,
  // while the others still queued keep the source fed.
  double chunkMs() const;

 private:
  static constexpr int kBuffers = 4;
  static constexpr int kChunkFrames = 8192;

  std::weak_ptr<AlOutput> output_;
  std::unique_ptr<Decoder> decoder_;
  int loopsLeft_;
  bool ended_ = false;
  bool readSinceRewind_ = false;
  std::vector<AlId> buffers_, free_;
  std::vector<int16_t> chunk_;
};

}  // namespace engine::audio_detail
