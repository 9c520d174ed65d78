/*
 * Keeps audio events in a bounded queue where firstSeq_ plus an event's index gives its sequence
 * number. Recording drops old events from the front, and clearing moves firstSeq_ past them, so a
 * number is not handed out twice. The queries copy matches out, while lastPlayOn() and find()
 * return pointers into the deque that last only as long as the event is held.
 */
#include "engine/audio/audio_probe.h"

namespace engine {

std::vector<AudioEvent> AudioProbe::ofKind(AudioEvent::Kind kind) const {
  std::vector<AudioEvent> out;
  for (const auto& e : events_)
    if (e.kind == kind) out.push_back(e);
  return out;
}

std::vector<AudioEvent> AudioProbe::plays() const { return ofKind(AudioEvent::Kind::Play); }

std::vector<AudioEvent> AudioProbe::playsOn(int channel) const {
  std::vector<AudioEvent> out;
  for (const auto& e : events_)
    if (e.kind == AudioEvent::Kind::Play && e.channel == channel) out.push_back(e);
  return out;
}

const AudioEvent* AudioProbe::lastPlayOn(int channel) const {
  for (auto it = events_.rbegin(); it != events_.rend(); ++it)
    if (it->kind == AudioEvent::Kind::Play && it->channel == channel) return &*it;
  return nullptr;
}

void AudioProbe::clear() {
  firstSeq_ += events_.size();
  events_.clear();
}

uint64_t AudioProbe::record(AudioEvent e) {
  events_.push_back(std::move(e));
  while (events_.size() > capacity_ && !events_.empty()) {
    events_.pop_front();
    ++firstSeq_;
  }
  return firstSeq_ + events_.size() - 1;
}

AudioEvent* AudioProbe::find(uint64_t seq) {
  // With firstSeq_ 4 and three events held, 4 to 6 are found and 6 maps to index 2.
  if (seq < firstSeq_ || seq >= firstSeq_ + events_.size()) return nullptr;
  return &events_[static_cast<size_t>(seq - firstSeq_)];
}

}  // namespace engine
