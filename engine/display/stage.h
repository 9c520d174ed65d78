#pragma once
// Stage: the root of the display tree, in content units. Besides drawing, it answers which objects
// lie under a point: the top-most first, each group listed right after the hit objects inside it,
// so a listener on a group hears touches that land on any descendant.
#include <memory>
#include <vector>

#include "engine/display/group.h"

namespace engine {

class Stage : public Group {
 public:
  static std::shared_ptr<Stage> create() { return std::make_shared<Stage>(); }

  // Objects under the content point p that take touches (see DisplayObject::takesTouches),
  // top-most first. Clipping containers hide the parts of their children outside them.
  std::vector<DisplayObjectPtr> hitTest(Point p);
};

}  // namespace engine
