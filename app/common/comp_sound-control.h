#pragma once
// The sound service (module common.comp_sound-control, global `sound_controls`): owns every sound
// of the app. Callers bind a file to a sound key and play the key; they never handle channels.
//
// Channel plan (of the audio service's 32):
//   1       background music, streamed, looped forever (0.3 after a 5000 ms fade-in;
//           decrease_music fades to 0.15, increase_music to 0.4, both in 500 ms)
//   3       the effect loop (racing engine), 0.55 scaled by loop_volume
//   7       the two-sound sequence of play_effectseq (its volume is never set here)
//   8..32   one-shot effects, one channel after the other, back to 8 after 32
//   2..6    counted loops of play_loop / play_loop2
//
// Binding (prepare_effect): a path that exists among the resources binds the sound loaded from
// there; any other path binds what loads from the same path in the temporary area (downloaded
// speech packs), which may be nothing: the key then plays nothing. Binding a playing key never
// frees what plays (sounds are shared with their plays).
//
// The service starts enabled at every start; only enable_sounds / disable_sounds change that. It
// dispatches "onSoundComplete" on itself when a one-shot or the second sound of a sequence ends.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/events.h"
#include "engine/display/group.h"

namespace common {

class comp_sound_control : public engine::EventTarget, public std::enable_shared_from_this<comp_sound_control> {
 public:
  static constexpr int kMusicChannel = 1;
  static constexpr int kLoopChannel = 3;
  static constexpr int kSequenceChannel = 7;
  static constexpr int kFirstOneShot = 8, kLastOneShot = 32;

  using SoundMap = std::map<std::string, std::string>;  // sound key -> file path

  struct LoopPlay {
    int channel = 0;
    engine::AudioSource source;  // set the pitch of the engine loop here
  };

  comp_sound_control() = default;

  void construct();
  void prepare_effect(const SoundMap& sounds);
  void prepare_effect_local(const SoundMap& sounds) { prepare_effect(sounds); }

  void play_effect(const std::string& key);
  void play_effect_single(const std::string& key, float volume = 0.9f);
  void play_effectseq(const std::vector<std::string>& keys);
  std::optional<LoopPlay> play_effect_loop(const std::string& key);
  void loop_volume(float factor);
  void stop_effect_loop();
  void mute_loop();
  void unmute_loop();

  void play_music(std::optional<std::string> path = std::nullopt);
  void set_stream(std::optional<std::string> path);
  void stop_music();
  void decrease_music();
  void increase_music();

  void enable_sounds();
  void disable_sounds();

  std::optional<int> play_loop(const std::string& key);
  std::optional<int> play_loop2(const std::string& key);
  int get_channel() const { return loopCounter_; }
  void stop_loop(std::optional<int> channel);
  void stop_loop2(std::optional<int> channel) { stop_loop(channel); }

  void dispose_sounds(const std::vector<std::string>& keys);
  void dispose_added_sounds();
  void dispose();

  // --- state, for callers and tests ---
  bool enabled() const { return enabled_; }
  bool isBound(const std::string& key) const;     // the key holds a sound
  size_t boundCount() const;                      // keys holding a sound
  engine::SoundHandle sound(const std::string& key) const;
  int nextOneShotChannel() const { return nextChannel_; }
  const std::optional<std::string>& musicPath() const { return musicPath_; }
  const std::optional<std::string>& lastSingleKey() const { return lastSingle_; }

 private:
  engine::Audio* audio() const;
  int takeOneShotChannel();
  void dispatchComplete();
  std::optional<int> playCountedLoop(const std::string& key, int wrapTo);

  std::map<std::string, engine::SoundHandle> sounds_;
  bool enabled_ = true;
  int nextChannel_ = kFirstOneShot;
  int loopCounter_ = 2;
  std::optional<std::string> lastSingle_;
  std::optional<std::string> musicPath_;
  engine::SoundHandle music_;
  uint64_t sequence_ = 0;  // which play_effectseq a completion belongs to
  engine::GroupPtr spare_;
};

// Plays a sound key through the app's sound service (nothing when there is none).
void playSoundKey(const std::string& key);

}  // namespace common
