#pragma once
// Classes.Games.Racing.LevelPolygon: the streamed ground of a race. From the stage's smoothed
// outline it draws a filled, tiled polygon whose stroked surface line carries the static "ground"
// chain that the cars drive on. An outline of 10000 points or more is cut into track chunks;
// besides the first chunk, which stands for the whole race, only the current chunk and the one
// before it stand: going forward the world holds chunks 1, 2; then 1, 2, 3; then 1, 3, 4 ... and
// going back the other way, so a long track never stands whole in the physics world.
//
// The first chunk carries the hidden start barrier (placed by ajust_start); every chunk built on
// the way forward carries a visible end wall at the track's last x. Every chunk build dispatches
// "onPolygonGenerated" with x, y (the chunk's first point: its fill's left and bottom edge), xmax
// and ymax (x and y plus the fill's width and height). The first chunk's event goes out inside
// construct, before any owner listens. A chunk of zero width (an outline whose smoothed length is
// a multiple of 10000 ends with one) is built as an empty group with no body; its event still goes
// out.
//
// Every object is placed by its own anchor, whatever the default anchor is.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Games/Racing/LevelUtils.h"
#include "engine/display/group.h"
#include "engine/display/line.h"
#include "engine/display/polygon.h"
#include "engine/display/shapes.h"

namespace Classes::Games::Racing {

inline constexpr char kPolygonGenerated[] = "onPolygonGenerated";

// The material of every ground body: surface line, start barrier, end wall.
inline constexpr float kGroundDensity = 1.6f, kGroundFriction = 0.95f, kGroundBounce = 0.1f;

class LevelPolygon : public engine::Group {
 public:
  struct Chunk {
    engine::GroupPtr group;
    engine::PolygonPtr fill;  // null for a chunk of zero width
    engine::LinePtr line;     // carries the "ground" body; null for a chunk of zero width
    engine::RectPtr endWall;  // only on a chunk built going forward
    double x = 0, y = 0, xmax = 0, ymax = 0;
  };

  // points: the smoothed outline, left to right from its bottom-left corner (at least four).
  static std::shared_ptr<LevelPolygon> construct(const std::string& baseFolder, const LevelUtils::Points& points,
                                                 double levelHeight);

  // Streams the chunks for the stage's x (negative once the track has scrolled right): at most one
  // step back, then at most one step forward.
  void update(double cameraX);
  // The fourth point's y − level height / 2 − 50.
  double getStartPoint() const;
  void addHouses() {}
  void setEndHouse(double, double) {}
  // The outline's first and last x.
  std::pair<double, double> getBounds() const { return {firstX_, lastX_}; }
  // Puts the start barrier's bottom centre at (x − 250, y − 300), with its body.
  void ajust_start(double x, double y);
  // Forgets the chunk list and removes the current chunk (body, then group).
  void clean();

  int currentIndex() const { return index_; }
  size_t chunkCount() const { return chunks_.size(); }
  const Chunk& currentChunk() const { return current_; }
  const Chunk* previousChunk() const { return previous_ ? &*previous_ : nullptr; }
  const engine::RectPtr& startBarrier() const { return barrier_; }
  // The first chunk's surface line.
  engine::LinePtr t;

 private:
  Chunk build(const LevelUtils::Points& points, bool first, bool forward);
  void drop(Chunk& chunk);

  std::string base_;
  std::vector<LevelUtils::Points> chunks_;
  int index_ = 1;
  Chunk current_;
  std::optional<Chunk> previous_;
  engine::RectPtr barrier_;
  double firstX_ = 0, lastX_ = 0, fourthY_ = 0, levelHeight_ = 0, viewWidth_ = 0;
};

using LevelPolygonPtr = std::shared_ptr<LevelPolygon>;

}  // namespace Classes::Games::Racing
