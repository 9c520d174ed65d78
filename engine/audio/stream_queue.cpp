/*
 * Keeps an OpenAL source supplied from a small set of buffers that circulate between free_ and the
 * source's queue. Each pump() collects the played buffers, refills them from the decoder and
 * queues them again, until ended_ stops further decoding. The output is held weakly, so pumping
 * does nothing once it is gone.
 */
#include "engine/audio/stream_queue.h"

#include <AL/al.h>

#include <algorithm>

namespace engine::audio_detail {

StreamQueue::StreamQueue(std::shared_ptr<AlOutput> output, std::unique_ptr<Decoder> decoder, int loops)
    : output_(output), decoder_(std::move(decoder)), loopsLeft_(loops) {
  for (int i = 0; i < kBuffers; ++i) {
    const AlId b = output->newBuffer();
    if (!b) break;
    buffers_.push_back(b);
  }
  free_ = buffers_;
}

StreamQueue::~StreamQueue() {
  if (auto out = output_.lock())
    for (AlId b : buffers_) out->deleteBuffer(b);
}

double StreamQueue::chunkMs() const {
  const int rate = decoder_ ? decoder_->sampleRate() : 0;
  // 8192 frames at 44100 Hz last about 186 ms.
  return rate > 0 ? 1000.0 * kChunkFrames / rate : 0;
}

void StreamQueue::pump(AlId source, bool keepPlaying) {
  auto out = output_.lock();
  if (!out) return;
  out->makeCurrent();
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  for (ALint i = 0; i < processed; ++i) {
    ALuint b = 0;
    alSourceUnqueueBuffers(source, 1, &b);
    if (b) free_.push_back(b);
  }
  while (!free_.empty() && !ended_) {
    chunk_.clear();
    int64_t frames = 0;
    // A chunk may span several passes, so a short loop has no gap: a 3000-frame file with two
    // extra passes fills the first chunk with 3000, 3000 and 2192 frames.
    while (frames < kChunkFrames) {
      const int64_t got = decoder_->read(chunk_, kChunkFrames - frames);
      frames += got;
      if (got > 0) {
        readSinceRewind_ = true;
        continue;
      }
      // End of the file: another pass, or the end of the stream (also when a whole pass gave
      // nothing, so a broken file cannot spin here forever).
      if (loopsLeft_ == 0 || !readSinceRewind_ || !decoder_->rewind()) {
        ended_ = true;
        break;
      }
      readSinceRewind_ = false;
      // A count of -1 is left alone, so it never reaches the 0 that ends the stream.
      if (loopsLeft_ > 0) --loopsLeft_;
    }
    if (frames == 0) break;
    const AlId b = free_.back();
    if (!out->fillBuffer(b, chunk_.data(), frames, decoder_->channels(), decoder_->sampleRate())) {
      ended_ = true;
      break;
    }
    // The buffer leaves free_ only after it was filled, so a failed fill does not lose track of
    // it.
    free_.pop_back();
    ALuint id = b;
    alSourceQueueBuffers(source, 1, &id);
  }
  if (keepPlaying) {
    ALint state = 0, queued = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    if (state != AL_PLAYING && queued > 0) alSourcePlay(source);
  }
}

}  // namespace engine::audio_detail
