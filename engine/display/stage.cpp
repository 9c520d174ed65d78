#include "engine/display/stage.h"

namespace engine {
namespace {

// Walks children front to back; returns whether anything inside `group` was hit.
bool collectHits(const GroupPtr& group, const Affine& m, Point p, std::vector<DisplayObjectPtr>& out) {
  bool any = false;
  const auto children = group->children();  // listeners never run during the walk, but be safe
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const DisplayObjectPtr& c = *it;
    const Affine cm = m * c->localTransform();
    const Point local = cm.inverse().apply(p);
    if (auto g = std::dynamic_pointer_cast<Group>(c)) {
      if (!g->clipsChildren() || g->localRect().contains(local)) {
        if (collectHits(g, cm, p, out)) {
          out.push_back(g);
          any = true;
        } else if (g->clipsChildren() && g->takesTouches() && g->containsLocal(local)) {
          out.push_back(g);
          any = true;
        }
      }
      continue;
    }
    if (c->takesTouches() && c->containsLocal(local)) {
      out.push_back(c);
      any = true;
    }
  }
  return any;
}

}  // namespace

std::vector<DisplayObjectPtr> Stage::hitTest(Point p) {
  std::vector<DisplayObjectPtr> out;
  collectHits(std::static_pointer_cast<Group>(shared_from_this()), localTransform(), p, out);
  return out;
}

}  // namespace engine
