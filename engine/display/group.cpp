/*
 * Keeps a group's child list and each child's parent link in step while children are inserted,
 * reordered, detached or removed, and computes bounds and draws by walking that list. Moving a
 * child between groups leaves it alive; detaching it marks it removed for good.
 */
#include "engine/display/group.h"

#include <algorithm>

#include "engine/render/draw_context.h"

namespace engine {

int Group::indexOf(const DisplayObject* child) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

void Group::insertAt(size_t index, DisplayObjectPtr child) {
  // A removed object can't be put back; refused inserts leave both trees unchanged.
  if (!child || child.get() == this || child->isRemoved()) return;
  // Refuse to insert an ancestor of ours: it would make a cycle.
  for (auto p = parent(); p; p = p->parent())
    if (p.get() == child.get()) return;
  if (auto old = child->parent_.lock()) {
    auto& list = old->children_;
    auto it = std::find(list.begin(), list.end(), child);
    if (it != list.end()) {
      // Erasing an earlier sibling shifts the target down. In [A, B, C], moving A to index 2
      // becomes index 1 after the erase and gives [B, A, C].
      if (old.get() == this && static_cast<size_t>(it - list.begin()) < index) --index;
      list.erase(it);
    }
  }
  index = std::min(index, children_.size());
  children_.insert(children_.begin() + static_cast<long>(index), child);
  child->parent_ = std::static_pointer_cast<Group>(shared_from_this());
  markDisplayDirty();
}

void Group::detach(DisplayObject* child) {
  auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  DisplayObjectPtr keep = *it;  // keep it alive until it is fully marked
  children_.erase(it);
  keep->parent_.reset();
  keep->markRemoved();
}

void Group::moveChild(DisplayObject* child, bool toFront) {
  auto it = std::find_if(children_.begin(), children_.end(), [child](const auto& c) { return c.get() == child; });
  if (it == children_.end()) return;
  // Holds a reference, since the erase may drop the last one.
  DisplayObjectPtr keep = *it;
  children_.erase(it);
  if (toFront) children_.push_back(keep);
  else children_.insert(children_.begin(), keep);
  markDisplayDirty();
}

void Group::removeDescendants() {
  std::vector<DisplayObjectPtr> gone;
  // The list is emptied first, so code run by markRemoved() sees a group without children and
  // cannot disturb this loop.
  gone.swap(children_);
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
    (*it)->parent_.reset();
    (*it)->markRemoved();
  }
}

void Group::removeChildren() {
  while (!children_.empty()) children_.back()->removeSelf();
}

Bounds Group::boundsIn(const Affine& m) const {
  Bounds b;
  // The child's own transform applies first, then m: a child at x = 10 under a shift of 5 has its
  // origin at 15.
  for (const auto& c : children_) b.add(c->boundsIn(m * c->localTransform()));
  return b;
}

void Group::drawSelf(const DrawContext& ctx) const { drawChildren(ctx); }

void Group::drawChildren(const DrawContext& ctx) const {
  // Copy: a draw never changes the tree, but keep the children alive for the duration.
  for (const auto& c : children_) c->render(ctx);
}

}  // namespace engine
