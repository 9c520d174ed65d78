/*
 * Plays sounds on numbered channels, with the runtime clock deciding when a play ends and OpenAL
 * only making it audible. play puts a Voice on a channel and startSource sets up that channel's
 * source; from then on update, run from a frame hook, moves fades, brings each voice's elapsed
 * time forward, refills queues and ends finished plays through endVoice. Ended plays leave their
 * callbacks in a pending list that update empties last. When no output opened, the same
 * bookkeeping runs with the OpenAL steps skipped. nextDue tells the runtime when update is next
 * needed, so new per-frame work in update has to be reflected there.
 */
#include "engine/audio/audio.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/audio/al_output.h"
#include "engine/audio/decoder.h"
#include "engine/audio/stream_queue.h"
#include "engine/core/log.h"

namespace engine {

namespace audio_detail {
// One play on one channel. Owned by its channel only, so an AudioSource's weak_ptr expires the
// moment the play ends.
struct Voice {
  // A plain pointer is enough, since the voices sit in the channels that the Audio destructor
  // clears.
  Audio* owner = nullptr;
  int channel = 0;
  SoundHandle sound;
  int loops = 0;
  AudioCompleteFn onComplete;
  double total = 0;       // ms of sound time until the end, all passes (infinity: forever)
  double elapsed = 0;     // ms of sound time played so far
  double lastUpdate = 0;  // runtime ms elapsed was last brought up to
  float pitch = 1;
  bool paused = false;
  // Number of this play's Play event in the probe, through which setVoicePitch later writes the
  // pitch into that event.
  uint64_t probeSeq = 0;
  int queuedPasses = 0;  // whole sound, counted loops: copies of the buffer queued so far
  std::shared_ptr<StreamQueue> stream;
  double lastPump = 0;  // runtime ms the stream was last topped up
};
}  // namespace audio_detail

using audio_detail::AlOutput;
using audio_detail::Decoder;
using audio_detail::StreamQueue;
using audio_detail::Voice;

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr double kSlackMs = 1e-6;  // clock and lengths carry rounding; see Timers
constexpr float kMinPitch = 1.0f / 64, kMaxPitch = 16.0f;
// Counted loops of a whole sound queue this many copies of its buffer ahead at most.
constexpr int kQueuedPassesAhead = 8;
// How long a finished play may keep sounding its tail on a spare source (runtime ms).
constexpr double kDrainMs = 250;

// NaN fails the comparison and so becomes 0, like a negative volume.
float clampVolume(float v) { return v >= 0 ? std::min(v, 1.0f) : 0.0f; }
}  // namespace

// ---- AudioSource ----

void AudioSource::setPitch(float pitch) const {
  // Once the play has ended the lock fails and the call does nothing, even if another sound now
  // uses the channel.
  if (auto v = voice_.lock()) v->owner->setVoicePitch(*v, pitch);
}

float AudioSource::pitch() const {
  auto v = voice_.lock();
  return v ? v->pitch : 1.0f;
}

bool AudioSource::isPlaying() const { return !voice_.expired(); }

int AudioSource::channel() const {
  auto v = voice_.lock();
  return v ? v->channel : 0;
}

// ---- Audio ----

Audio::Audio(Runtime& rt) : Audio(rt, AudioOptions{}) {}

