#pragma once
// What is alive right now, as an ordered list of named whole numbers: the engine's own figures
// (tweens, timers, listeners, hooks, services made, display objects, bodies, textures, sounds, background work,
// frames) followed by whatever the app adds through its sources. Two reports taken at moments that
// should match (the home screen before and after a walk) are compared name by name, so a leak
// shows as the one figure that grew.
//
// Reading the report never makes a service: one that was never used counts as zero.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"

namespace engine {

struct LiveCount {
  std::string name;
  uint64_t value = 0;
  bool operator==(const LiveCount&) const = default;
};

class LiveCounts {
 public:
  void add(std::string name, uint64_t value) { items_.push_back({std::move(name), value}); }
  const std::vector<LiveCount>& items() const { return items_; }
  // The figure of that name, 0 when it is not listed.
  uint64_t operator[](std::string_view name) const;
  bool operator==(const LiveCounts&) const = default;
  // "name=value" pairs, one a line.
  std::string text() const;

 private:
  std::vector<LiveCount> items_;
};

// Where the app adds its own figures (a runtime service). A source appends to the report.
class LiveCountSources {
 public:
  using Source = std::function<void(LiveCounts&)>;
  explicit LiveCountSources(Runtime&) {}
  HookId add(Source source);
  void remove(HookId id);
  void appendTo(LiveCounts& counts) const;

 private:
  std::vector<std::pair<HookId, Source>> sources_;
  HookId next_ = 0;
};

// The engine's figures, then the sources' in the order they were added.
LiveCounts liveCounts(Runtime& rt);

}  // namespace engine
