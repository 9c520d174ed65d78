#pragma once
// Classes.Games.Racing.Obstacle: the pictures of a level's "obsticles" layer made into physics
// bodies while the stage builds a race. Each gets the tag "obsticle", its shape name in "oname",
// "oTYpe" "obs" when a car's touch sounds (every mode but the monster mode's static obstacles) and
// a body by mode and name:
//   - monster, spring obstacles ("obs02" to "obs12", "obs15" to "obs17"): raised by 6 and mounted
//     dynamic on a short vertical piston over a hidden static base (group −4);
//   - knock-away obstacles (monster "obs01", hill "obs09" and "obs10"): dynamic, with a fall;
//   - everything else: static.
// Front obstacles ("o1" to "o10") end up in "fobsticles", with their bodies (both layers lie at the
// stage's origin). "farm_obsticle" sleeps static until the chunk of ground under it is built.
//
// A body's origin is its picture's top-left corner (the stage places every picture by it), so
// shapes come from the table shifted by half the drawn size. A name with no shape in the table is
// drawn with no body, and logged.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/display/group.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_defs.h"

namespace Classes::Games::Racing {

enum class RacingMode { Racing, Speed, Hill, Monster };

// By the base folder ("Assets/Cars/Games/HillClimb/" is the hill mode); anything unknown races.
RacingMode modeOf(const std::string& baseFolder);

// The fixtures of the named shape for a body on the picture (placed by its anchor, drawn at its
// size); nothing when the table has no such shape.
using ObstacleShapes = std::function<std::optional<std::vector<engine::FixtureDef>>(
    const std::string& name, const engine::DisplayObject& picture)>;

// The shapes of the mode's obstacle table (a shape-table module), a set at scale 1 that lives as
// long as the lookup; a table that cannot be read has no shapes (the loader logs it).
ObstacleShapes loadObstacleShapes(const std::string& table);

// A monster spring obstacle on its hidden base.
struct Spring {
  engine::DisplayObjectPtr obstacle, base;
  engine::Joint piston;
};

// The build rule over every object of the "obsticles" layer, in order; then "obsticles" goes to the
// front of its parent (the stage) and the front obstacles move into fobsticles. Returns the springs it mounted.
std::vector<Spring> buildObstacles(const engine::GroupPtr& obsticles, const engine::GroupPtr& fobsticles,
                    RacingMode mode, const ObstacleShapes& shapes);

// Every sleeping obstacle of the layers whose x lies strictly between x and xmax turns dynamic.
void wakeObstacles(const std::vector<engine::GroupPtr>& layers, double x, double xmax);

// A knock-away obstacle's fall (set with setFall of RacingTags.h, called by the cars with callFall):
// it becomes a sensor and falls for good, thrown off with an impulse at its centre (monster:
// (r1 / 5, −r2 / 5); hill: velocity stopped first, then (5 r1, −5 r2)) and given an angular damping
// d, whole numbers from the runtime's random source in this order: r1 in 10..14, r2 in 5..7, d in
// 4..10.
enum class FallKind { Monster, Hill };
void fall(engine::DisplayObject& obstacle, FallKind kind, engine::Random& random);

}  // namespace Classes::Games::Racing