Audio::Audio(Runtime& rt, AudioOptions options)
    : rt_(rt), options_(options), channels_(kChannels), probe_(options.probeCapacity) {
  // A headless run never needs the speakers: OpenAL Soft's "null" device mixes into nothing.
  // OpenAL reads this once, on its first call of any kind, so it is set before any output opens.
  if (rt_.options().headless) setenv("ALSOFT_DRIVERS", "null", 0);
  if (options_.output == AudioOutput::Device) {
    al_ = AlOutput::openDevice();
  } else if (options_.output == AudioOutput::Loopback) {
    al_ = AlOutput::openLoopback(options_.loopbackRate);
  }
  if (al_) {
    // All or nothing: if one source cannot be made, the output is dropped and the ids are zeroed,
    // so no channel keeps an id from an output that is gone.
    for (auto& ch : channels_) {
      ch.source = al_->newSource();
      if (ch.source) continue;
      logWarn("audio: could not make ", kChannels, " sources; running without sound");
      al_.reset();  // frees the sources made so far
      for (auto& c : channels_) c.source = 0;
      break;
    }
  }
  output_ = al_ ? options_.output : AudioOutput::None;
  if (al_) {
    al_->makeCurrent();
    for (auto& ch : channels_) alSourcei(ch.source, AL_SOURCE_RELATIVE, AL_TRUE);  // no 3D placement
  }
  // Counting starts at the clock's present position, so the first loopback mix covers only the
  // time since the service was made. At 2000 ms and 44100 Hz that is frame 88200.
  renderedFrames_ = std::llround(rt_.now() * renderRate() / 1000.0);
  frameHook_ = rt_.addFrameHook(FramePhase::Timers, [this](double now) { update(now); });
  activityProbe_ = rt_.addActivityProbe([this] { return nextDue(); });
}

Audio::~Audio() {
  // The hook and the probe both capture this object, so they are taken off before anything they
  // use is torn down.
  rt_.removeFrameHook(frameHook_);
  rt_.removeActivityProbe(activityProbe_);
  pending_.clear();
  // Sources let go of their buffers before the sounds and stream queues that own them go.
  if (al_) {
    for (auto& ch : channels_) releaseSource(ch.source);
    for (auto& d : draining_) releaseSource(d.source);
  }
  channels_.clear();
  draining_.clear();
  al_.reset();
}

// The one place a sound path becomes a file.
std::filesystem::path Audio::resolve(const std::string& path) const {
  std::filesystem::path p(path);
  if (p.is_relative()) p = rt_.options().resourceDir / p;
  return p;
}

SoundHandle Audio::loadSound(const std::string& path) { return load(path, false); }
SoundHandle Audio::loadStream(const std::string& path) { return load(path, true); }

// Opens the file once for its format and length. A stream keeps just that; a whole sound is
// decoded in full and, if there is an output, copied into an OpenAL buffer.
SoundHandle Audio::load(const std::string& path, bool stream) {
  const auto file = resolve(path);
  auto decoder = Decoder::open(file);
  if (!decoder) return nullptr;
  std::shared_ptr<Sound> s(new Sound);
  s->path_ = path;
  s->file_ = file;
  s->stream_ = stream;
  s->rate_ = decoder->sampleRate();
  s->channels_ = decoder->channels();
  s->durationMs_ = decoder->durationMs();
  if (stream) return s;  // each play opens its own decoder

  std::vector<int16_t> pcm;
  pcm.reserve(static_cast<size_t>(decoder->frames() * s->channels_));
  // The body is empty because read does the work, adding to pcm until it returns 0 or less.
  while (decoder->read(pcm, 65536) > 0) {
  }
  const int64_t frames = static_cast<int64_t>(pcm.size()) / s->channels_;
  if (frames == 0) {
    logWarn("audio: ", file.string(), " decoded to nothing");
    return nullptr;
  }
  s->durationMs_ = 1000.0 * static_cast<double>(frames) / s->rate_;  // what decoded, not the header
  if (al_) {
    s->buffer_ = al_->newBuffer(pcm.data(), frames, s->channels_, s->rate_);
    if (!s->buffer_) {
      logWarn("audio: OpenAL refused the samples of ", file.string());
      return nullptr;
    }
    // Remembers which output the buffer id belongs to; play compares it with its own output before
    // using the id.
    s->output_ = al_;
  }
  return s;
}

