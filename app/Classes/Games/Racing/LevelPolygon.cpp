/*
 * Builds the ground that is drawn and driven on, and swaps its pieces as the camera moves.
 * construct has split_polygons cut the outline and builds the first piece; update then moves
 * index_, which counts from 1, so current_ comes from chunks_[index_ - 1] and previous_, when set,
 * from the entry before it. build makes a group with its bodies and announces it, and drop takes
 * one away. The bodies live in the current runtime's physics world, so a runtime must be present.
 */
#include "Classes/Games/Racing/LevelPolygon.h"

#include <algorithm>
#include <cmath>

#include "Classes/Games/Racing/RacingTags.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics_world.h"

namespace Classes::Games::Racing {

namespace {

constexpr char kScenery[] = "River";
constexpr float kTile = 100, kStrokeWidth = 8;
constexpr float kWallWidth = 10, kWallHeight = 400;
constexpr double kBarrierDx = -250, kBarrierDy = -300;  // from the point given to ajust_start
constexpr double kEndWallCentreY = 100;

// Overwrites density, friction and bounce on its own copy of the fixture and leaves the shape
// alone.
engine::FixtureDef groundMaterial(engine::FixtureDef f) {
  f.density = kGroundDensity;
  f.friction = kGroundFriction;
  f.bounce = kGroundBounce;
  return f;
}

engine::PhysicsWorld& physics() { return engine::Runtime::current()->service<engine::PhysicsWorld>(); }

void addStaticBody(const engine::DisplayObjectPtr& object, engine::FixtureDef fixture) {
  engine::BodyDef def;
  def.type = "static";
  def.fixtures.push_back(groundMaterial(std::move(fixture)));
  physics().addBody(object, def);
}

// The barrier stands behind the start flag. Its outline, relative to the rectangle's centre, is
// the solid quadrilateral of its last four points (the first lies inside them).
void addBarrierBody(const engine::RectPtr& barrier) {
  // The corner (37, -210) becomes (42, -10), measured from the rectangle's top-left corner. The
  // outline runs from x -32 to 58, so the body is much wider than the 10 wide rectangle that
  // carries it.
  const float cx = kWallWidth / 2, cy = kWallHeight / 2;
  std::vector<engine::Point> outline;
  for (auto [x, y] : {std::pair{0.f, -137.f}, {37.f, -210.f}, {53.f, 14.f}, {-23.f, 174.f}, {-37.f, -210.f}})
    outline.push_back({cx + x, cy + y});
  addStaticBody(barrier, engine::FixtureDef::polygon(std::move(outline)));
}

}  // namespace

std::shared_ptr<LevelPolygon> LevelPolygon::construct(const std::string& baseFolder, const LevelUtils::Points& points,
                                                      double levelHeight) {
  auto ground = std::make_shared<LevelPolygon>();
  ground->base_ = baseFolder;
  ground->levelHeight_ = levelHeight;
  if (engine::Runtime* rt = engine::Runtime::current()) ground->viewWidth_ = rt->content().width();
  // split_polygons returns one empty chunk for an empty outline, and build reads points.front() at
  // once, so an outline with no points must skip the cut and leave chunks_ empty.
  if (!points.empty()) {
    ground->firstX_ = points.front().x;
    ground->lastX_ = points.back().x;
    ground->fourthY_ = points[std::min<size_t>(3, points.size() - 1)].y;
    ground->chunks_ = LevelUtils::split_polygons(points, points.front().y);
  }
  if (ground->chunks_.empty()) return ground;
  ground->current_ = ground->build(ground->chunks_.front(), true, false);
  ground->t = ground->current_.line;
  return ground;
}

LevelPolygon::Chunk LevelPolygon::build(const LevelUtils::Points& points, bool first, bool forward) {
  Chunk chunk;
  chunk.group = insert(engine::Group::create());
  double xMin = points.front().x, xMax = xMin, yMin = points.front().y, yMax = yMin;
  for (const auto& p : points) {
    xMin = std::min(xMin, p.x), xMax = std::max(xMax, p.x);
    yMin = std::min(yMin, p.y), yMax = std::max(yMax, p.y);
  }
  chunk.x = points.front().x;
  chunk.y = points.front().y;
  // Both maxima add an extent to the first point. As that point has the bottom y, ymax lies below
  // the fill: a first y of 480 and heights from 300 to 480 give 480 + 180 = 660.
  chunk.xmax = chunk.x + (xMax - xMin);
  chunk.ymax = chunk.y + (yMax - yMin);

  // The width test also protects the tile division by w further down.
  if (xMax > xMin && points.size() >= 2) {
    std::vector<engine::Point> outline;
    outline.reserve(points.size());
    for (const auto& p : points) outline.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});

    // The line has to be made before the fill, because creating the polygon moves outline away.
    chunk.line = engine::Line::create(outline[0].x, outline[0].y, outline[1].x, outline[1].y);
    for (size_t i = 2; i < outline.size(); ++i) chunk.line->append(outline[i].x, outline[i].y);

