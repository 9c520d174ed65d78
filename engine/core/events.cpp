/*
 * Keeps listeners in one vector in the order they were added and calls those whose name equals the
 * event's "name" field. Ids come from a counter common to all targets, so they identify a listener
 * beyond its own target, and 0 is not handed out by the first calls.
 */
#include "engine/core/events.h"

#include <algorithm>

namespace engine {

ListenerId nextListenerId() {
  static ListenerId next = 0;
  return ++next;
}

ListenerId EventTarget::addEventListener(const std::string& name, EventListener fn) {
  const ListenerId id = nextListenerId();
  listeners_.push_back({id, name, std::move(fn)});
  return id;
}

void EventTarget::removeEventListener(ListenerId id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void EventTarget::removeEventListeners(const std::string& name) {
  std::erase_if(listeners_, [&](const Entry& e) { return e.name == name; });
}

void EventTarget::removeAllEventListeners() { listeners_.clear(); }

bool EventTarget::hasEventListener(const std::string& name) const {
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const Entry& e) { return e.name == name; });
}

bool EventTarget::dispatchEvent(const Record& event) {
  const auto it = event.find("name");
  // An event without a string name reaches no listener and counts as not handled.
  if (it == event.end() || !it->is_string()) return false;
  const std::string& name = it->get_ref<const std::string&>();
  // Snapshot the ids so listeners can change the list while we walk it.
  std::vector<ListenerId> ids;
  for (const auto& e : listeners_)
    if (e.name == name) ids.push_back(e.id);
  bool handled = false;
  for (ListenerId id : ids) {
    // Looked up again by id for each call, because an earlier listener may have moved the entries
    // or removed this one.
    auto found = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; });
    if (found == listeners_.end()) continue;
    EventListener fn = found->fn;  // keep the callable alive even if it removes itself
    // A true result is remembered but does not end the walk, so later listeners still run.
    if (fn(event)) handled = true;
  }
  return handled;
}

}  // namespace engine