// Checks the sound and the channel, ends what was playing there, then starts the new voice. The
// voice is stored on the channel only after its source has started, so a failed start leaves the
// channel empty and drops the callback.
int Audio::play(const SoundHandle& sound, PlayOptions options) {
  if (!sound) {
    logDebug("audio: play of an empty sound");
    return 0;
  }
  // Buffer ids mean something only on the output that made them. Streams pass because each play
  // opens its own decoder, and without an output no buffer is used.
  if (al_ && !sound->isStream() && sound->output_.lock() != al_) {
    logWarn("audio: ", sound->path(), " was loaded by another audio service");
    return 0;
  }
  const int channel = options.channel == 0 ? findFreeChannel() : options.channel;
  if (!validChannel(channel)) {
    if (options.channel == 0) logDebug("audio: no free channel for ", sound->path());
    else logWarn("audio: no channel ", options.channel);
    return 0;
  }
  Channel& ch = at(channel);
  // This happens before the new sound is started, so the old play is stopped even if the new one
  // then fails.
  if (ch.voice) endVoice(channel, false);

  auto v = std::make_shared<Voice>();
  v->owner = this;
  v->channel = channel;
  v->sound = sound;
  // Every negative count becomes -1, which later code tests as below zero for "forever".
  v->loops = options.loops < 0 ? -1 : options.loops;
  v->onComplete = std::move(options.onComplete);
  // A 1500 ms sound with loops = 2 makes three passes, so its total is 4500 ms. This is sound
  // time; pitch is applied as elapsed advances.
  v->total = v->loops < 0 ? kNever : sound->durationMs() * (v->loops + 1);
  v->lastUpdate = rt_.now();
  if (al_ && !startSource(ch, *v)) {
    // The source may already hold queued buffers, so it is emptied while the voice that keeps them
    // alive still exists.
    releaseSource(ch.source);
    return 0;
  }
  ch.voice = v;

  AudioEvent e = event(AudioEvent::Kind::Play, channel);
  e.path = sound->path();
  e.volume = ch.volume;
  e.loops = v->loops;
  v->probeSeq = probe_.record(std::move(e));
  return channel;
}

// Resets the source, attaches the sound in one of three ways (stream queue, endless loop, counted
// passes) and starts it. Returns false on failure and leaves the cleaning up to play.
bool Audio::startSource(Channel& ch, Voice& v) {
  al_->makeCurrent();
  const ALuint s = ch.source;
  // The source may come from an earlier play or from the spares, so its buffers, pitch and gain
  // are all set afresh. It has to be stopped first, as OpenAL rejects a buffer change on a playing
  // source.
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, 0);
  alSourcef(s, AL_PITCH, 1.0f);
  alSourcef(s, AL_GAIN, ch.volume);
  alGetError();
  if (v.sound->isStream()) {
    auto decoder = Decoder::open(v.sound->file());
    if (!decoder) return false;
    v.stream = std::make_shared<StreamQueue>(al_, std::move(decoder), v.loops);
    if (!v.stream->ok()) return false;
    // Looping must be off for a queue: a looping source repeats what is queued and never reports
    // buffers as processed.
    alSourcei(s, AL_LOOPING, AL_FALSE);
    v.stream->pump(s, false);
    v.lastPump = rt_.now();
  } else if (v.loops < 0) {
    alSourcei(s, AL_LOOPING, AL_TRUE);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(v.sound->buffer_));
  } else {
    // Counted loops: the same buffer queued once per pass, topped up as passes finish.
    alSourcei(s, AL_LOOPING, AL_FALSE);
    ALuint b = v.sound->buffer_;
    // With loops = 2 all three passes are queued now. With loops = 20 only 8 of the 21 are, and
    // update adds the other 13 as passes finish.
    v.queuedPasses = std::min(v.loops + 1, kQueuedPassesAhead);
    for (int i = 0; i < v.queuedPasses; ++i) alSourceQueueBuffers(s, 1, &b);
  }
  alSourcePlay(s);
  // OpenAL keeps the first error until it is read, so this one check covers the source calls since
  // the reset above.
  if (const ALenum err = alGetError(); err != AL_NO_ERROR) {
    logWarn("audio: OpenAL could not start ", v.sound->path(), " (error ", err, ")");
    return false;
  }
  return true;
}

void Audio::releaseSource(unsigned int source) {
  if (!al_ || !source) return;
  al_->makeCurrent();
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
}

