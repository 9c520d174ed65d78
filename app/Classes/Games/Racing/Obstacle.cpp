/*
 * Gives the pictures of a stage's obstacle layer their bodies and later changes how those bodies
 * behave. The mode from modeOf and the lookup from loadObstacleShapes feed buildObstacles, which
 * tags each picture, picks static or dynamic and mounts springs. wakeObstacles relies on the
 * "oname" stored there, and fall runs through the callback set there. Bodies are looked up from
 * their pictures when needed, so a picture without one is passed over.
 */
#include "Classes/Games/Racing/Obstacle.h"

#include <set>

#include "Assets/shape_table.h"
#include "Classes/Games/Racing/RacingTags.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/files/data_utils.h"
#include "engine/physics/physics_world.h"

namespace Classes::Games::Racing {

namespace {

const std::set<std::string> kFront = {"o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "o9", "o10"};
const std::set<std::string> kSprings = {"obs02", "obs03", "obs04", "obs05", "obs06", "obs07", "obs08",
                                        "obs09", "obs10", "obs11", "obs12", "obs15", "obs16", "obs17"};
constexpr char kSleeper[] = "farm_obsticle";
constexpr float kSpringRaise = 6, kBaseOverlap = 2, kPistonAbove = 10;

engine::PhysicsWorld& physics() { return engine::Runtime::current()->service<engine::PhysicsWorld>(); }

engine::Body addShaped(const engine::DisplayObjectPtr& o, const std::string& type, const std::vector<engine::FixtureDef>& f) {
  engine::BodyDef def;
  def.type = type;
  def.fixtures = f;
  return physics().addBody(o, def);
}

// The hidden base a monster spring obstacle stands on: its own size, its top edge 2 above the
// obstacle's bottom edge, joined to it by a piston that lets it sink by up to 4.
Spring mountOnSpring(engine::Group& layer, const engine::DisplayObjectPtr& obstacle, const engine::Body& body) {
  // The obstacle must already be raised, since base and anchor are worked out from its present y.
  // At y 100 with height 40 its bottom is at 140 and the base starts at 138.
  const float w = obstacle->width(), h = obstacle->height();
  auto base = layer.insert(engine::Rect::create(w, h));
  base->setAnchor(0, 0);
  base->setPosition(obstacle->x(), obstacle->y() + h - kBaseOverlap);
  base->setVisible(false);
  auto fixture = engine::FixtureDef::rectangle(w, h, {w / 2, h / 2});
  fixture.density = 5;
  fixture.filter.groupIndex = -4;
  engine::BodyDef def;
  def.type = "static";
  def.fixtures = {fixture};
  const engine::Body baseBody = physics().addBody(base, def);
  engine::PistonJointDef piston;
  piston.anchor = {obstacle->x() + w / 2, obstacle->y() - kPistonAbove};
  piston.axis = {0, 1};
  piston.motorEnabled = true;
  piston.maxMotorForce = 90;
  // A target speed of 0 makes the motor resist the slide, with a force of at most 90, instead of
  // driving it.
  piston.motorSpeed = 0;
  piston.limitEnabled = true;
  piston.lowerLimit = 0;
  piston.upperLimit = 4;
  return {obstacle, base, physics().addPistonJoint(body, baseBody, piston)};
}

}  // namespace

RacingMode modeOf(const std::string& baseFolder) {
  // The match is exact, closing slash included; the same path without it gives Racing.
  if (baseFolder == "Assets/Cars/Games/SpeedRacing/") return RacingMode::Speed;
  if (baseFolder == "Assets/Cars/Games/HillClimb/") return RacingMode::Hill;
  if (baseFolder == "Assets/Cars/Games/Monsters/") return RacingMode::Monster;
  return RacingMode::Racing;
}

ObstacleShapes loadObstacleShapes(const std::string& table) {
  const Assets::ShapeTablePtr module = Assets::requireShapeTable(table);
  // The empty function returned here is tested for in buildObstacles, which then leaves the
  // pictures without bodies.
  if (!module) return {};
  // The lookup shares ownership of the set, so copies of the function keep it alive after this
  // call returns.
  auto set = std::make_shared<const Assets::ShapeSet>(module->physicsData(1));
  return [set](const std::string& name, const engine::DisplayObject& picture)
             -> std::optional<std::vector<engine::FixtureDef>> {
    if (!set->data.contains(name)) return std::nullopt;
    return set->fixturesFor(name, picture);
  };
}

std::vector<Spring> buildObstacles(const engine::GroupPtr& obsticles, const engine::GroupPtr& fobsticles,
                    RacingMode mode, const ObstacleShapes& shapes) {
  std::vector<Spring> springs;
  if (!obsticles) return springs;
  std::vector<engine::DisplayObjectPtr> front;
  // The spring bases join the layer as it is walked: walk the pictures it held before.
  const std::vector<engine::DisplayObjectPtr> pictures = obsticles->children();
  for (const auto& o : pictures) {
    // The stage tagged every picture with its name less ".png": that names its shape.
    const std::string oname = o->data().value("myName", std::string());
    o->data()["oname"] = oname;
    setTag(*o, tags::kObstacle);
    // Front pictures are only noted here and moved after the walk. This comes before the shape
    // test, so one without a shape changes layers too.
    if (kFront.count(oname)) front.push_back(o);

    // The mode decides along with the name: "obs09" is a spring in Monster mode, a knock-away in
    // Hill mode and plain static in the others.
    const bool spring = mode == RacingMode::Monster && kSprings.count(oname);
    std::optional<FallKind> knock;
    if (mode == RacingMode::Monster && oname == "obs01") knock = FallKind::Monster;
    if (mode == RacingMode::Hill && (oname == "obs09" || oname == "obs10")) knock = FallKind::Hill;
    const bool monsterStatic = mode == RacingMode::Monster && !spring && !knock;
    if (!monsterStatic) o->data()["oTYpe"] = tags::kObstacleSounds;
    // The callback holds the obstacle weakly, so an obstacle does not keep itself alive through
    // its own fall.
    if (knock)
      setFall(*o, [weak = engine::DisplayObjectRef(o), kind = *knock] {
        if (auto obstacle = weak.lock()) fall(*obstacle, kind, engine::sharedRandom());
      });
    // Raised before the body is added and the base mounted, as both depend on the picture's final
    // place.
    if (spring) o->setY(o->y() - kSpringRaise);

    const auto fixtures = shapes ? shapes(oname, *o) : std::nullopt;
    if (!fixtures) {
      engine::logWarn("Stage: no obstacle shape \"", oname, "\"; drawn with no body");
      continue;
    }
    const engine::Body body = addShaped(o, spring || knock ? "dynamic" : "static", *fixtures);
    if (spring && body) springs.push_back(mountOnSpring(*obsticles, o, body));
  }
  obsticles->toFront();
  if (fobsticles)
    for (const auto& o : front) fobsticles->insert(o);
  return springs;
}

void wakeObstacles(const std::vector<engine::GroupPtr>& layers, double x, double xmax) {
  for (const auto& layer : layers) {
    if (!layer) continue;
    // Only a static body is switched, so calling this again over the same stretch leaves obstacles
    // that are already awake alone.
    for (const auto& o : layer->children())
      if (o->data().value("oname", std::string()) == kSleeper && o->x() > x && o->x() < xmax)
        if (auto body = physics().bodyOf(o); body && body.type() == "static") body.setType("dynamic");
  }
}

void fall(engine::DisplayObject& obstacle, FallKind kind, engine::Random& random) {
  auto body = physics().bodyOf(&obstacle);
  // Leaves before any random number is drawn, so an obstacle with no body does not shift the
  // random sequence.
  if (!body) return;
  body.setSensor(true);
  if (kind == FallKind::Hill) {
    body.setLinearVelocity(0, 0);
    body.setAngularVelocity(0);
  }
  // Separate initialisers fix the order of the draws, which two calls inside one argument list
  // would not.
  const double r1 = random.range(10, 14), r2 = random.range(5, 7);
  // With r1 = 12 and r2 = 6 the impulse is (60, -30) in the hill game and (2.4, -1.2) in the
  // monster game; the negative y throws upwards.
  const double scale = kind == FallKind::Hill ? 5.0 : 1.0 / 5.0;
  // Carries the picture's middle from its own coordinates into its parent's, so the impulse point
  // follows any turn of the obstacle.
  const engine::Point centre = obstacle.localTransform().apply({obstacle.width() / 2, obstacle.height() / 2});
  body.applyLinearImpulse(static_cast<float>(r1 * scale), static_cast<float>(-r2 * scale), centre.x, centre.y);
  body.setAngularDamping(static_cast<float>(random.range(4, 10)));
}

}  // namespace Classes::Games::Racing
