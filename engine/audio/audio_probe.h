#pragma once
// A record of what the audio service was asked to do, so tests can ask what played on which
// channel: every play with its channel, path, volume, pitch and loops, and every stop, natural
// end, pause, resume, fade, volume and pitch change, stamped with the runtime clock.
//
// It always records and keeps the newest `capacity` events, so a long run stays bounded.
// A play's record shows the pitch that play was last set to (the change is also an event).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace engine {

struct AudioEvent {
  enum class Kind { Play, Stop, End, Pause, Resume, Fade, Volume, Pitch };
  Kind kind = Kind::Play;
  double timeMs = 0;
  int channel = 0;        // 0 with Volume: the master volume
  std::string path;       // Play: the sound's path as given to loadSound/loadStream
  float volume = 1;       // Play: the channel's volume; Fade, Volume: the target
  float pitch = 1;        // Play: the pitch last set on this play; Pitch: the new pitch
  int loops = 0;          // Play
  double durationMs = 0;  // Fade: its time
};

class AudioProbe {
 public:
  explicit AudioProbe(size_t capacity = 10000) : capacity_(capacity) {}

  const std::deque<AudioEvent>& events() const { return events_; }
  std::vector<AudioEvent> plays() const;                // Play events, oldest first
  std::vector<AudioEvent> playsOn(int channel) const;
  std::vector<AudioEvent> ofKind(AudioEvent::Kind kind) const;
  const AudioEvent* lastPlayOn(int channel) const;      // nullptr when none
  void clear();

  // For the service: returns the event's sequence number, which find() takes.
  uint64_t record(AudioEvent e);
  AudioEvent* find(uint64_t seq);

 private:
  size_t capacity_;
  std::deque<AudioEvent> events_;
  uint64_t firstSeq_ = 1;  // sequence number of events_.front()
};

}  // namespace engine