// Frees the channel, deals with its source, records the event and queues the callback. The local
// voice lives until the return, so the sound or stream outlasts the release of the source.
void Audio::endVoice(int channel, bool completed) {
  Channel& ch = at(channel);
  auto v = std::move(ch.voice);
  ch.voice.reset();
  if (!v) return;
  if (al_) {
    unsigned int spare = 0;
    // Only a play that reached its end gets a spare source for its tail; a stopped one is cut off
    // at once. If no spare can be had, a finished play is cut off too.
    if (completed && !v->paused) {
      if (!spareSources_.empty()) {
        spare = spareSources_.back();
        spareSources_.pop_back();
      } else {
        spare = al_->newSource();
        if (spare) {
          al_->makeCurrent();
          alSourcei(spare, AL_SOURCE_RELATIVE, AL_TRUE);
        }
      }
    }
    if (spare) {
      // Let the tail finish on the old source; the channel carries on with the spare one.
      std::shared_ptr<const void> keep = v->stream ? std::shared_ptr<const void>(v->stream)
                                                   : std::shared_ptr<const void>(v->sound);
      // The entry takes over the old source together with whatever it reads from, so a new play on
      // this channel cannot cut the tail short.
      draining_.push_back({ch.source, std::move(keep), rt_.now() + kDrainMs});
      ch.source = spare;
    } else {
      releaseSource(ch.source);
    }
  }
  probe_.record(event(completed ? AudioEvent::Kind::End : AudioEvent::Kind::Stop, channel));
  // Queued rather than called, because the caller may be in the middle of play, stop or the
  // channel loop in update.
  if (v->onComplete) pending_.push_back({std::move(v->onComplete), {channel, completed}});
}

void Audio::stop(int channel) {
  // Channel 0 matches every channel, while a number outside 1..32 matches none and does nothing.
  for (int c = 1; c <= kChannels; ++c)
    if ((channel == 0 || channel == c) && at(c).voice) endVoice(c, false);
}

void Audio::pause(int channel) {
  for (int c = 1; c <= kChannels; ++c) {
    if (channel != 0 && channel != c) continue;
    Channel& ch = at(c);
    if (!ch.voice || ch.voice->paused) continue;
    // Must come before the flag is set, as advanceVoice adds no time to a paused voice and the
    // stretch since the last frame would be lost.
    advanceVoice(*ch.voice, rt_.now());
    ch.voice->paused = true;
    if (al_) {
      al_->makeCurrent();
      alSourcePause(ch.source);
    }
    probe_.record(event(AudioEvent::Kind::Pause, c));
  }
}

void Audio::resume(int channel) {
  for (int c = 1; c <= kChannels; ++c) {
    if (channel != 0 && channel != c) continue;
    Channel& ch = at(c);
    if (!ch.voice || !ch.voice->paused) continue;
    ch.voice->paused = false;
    // Moves the starting point to now, so the time spent paused is not counted as played.
    ch.voice->lastUpdate = rt_.now();
    if (al_) {
      al_->makeCurrent();
      alSourcePlay(ch.source);
    }
    probe_.record(event(AudioEvent::Kind::Resume, c));
  }
}

void Audio::applyGain(int channel) {
  if (!al_) return;
  al_->makeCurrent();
  alSourcef(at(channel).source, AL_GAIN, at(channel).volume);
}

void Audio::setVolume(int channel, float volume) {
  volume = clampVolume(volume);
  for (int c = 1; c <= kChannels; ++c) {
    if (channel != 0 && channel != c) continue;
    // Without this the next update would overwrite the new volume with the fade's value.
    at(c).fade.active = false;
    at(c).volume = volume;
    applyGain(c);
    AudioEvent e = event(AudioEvent::Kind::Volume, c);
    e.volume = volume;
    probe_.record(std::move(e));
  }
}

float Audio::volume(int channel) const { return validChannel(channel) ? at(channel).volume : 0.0f; }

void Audio::setMasterVolume(float volume) {
  master_ = clampVolume(volume);
  if (al_) {
    al_->makeCurrent();
    // The listener's gain scales all sources in the context, so the channel volumes stay as they
    // are.
    alListenerf(AL_GAIN, master_);
  }
  AudioEvent e = event(AudioEvent::Kind::Volume, 0);
  e.volume = master_;
  probe_.record(std::move(e));
}

