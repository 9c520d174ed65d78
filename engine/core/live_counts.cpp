/*
 * Builds a report of named counts from runtime services, the runtime itself and the static
 * counters of display objects and textures, then lets registered sources append theirs. The order
 * of the add() calls is the order of the report, and comparing two reports with == depends on it
 * as well as on names and values.
 */
#include "engine/core/live_counts.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/display/display_object.h"
#include "engine/files/archive.h"
#include "engine/files/download.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/renderer.h"
#include "engine/tween/timers.h"
#include "engine/tween/tween.h"

namespace engine {

// Returns the first match, so if a source adds a name the engine already used, the engine's figure
// is the one found.
uint64_t LiveCounts::operator[](std::string_view name) const {
  for (const auto& item : items_)
    if (item.name == name) return item.value;
  return 0;
}

std::string LiveCounts::text() const {
  std::string out;
  // The last line ends in a newline too: two items might give "tweens=3\ntimers=0\n".
  for (const auto& item : items_) out += item.name + "=" + std::to_string(item.value) + "\n";
  return out;
}

// Ids count up from 1 and are not taken back on removal, so an old id cannot remove a newer
// source.
HookId LiveCountSources::add(Source source) {
  sources_.emplace_back(++next_, std::move(source));
  return next_;
}

void LiveCountSources::remove(HookId id) {
  std::erase_if(sources_, [id](const auto& s) { return s.first == id; });
}

void LiveCountSources::appendTo(LiveCounts& counts) const {
  // The copy also means that a source removed during this report still runs in it, and one added
  // waits for the next report.
  const auto sources = sources_;  // a source may add or remove sources
  for (const auto& [id, source] : sources) source(counts);
}

namespace {
// Runs the figure only when the service exists and casts its result to uint64_t, so the lambdas
// below need no null check and may return different types.
template <class T, class F>
uint64_t of(Runtime& rt, F figure) {
  const T* service = rt.findService<T>();
  return service ? static_cast<uint64_t>(figure(*service)) : 0;
}

uint64_t playingChannels(const Audio& audio) {
  uint64_t n = 0;
  // Channels are numbered from 1 up to and including kChannels.
  for (int channel = 1; channel <= Audio::kChannels; ++channel) n += audio.isChannelActive(channel) ? 1 : 0;
  return n;
}
}  // namespace

LiveCounts liveCounts(Runtime& rt) {
  LiveCounts c;
  c.add("tweens", of<Tweens>(rt, [](const Tweens& t) { return t.activeCount(); }));
  c.add("timers", of<Timers>(rt, [](const Timers& t) { return t.activeCount(); }));
  c.add("keyListeners", of<Input>(rt, [](const Input& i) { return i.keyListenerCount(); }));
  c.add("systemListeners", of<Input>(rt, [](const Input& i) { return i.systemListenerCount(); }));
  c.add("touchListeners", of<Input>(rt, [](const Input& i) { return i.touchListenerCount(); }));
  c.add("frameHooks", rt.frameHookCount());
  c.add("eventSinks", rt.eventSinkCount());
  c.add("activityProbes", rt.activityProbeCount());
  c.add("services", rt.serviceCount());
  c.add("displayObjects", DisplayObject::liveCount());
  c.add("bodies", of<PhysicsWorld>(rt, [](const PhysicsWorld& p) { return p.bodyCount(); }));
  c.add("joints", of<PhysicsWorld>(rt, [](const PhysicsWorld& p) { return p.jointCount(); }));
  c.add("textures", Texture::liveCount());
  c.add("textureBytes", Texture::liveBytes());
  c.add("playingChannels", of<Audio>(rt, playingChannels));
  c.add("downloads", of<Downloads>(rt, [](const Downloads& d) { return d.busy(); }));
  c.add("extractions", of<Archives>(rt, [](const Archives& a) { return a.busy(); }));
  c.add("framesStepped", rt.framesStepped());
  c.add("framesDrawn", rt.framesDrawn());
  // The sources come last, so what they add does not shift the engine's own figures.
  if (const auto* sources = rt.findService<LiveCountSources>()) sources->appendTo(c);
  return c;
}

}  // namespace engine
