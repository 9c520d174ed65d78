#pragma once
// Private: listeners in the order they were added. A listener removed while the list is being
// called is not called afterwards, not even later in the same pass; one added is called from the
// next pass.
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/events.h"

namespace engine::physics_detail {

template <class Fn>
class ListenerList {
 public:
  ListenerId add(Fn fn) {
    auto e = std::make_shared<Entry>();
    e->id = nextListenerId();
    e->fn = std::move(fn);
    entries_.push_back(e);
    return e->id;
  }
  bool remove(ListenerId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if ((*it)->id == id) {
        (*it)->removed = true;
        entries_.erase(it);
        return true;
      }
    return false;
  }
  void clear() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }
  bool empty() const { return entries_.empty(); }

  template <class... Args>
  void call(Args&... args) {
    if (entries_.empty()) return;
    // The snapshot keeps each entry (and its function) alive while it runs, even if it removes itself.
    const auto snapshot = entries_;
    for (const auto& e : snapshot)
      if (!e->removed) e->fn(args...);
  }

 private:
  struct Entry {
    ListenerId id = 0;
    Fn fn;
    bool removed = false;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace engine::physics_detail