    chunk.fill = chunk.group->insert(engine::Polygon::create(std::move(outline)));
    chunk.fill->setAnchor(0, 1);
    chunk.fill->setPosition(static_cast<float>(chunk.x), static_cast<float>(chunk.y));

    if (first) {
      barrier_ = chunk.group->insert(engine::Rect::create(kWallWidth, kWallHeight));
      barrier_->setAnchor(0, 0);
      barrier_->setPosition(0, 0);
      barrier_->setVisible(false);
      addBarrierBody(barrier_);
    }
    if (forward) {
      // The wall's place comes from lastX_ and not from this chunk's own end. Its top is 100 - 200
      // = -100, so it covers y from -100 to 300.
      chunk.endWall = chunk.group->insert(engine::Rect::create(kWallWidth, kWallHeight));
      chunk.endWall->setAnchor(0, 0);
      chunk.endWall->setPosition(static_cast<float>(lastX_) - kWallWidth / 2,
                                 static_cast<float>(kEndWallCentreY) - kWallHeight / 2);
      addStaticBody(chunk.endWall, engine::FixtureDef::rectangle(kWallWidth, kWallHeight,
                                                                 {kWallWidth / 2, kWallHeight / 2}));
    }

    // The chain runs through the line's own points (the first at its origin); the stroke lies
    // behind the fill, so only its outer half shows along the outline.
    chunk.group->insert(0, chunk.line);
    setTag(*chunk.line, tags::kGround);
    addStaticBody(chunk.line, engine::FixtureDef::chain(chunk.line->points()));
    chunk.line->setStrokeWidth(kStrokeWidth);
    chunk.line->setStrokePicture(base_ + "stroke.png");

    const double w = xMax - xMin, h = yMax - yMin;
    // A chunk at least as tall as it is wide gets larger tiles: 200 wide and 400 high gives 100 *
    // 400 / 200 = 200.
    const float tile = w > h ? kTile : static_cast<float>(kTile * h / w);
    const std::string fillPicture = base_ + "Road/" + kScenery + "/base.png";
    if (!chunk.fill->setFillPicture(fillPicture, tile, tile)) engine::logWarn("LevelPolygon: no fill picture ", fillPicture);
  }

  // The event goes out before the caller has stored the chunk in current_, so a listener must take
  // its figures from the record and not from currentChunk().
  dispatchEvent(engine::Record{{"name", kPolygonGenerated},
                               {"x", chunk.x},
                               {"y", chunk.y},
                               {"xmax", chunk.xmax},
                               {"ymax", chunk.ymax}});
  return chunk;
}

void LevelPolygon::drop(Chunk& chunk) {
  // The group takes the line's body with it.
  if (chunk.group) chunk.group->removeSelf();
  // With the group pointer cleared, dropping the same chunk again removes nothing.
  chunk = Chunk{};
}

void LevelPolygon::update(double cameraX) {
  if (chunks_.empty()) return;  // cleaned: nothing streams any more
  const double scrolled = std::fabs(cameraX);
  const int count = static_cast<int>(chunks_.size());
  // Steps back once the view's left edge is before the start of the previous chunk. Going from
  // index 4 to 3 rebuilds chunks_[1] as the previous one; going from 3 to 2 builds none, since the
  // piece before is the first, which still stands.
  if (index_ > 2 && previous_ && scrolled < previous_->x) {
    drop(current_);
    current_ = std::move(*previous_);
    previous_.reset();
    --index_;
    if (index_ > 2) previous_ = build(chunks_[static_cast<size_t>(index_ - 2)], false, false);
  }
  // Steps forward as soon as the view's right edge passes the current chunk's end: with xmax 5000
  // and a view 480 wide, the next chunk is built once the scroll exceeds 4520.
  if (index_ < count && scrolled > current_.xmax - viewWidth_) {
    if (previous_) drop(*previous_);
    previous_.reset();
    // The first chunk is never made the previous one: it stands for the whole race.
    if (index_ != 1) previous_ = std::move(current_);
    ++index_;
    current_ = build(chunks_[static_cast<size_t>(index_ - 1)], false, true);
  }
}

double LevelPolygon::getStartPoint() const { return fourthY_ - levelHeight_ / 2 - 50; }

// Does nothing when no barrier was built. For the point (400, 300) the top-left corner goes to
// (145, -400), which puts the bottom centre at (150, 0). The body is moved when there is one,
// otherwise just the picture.
void LevelPolygon::ajust_start(double x, double y) {
  if (!barrier_) return;
  const float left = static_cast<float>(x + kBarrierDx) - kWallWidth / 2;
  const float top = static_cast<float>(y + kBarrierDy) - kWallHeight;
  if (auto body = physics().bodyOf(barrier_)) body.setTransform(left, top, 0);
  else barrier_->setPosition(left, top);
}

void LevelPolygon::clean() {
  // The empty list is what makes later update calls return before they read current_ or build
  // anything.
  chunks_.clear();
  if (current_.line) physics().bodyOf(current_.line).remove();
  drop(current_);
}

}  // namespace Classes::Games::Racing
