#pragma once
// Group: an ordered list of children drawn back to front (index 0 at the back).
// A group has no area of its own; its bounds are the union of its children's bounds, invisible
// children included, and an empty group adds nothing to its parent's bounds.
#include <memory>
#include <vector>

#include "engine/display/display_object.h"

namespace engine {

class Group : public DisplayObject {
 public:
  Group() = default;
  static std::shared_ptr<Group> create() { return std::make_shared<Group>(); }

  // Puts child on top (or at index, 0 = bottom), taking it from its previous parent.
  // Returns the child, so callers can write auto img = group->insert(Image::create(...)).
  template <class T>
  std::shared_ptr<T> insert(std::shared_ptr<T> child) {
    insertAt(children_.size(), child);
    return child;
  }
  template <class T>
  std::shared_ptr<T> insert(size_t index, std::shared_ptr<T> child) {
    insertAt(index, child);
    return child;
  }

  size_t numChildren() const { return children_.size(); }
  const DisplayObjectPtr& child(size_t i) const { return children_.at(i); }
  const std::vector<DisplayObjectPtr>& children() const { return children_; }
  // Position of child, or -1.
  int indexOf(const DisplayObject* child) const;
  // removeSelf() on every child.
  void removeChildren();

  float width() const override { return boundsIn(Affine{}).width(); }
  float height() const override { return boundsIn(Affine{}).height(); }
  void setWidth(float) override {}
  void setHeight(float) override {}

  Bounds boundsIn(const Affine& m) const override;
  bool containsLocal(Point) const override { return false; }
  // A clipping group (Container) shows and takes touches only inside its own rectangle.
  virtual bool clipsChildren() const { return false; }

 protected:
  void drawSelf(const DrawContext& ctx) const override;
  void drawChildren(const DrawContext& ctx) const;
  void removeDescendants() override;

 private:
  friend class DisplayObject;
  void insertAt(size_t index, DisplayObjectPtr child);
  void detach(DisplayObject* child);
  void moveChild(DisplayObject* child, bool toFront);

  std::vector<DisplayObjectPtr> children_;
};

using GroupPtr = std::shared_ptr<Group>;

}  // namespace engine
