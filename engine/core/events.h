#pragma once
// Named events carrying a Record of fields. Components dispatch them on themselves ("onPuzzleComplete");
// owners add listeners by name. Listeners may add or remove listeners while an event is dispatched:
// a listener removed during dispatch is not called afterwards, one added is called from the next event.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/record.h"

namespace engine {

using ListenerId = uint64_t;
// Returns true when the listener handled the event (only touch-like dispatch stops on it).
using EventListener = std::function<bool(const Record& event)>;

class EventTarget {
 public:
  EventTarget() = default;
  EventTarget(const EventTarget&) = delete;
  EventTarget& operator=(const EventTarget&) = delete;
  virtual ~EventTarget() = default;

  ListenerId addEventListener(const std::string& name, EventListener fn);
  void removeEventListener(ListenerId id);
  void removeEventListeners(const std::string& name);
  void removeAllEventListeners();
  bool hasEventListener(const std::string& name) const;
  size_t eventListenerCount() const { return listeners_.size(); }

  // Sends event to every listener of event["name"], in the order they were added.
  // Returns true when any listener reported the event handled.
  bool dispatchEvent(const Record& event);

 private:
  struct Entry {
    ListenerId id;
    std::string name;
    EventListener fn;
  };
  std::vector<Entry> listeners_;
};

ListenerId nextListenerId();

}  // namespace engine
