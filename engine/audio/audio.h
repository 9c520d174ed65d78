#pragma once
// The audio service: 32 numbered channels (1..32) playing whole sounds or streams, with loops,
// per-channel and master volume, fades on the runtime clock, pitch, pause/resume, reserved
// channels and completion callbacks. One service per runtime: Runtime::service<Audio>().
//
// Rules:
// - Timing follows the runtime clock, not the sound card: a play ends after its length (times
//   its passes, divided by its pitch, plus any time spent paused) of runtime time, in the first
//   frame at or past that point. Tests that advance the clock get the same answer as the real
//   loop. On the real loop the clock follows real time, so the card and the clock agree; a source
//   that is still sounding its last few milliseconds when the clock says "done" finishes on a
//   spare source while the channel is already free.
// - Completion callbacks ({channel, completed}) are delivered from the frame hook, never from
//   inside the call that caused them: a play that ran to its end reports completed = true, one
//   that was stopped (stop(), or replaced by a play on the same channel) reports false. A play
//   that could not start (returned 0) has no callback. Callbacks may play and stop freely.
//   Pending callbacks are dropped when the service goes away.
// - play(channel 0) takes the lowest free channel above the reserved ones; an explicit channel
//   may be reserved, and a sound already on it is stopped first.
// - A channel's volume belongs to the channel and persists from play to play; fades change it
//   over time (and keep going whether or not a sound plays); setVolume cancels a fade. Pitch
//   belongs to one play: each play starts at pitch 1.
// - Each play keeps its sound alive until it ends, so dropping a handle while it plays is safe.
// - Output: the default opens the audio device (OpenAL Soft's "null" device when the runtime is
//   headless). When no device opens, the service runs without sound: every call is accepted,
//   channels report inactive (nothing is audible), plays still take channel numbers and their
//   callbacks still arrive after their length. The loopback output renders into memory on the
//   runtime clock (each frame mixes that frame's samples) for tests that listen to the result.
// - Missing or undecodable files give an empty handle and a log line, never a crash.
// - Paths are filesystem paths, relative ones resolved against the runtime's resource folder.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_probe.h"
#include "engine/audio/sound.h"
#include "engine/core/runtime.h"

namespace engine {

namespace audio_detail {
class AlOutput;
class StreamQueue;
struct Voice;
}  // namespace audio_detail

struct AudioCompletion {
  int channel = 0;
  bool completed = false;  // true: played to its end; false: stopped
};
using AudioCompleteFn = std::function<void(const AudioCompletion&)>;

struct PlayOptions {
  int channel = 0;  // 0: the lowest free unreserved channel
  int loops = 0;    // 0: once, -1: forever, n: n extra passes
  AudioCompleteFn onComplete = nullptr;
};

enum class AudioOutput { Device, Loopback, None };

struct AudioOptions {
  AudioOutput output = AudioOutput::Device;
  int loopbackRate = 44100;  // Loopback: sample frames per second, stereo 16-bit
  size_t probeCapacity = 10000;
};

// The source a play sounds on. Bound to that one play: once it ended (or another sound took
// the channel) the handle does nothing and reads pitch 1.
class AudioSource {
 public:
  AudioSource() = default;
  void setPitch(float pitch) const;  // clamped to [1/64, 16]
  float pitch() const;
  bool isPlaying() const;  // the play is still on its channel (paused counts)
  int channel() const;     // 0 once the play ended

 private:
  friend class Audio;
  explicit AudioSource(std::weak_ptr<audio_detail::Voice> voice) : voice_(std::move(voice)) {}
  std::weak_ptr<audio_detail::Voice> voice_;
};

class Audio {
 public:
  static constexpr int kChannels = 32;

  explicit Audio(Runtime& rt);
  Audio(Runtime& rt, AudioOptions options);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Empty handle (and a log line) for a missing, unreadable or undecodable file.
  SoundHandle loadSound(const std::string& path);
  SoundHandle loadStream(const std::string& path);

  // The channel used, or 0 when nothing could play (no free channel, empty or foreign sound,
  // channel out of range).
  int play(const SoundHandle& sound, PlayOptions options = {});
  void stop(int channel = 0);  // 0: every channel
  void pause(int channel = 0);
  void resume(int channel = 0);

  void setVolume(int channel, float volume);  // 0..1; channel 0: every channel
  float volume(int channel) const;
  void setMasterVolume(float volume);
  float masterVolume() const { return master_; }
  // Moves the channel's volume (0: every channel's) linearly to toVolume over timeMs.
  void fade(int channel, float toVolume, double timeMs);

  bool isChannelActive(int channel) const;  // playing or paused
  bool isChannelPaused(int channel) const;
  void reserveChannels(int n);  // channels 1..n are never taken by "next free"
  int reservedChannels() const { return reserved_; }
  int findFreeChannel() const;  // what play(channel 0) would take, 0 when none

  AudioSource source(int channel);

  AudioProbe& probe() { return probe_; }
  AudioOutput output() const { return output_; }  // what actually opened

  // Loopback: the samples mixed so far (interleaved stereo int16 at loopbackRate), handed over
  // and cleared. Keeps at most the last minute or so between takes.
  std::vector<int16_t> takeRenderedSamples();
  int renderRate() const;

  // When the loop next has work for the sound (runtime ms): 0 for every frame, infinity for none.
  double nextDue() const;

 private:
  friend class AudioSource;
  struct Fade {
    bool active = false;
    float from = 0, to = 0;
    double start = 0, time = 0;
  };
  struct Channel {
    float volume = 1;
    Fade fade;
    unsigned int source = 0;  // AL source
    std::shared_ptr<audio_detail::Voice> voice;
  };
  struct Draining {
    unsigned int source;
    std::shared_ptr<const void> keep;  // the sound or stream queue it still reads
    double until;
  };
  struct Pending {
    AudioCompleteFn fn;
    AudioCompletion completion;
  };

  std::filesystem::path resolve(const std::string& path) const;
  SoundHandle load(const std::string& path, bool stream);
  bool validChannel(int channel) const { return channel >= 1 && channel <= kChannels; }
  Channel& at(int channel) { return channels_[static_cast<size_t>(channel - 1)]; }
  const Channel& at(int channel) const { return channels_[static_cast<size_t>(channel - 1)]; }
  bool startSource(Channel& ch, audio_detail::Voice& v);
  void endVoice(int channel, bool completed);
  void releaseSource(unsigned int source);
  void advanceVoice(audio_detail::Voice& v, double now);
  void applyGain(int channel);
  void setVoicePitch(audio_detail::Voice& v, float pitch);
  void update(double now);
  AudioEvent event(AudioEvent::Kind kind, int channel) const;

  Runtime& rt_;
  AudioOptions options_;
  AudioOutput output_ = AudioOutput::None;
  std::shared_ptr<audio_detail::AlOutput> al_;
  std::vector<Channel> channels_;
  std::vector<Draining> draining_;
  std::vector<unsigned int> spareSources_;
  std::vector<Pending> pending_;
  std::vector<int16_t> rendered_;
  int64_t renderedFrames_ = 0;  // frames mixed since the clock's zero
  float master_ = 1;
  int reserved_ = 0;
  AudioProbe probe_;
  HookId frameHook_ = 0, activityProbe_ = 0;
};

}  // namespace engine
