/*
 * Binds sound keys to loaded sounds and plays them on audio channels set apart by use: one-shots
 * in rotation, a two-part sequence, a main loop, counted loops and streamed music.
 * prepare_effect() fills sounds_, and the play methods fetch from it through sound(), which gives
 * null for a key that holds nothing. enabled_ gates the effect and loop methods, and
 * enable_sounds() and disable_sounds() also start or pause the music and store the setting.
 * Completions hold the object weakly and report through onSoundComplete, so it must be owned by a
 * shared_ptr for them to arrive.
 */
#include "common/comp_sound-control.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "globals.h"

namespace common {

namespace {
constexpr float kEffectVolume = 0.9f;
constexpr float kLoopVolume = 0.55f;
constexpr float kMusicVolume = 0.3f;
constexpr double kMusicFadeInMs = 5000;

// The file a sound path names: among the resources when it is there, else the same path in the
// temporary area, where downloaded speech packs live (not tested for existence: a missing file
// loads as nothing).
std::string fileFor(const std::string& path) {
  auto* rt = engine::Runtime::current();
  if (!rt) return {};
  auto& areas = rt->service<engine::FileAreas>();
  if (areas.exists(engine::Area::Resources, path)) {
    if (auto p = areas.locate(engine::Area::Resources, path)) return p->string();
  }
  if (auto p = areas.locate(engine::Area::Temporary, path)) return p->string();
  return {};
}
}  // namespace

// Null without a current runtime, so callers test the result before using it.
engine::Audio* comp_sound_control::audio() const {
  auto* rt = engine::Runtime::current();
  return rt ? &rt->service<engine::Audio>() : nullptr;
}

void comp_sound_control::construct() {
  sounds_.clear();
  spare_ = engine::Group::create();
}

void comp_sound_control::prepare_effect(const SoundMap& sounds) {
  auto* a = audio();
  for (const auto& [key, path] : sounds) {
    const std::string file = fileFor(path);
    // A key whose file cannot be loaded is still entered, with null, and replaces any earlier
    // sound under that key. boundCount() and isBound() therefore test the handle and not just the
    // entry.
    sounds_[key] = a && !file.empty() ? a->loadSound(file) : nullptr;
  }
}

size_t comp_sound_control::boundCount() const {
  return static_cast<size_t>(std::count_if(sounds_.begin(), sounds_.end(), [](const auto& s) { return bool(s.second); }));
}

bool comp_sound_control::isBound(const std::string& key) const {
  const auto it = sounds_.find(key);
  return it != sounds_.end() && it->second;
}

engine::SoundHandle comp_sound_control::sound(const std::string& key) const {
  const auto it = sounds_.find(key);
  return it != sounds_.end() ? it->second : nullptr;
}

// Hands out the channels from kFirstOneShot to kLastOneShot in turn and then starts again, so
// overlapping effects spread over different channels.
int comp_sound_control::takeOneShotChannel() {
  const int ch = nextChannel_;
  nextChannel_ = nextChannel_ >= kLastOneShot ? kFirstOneShot : nextChannel_ + 1;
  return ch;
}

void comp_sound_control::dispatchComplete() { dispatchEvent({{"name", "onSoundComplete"}}); }

void comp_sound_control::play_effect(const std::string& key) {
  auto* a = audio();
  if (!enabled_ || !a) return;
  const int ch = takeOneShotChannel();
  // Set on each play because play_effect_single() shares these channels and may have left its own
  // volume on this one.
  a->setVolume(ch, kEffectVolume);
  std::weak_ptr<comp_sound_control> weak = weak_from_this();
  a->play(sound(key), {.channel = ch, .onComplete = [weak](const engine::AudioCompletion&) {
                         if (auto self = weak.lock()) self->dispatchComplete();
                       }});
}

void comp_sound_control::play_effect_single(const std::string& key, float volume) {
  auto* a = audio();
  // Refuses a key that is still remembered as the last single, so repeated calls do not stack the
  // same sound. A different key goes through and takes its place.
  if (!enabled_ || !a || lastSingle_ == key) return;
  const int ch = takeOneShotChannel();
  a->setVolume(ch, volume);
  std::weak_ptr<comp_sound_control> weak = weak_from_this();
  const int played = a->play(sound(key), {.channel = ch, .onComplete = [weak](const engine::AudioCompletion&) {
                                            if (auto self = weak.lock()) {
                                              self->lastSingle_.reset();
                                              self->dispatchComplete();
                                            }
                                          }});
  // A key that holds nothing never finishes, so it must not block its own next play.
  if (played) lastSingle_ = key;
}

// Plays the first two keys one after the other on one channel; further keys are ignored.
// onSoundComplete comes from the second sound only, so a list of one key ends without it.
void comp_sound_control::play_effectseq(const std::vector<std::string>& keys) {
  auto* a = audio();
  if (!enabled_ || !a || keys.empty()) return;
  a->stop(kSequenceChannel);
  // Numbers this sequence, so a late completion from an earlier one finds a different number and
  // does not start its second sound.
  const uint64_t seq = ++sequence_;
  std::weak_ptr<comp_sound_control> weak = weak_from_this();
  // Copied because keys belongs to the caller and may be gone by the time the first sound ends.
  const std::string second = keys.size() > 1 ? keys[1] : std::string();
  auto playSecond = [weak, second, seq] {
    auto self = weak.lock();
    if (!self || self->sequence_ != seq || second.empty()) return;
    if (auto* au = self->audio())
      au->play(self->sound(second), {.channel = kSequenceChannel, .onComplete = [weak](const engine::AudioCompletion&) {
                                       if (auto s = weak.lock()) s->dispatchComplete();
                                     }});
  };
  const int played = a->play(sound(keys[0]), {.channel = kSequenceChannel,
                                              .onComplete = [playSecond](const engine::AudioCompletion& c) {
                                                // A sequence cut by a new one (or a stop) ends here.
                                                if (c.completed) playSecond();
                                              }});
  // With nothing under the first key the praise still ends with the second sound.
  if (!played) playSecond();
}

std::optional<comp_sound_control::LoopPlay> comp_sound_control::play_effect_loop(const std::string& key) {
  auto* a = audio();
  if (!enabled_ || !a) return std::nullopt;
  // There is one main loop at a time: the old one stops before the new one takes its channel.
  a->stop(kLoopChannel);
  // Undoes an earlier mute_loop() or loop_volume(), so a new loop starts at its normal level.
  a->setVolume(kLoopChannel, kLoopVolume);
  a->play(sound(key), {.channel = kLoopChannel, .loops = -1});
  return LoopPlay{kLoopChannel, a->source(kLoopChannel)};
}

// The factor is relative to the normal loop level: 0.5 gives 0.5 × 0.55 = 0.275.
void comp_sound_control::loop_volume(float factor) {
  if (auto* a = audio()) a->setVolume(kLoopChannel, factor * kLoopVolume);
}

void comp_sound_control::stop_effect_loop() {
  if (auto* a = audio()) a->stop(kLoopChannel);
}

// The loop keeps running silently, so unmute_loop() only has to restore the volume and does not
// start it again.
void comp_sound_control::mute_loop() {
  if (auto* a = audio()) a->setVolume(kLoopChannel, 0);
}

void comp_sound_control::unmute_loop() {
  if (auto* a = audio()) a->setVolume(kLoopChannel, kLoopVolume);
}

void comp_sound_control::play_music(std::optional<std::string> path) {
  if (path == musicPath_) return;  // also while that music is paused
  // An empty path means the remembered one. If neither exists the two compare equal and the call
  // has already returned, so musicPath_ holds a value from here on.
  if (path) musicPath_ = path;
  auto* a = audio();
  if (!a) return;
  a->stop(0);
  auto* rt = engine::Runtime::current();
  music_ = nullptr;
  if (auto file = rt->service<engine::FileAreas>().locate(engine::Area::Resources, *musicPath_))
    music_ = a->loadStream(file->string());
  // Silence comes before play and the fade after it, so the music rises from 0 to 0.3 over five
  // seconds instead of starting loud.
  a->setVolume(kMusicChannel, 0);
  a->play(music_, {.channel = kMusicChannel, .loops = -1});
  a->fade(kMusicChannel, kMusicVolume, kMusicFadeInMs);
}

// Only remembers the path; nothing starts until play_music() is called without one. Passing the
// same path to play_music() afterwards returns early, as it already matches.
void comp_sound_control::set_stream(std::optional<std::string> path) { musicPath_ = std::move(path); }

// Pauses the channel and keeps both music_ and musicPath_, which lets enable_sounds() bring the
// same music back.
void comp_sound_control::stop_music() {
  if (auto* a = audio()) a->pause(kMusicChannel);
}

void comp_sound_control::decrease_music() {
  auto* a = audio();
  // Half of the 0.3 that play_music() fades to, reached in half a second.
  if (enabled_ && a) a->fade(kMusicChannel, 0.15f, 500);
}

void comp_sound_control::increase_music() {
  if (auto* a = audio()) a->fade(kMusicChannel, 0.4f, 500);
}

void comp_sound_control::enable_sounds() {
  enabled_ = true;
  // Starts the remembered music again by loading its stream anew and fading it in, not by resuming
  // the paused one.
  play_music();
  savePref("sound", "on");
  G().sound = "on";
}

void comp_sound_control::disable_sounds() {
  enabled_ = false;
  stop_music();
  // The setting is written both through savePref() and to G().sound, so the two stay in agreement.
  savePref("sound", "off");
  G().sound = "off";
}

std::optional<int> comp_sound_control::playCountedLoop(const std::string& key, int wrapTo) {
  auto* a = audio();
  if (!enabled_ || !a) return std::nullopt;
  // play_loop() and play_loop2() share this counter and differ only in where it restarts after 6:
  // 4, 5, 6, 2 for the first and 4, 5, 6, 3 for the second.
  loopCounter_ = loopCounter_ >= 6 ? wrapTo : loopCounter_ + 1;
  a->play(sound(key), {.channel = loopCounter_, .loops = -1});
  // The caller keeps this channel number to end the loop with stop_loop().
  return loopCounter_;
}

std::optional<int> comp_sound_control::play_loop(const std::string& key) { return playCountedLoop(key, 2); }
std::optional<int> comp_sound_control::play_loop2(const std::string& key) { return playCountedLoop(key, 3); }

void comp_sound_control::stop_loop(std::optional<int> channel) {
  auto* a = audio();
  // Accepts the empty result of a play_loop() made while sounds were off, and ignores channel
  // numbers of 0 or less.
  if (a && channel && *channel > 0) a->stop(*channel);
}

void comp_sound_control::dispose_sounds(const std::vector<std::string>& keys) {
  for (const auto& k : keys) sounds_.erase(k);
}

void comp_sound_control::dispose_added_sounds() { sounds_.clear(); }

void comp_sound_control::dispose() {
  // The music channel stops before its stream is released below.
  if (auto* a = audio()) a->stop(kMusicChannel);
  music_ = nullptr;
  sounds_.clear();
  spare_.reset();
}

// Lets code without a sound object of its own, such as the slide view's swipe, play a key; it does
// nothing while G().sound_controls is empty.
void playSoundKey(const std::string& key) {
  if (const auto& sounds = G().sound_controls) sounds->play_effect(key);
}

}  // namespace common