void Audio::fade(int channel, float toVolume, double timeMs) {
  toVolume = clampVolume(toVolume);
  for (int c = 1; c <= kChannels; ++c) {
    if (channel != 0 && channel != c) continue;
    Channel& ch = at(c);
    if (timeMs > 0) {
      // Starts from the volume reached so far, so a fade that replaces a running one continues
      // without a jump.
      ch.fade = {true, ch.volume, toVolume, rt_.now(), timeMs};
    } else {
      ch.fade.active = false;
      ch.volume = toVolume;
      applyGain(c);
    }
    AudioEvent e = event(AudioEvent::Kind::Fade, c);
    e.volume = toVolume;
    e.durationMs = std::max(0.0, timeMs);
    probe_.record(std::move(e));
  }
}

bool Audio::isChannelActive(int channel) const {
  // Without an output this is false even while a voice holds the channel. findFreeChannel looks at
  // the voice itself, so such channels still count as taken.
  return output_ != AudioOutput::None && validChannel(channel) && at(channel).voice;
}

bool Audio::isChannelPaused(int channel) const {
  return isChannelActive(channel) && at(channel).voice->paused;
}

void Audio::reserveChannels(int n) { reserved_ = std::clamp(n, 0, kChannels); }

int Audio::findFreeChannel() const {
  // With all 32 channels reserved the loop starts at 33 and never runs, which gives 0.
  for (int c = reserved_ + 1; c <= kChannels; ++c)
    if (!at(c).voice) return c;
  return 0;
}

AudioSource Audio::source(int channel) {
  if (!validChannel(channel) || !at(channel).voice) return AudioSource{};
  return AudioSource(at(channel).voice);
}

void Audio::setVoicePitch(Voice& v, float pitch) {
  // NaN and infinity fall back to normal pitch; the lower bound keeps pitch above zero, which
  // nextDue relies on when it divides by it.
  pitch = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
  advanceVoice(v, rt_.now());  // the time so far ran at the old pitch
  v.pitch = pitch;
  if (al_) {
    al_->makeCurrent();
    alSourcef(at(v.channel).source, AL_PITCH, pitch);
  }
  if (AudioEvent* play = probe_.find(v.probeSeq)) play->pitch = pitch;
  AudioEvent e = event(AudioEvent::Kind::Pitch, v.channel);
  e.pitch = pitch;
  probe_.record(std::move(e));
}

void Audio::advanceVoice(Voice& v, double now) {
  // Elapsed counts sound time, so 100 ms of clock at pitch 2 adds 200 ms. A paused voice only has
  // its timestamp moved.
  if (!v.paused) v.elapsed += (now - v.lastUpdate) * v.pitch;
  v.lastUpdate = now;
}

std::vector<int16_t> Audio::takeRenderedSamples() { return std::exchange(rendered_, {}); }

int Audio::renderRate() const { return al_ ? al_->sampleRate() : options_.loopbackRate; }

AudioEvent Audio::event(AudioEvent::Kind kind, int channel) const {
  AudioEvent e;
  e.kind = kind;
  e.timeMs = rt_.now();
  e.channel = channel;
  return e;
}

void Audio::update(double now) {
  // Loopback: mix what sounded since the last frame, so the samples follow the runtime clock.
  if (al_ && al_->isLoopback()) {
    // Worked out from the absolute time, so rounding does not build up. At 44100 Hz, 16 ms gives
    // frame 706 and 32 ms gives 1411, so the second mix is 705 frames.
    const int64_t target = std::llround(now * al_->sampleRate() / 1000.0);
    al_->render(target - renderedFrames_, rendered_);
    // If the clock were to step back, nothing is rendered and the count stays, so no stretch is
    // mixed twice.
    renderedFrames_ = std::max(renderedFrames_, target);
    // One minute of stereo samples, 5,292,000 at 44100 Hz. Going over it drops the oldest 30
    // seconds, an even number of samples, so left and right stay in step.
    const size_t cap = static_cast<size_t>(al_->sampleRate()) * 2 * 60;
    if (rendered_.size() > cap) rendered_.erase(rendered_.begin(), rendered_.begin() + static_cast<std::ptrdiff_t>(cap / 2));
  }

  for (int c = 1; c <= kChannels; ++c) {
    Fade& f = at(c).fade;
    if (!f.active) continue;
    // Share of the fade that has passed: from 1 to 0 over 1000 ms, 250 ms in, t is 0.25 and the
    // volume 0.75. At the end the target is assigned directly, so it is met exactly.
    const double t = (now - f.start) / f.time;
    if (t >= 1 - kSlackMs) {
      at(c).volume = f.to;
      f.active = false;
    } else {
      at(c).volume = f.from + (f.to - f.from) * static_cast<float>(std::max(0.0, t));
    }
    applyGain(c);
  }

  for (int c = 1; c <= kChannels; ++c) {
    Channel& ch = at(c);
    if (!ch.voice) continue;
    Voice& v = *ch.voice;
    advanceVoice(v, now);
    // The slack keeps a rounding error from delaying the end by a whole frame. An endless play has
    // an infinite total and never gets here.
    if (v.elapsed >= v.total - kSlackMs) {
      endVoice(c, true);
      continue;
    }
    if (!al_ || v.paused) continue;
    if (v.stream) {
      v.stream->pump(ch.source, true);
      v.lastPump = now;
    } else if (v.loops >= 0 && v.queuedPasses < v.loops + 1) {
      al_->makeCurrent();
      ALint processed = 0;
      alGetSourcei(ch.source, AL_BUFFERS_PROCESSED, &processed);
      ALuint b = v.sound->buffer_;
      // Finished copies are taken off the queue even when fewer are added back, as near the last
      // passes. With 21 passes and 8 queued, one finished copy makes room for the ninth.
      for (ALint i = 0; i < processed; ++i) {
        ALuint done = 0;
        alSourceUnqueueBuffers(ch.source, 1, &done);
      }
      const int more = std::min<int>(processed, v.loops + 1 - v.queuedPasses);
      for (int i = 0; i < more; ++i) alSourceQueueBuffers(ch.source, 1, &b);
      v.queuedPasses += more;
      ALint state = 0;
      alGetSourcei(ch.source, AL_SOURCE_STATE, &state);
      if (more > 0 && state != AL_PLAYING) alSourcePlay(ch.source);  // ran dry while the loop stalled
    }
  }

  if (al_) {
    al_->makeCurrent();
    // A tail is done when its source falls silent or its 250 ms are up. The source is emptied
    // before the entry and its hold on the sound go, then waits among the spares for endVoice.
    std::erase_if(draining_, [&](Draining& d) {
      ALint state = 0;
      alGetSourcei(d.source, AL_SOURCE_STATE, &state);
      if (state == AL_PLAYING && now < d.until) return false;
      releaseSource(d.source);
      spareSources_.push_back(d.source);
      return true;
    });
  }

  // Callbacks last, from a list of their own: they may play, stop and queue more.
  auto due = std::exchange(pending_, {});
  // The loop walks the list taken above, so a callback that stops a channel adds to the emptied
  // pending_ and that completion arrives in the next update.
  for (auto& p : due) p.fn(p.completion);
}

double Audio::nextDue() const {
  // Waiting callbacks and sounding tails are handled only in update, so either one asks for the
  // very next frame.
  if (!pending_.empty() || !draining_.empty()) return 0;
  const double now = rt_.now();
  double due = kNever;
  for (const auto& ch : channels_) {
    if (ch.fade.active) return 0;
    if (!ch.voice || ch.voice->paused) continue;
    const Voice& v = *ch.voice;
    // Counted loops being topped up and the loopback mixer need every frame; a stream, once a
    // chunk has played.
    if (al_ && (al_->isLoopback() || (!v.stream && v.loops >= 0 && v.queuedPasses < v.loops + 1))) return 0;
    // Chunk length is sound time, so it shrinks with pitch: a 200 ms chunk at pitch 2 is used up
    // after 100 ms of clock.
    if (al_ && v.stream) due = std::min(due, v.lastPump + v.stream->chunkMs() / v.pitch);
    // Works out the position at this moment without changing the voice. With 3000 ms of sound left
    // at pitch 2, the end is due 1500 ms from now.
    const double played = v.elapsed + (now - v.lastUpdate) * v.pitch;
    due = std::min(due, now + (v.total - played) / v.pitch);
  }
  return due;
}

}  // namespace engine
