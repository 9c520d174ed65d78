#pragma once
// Private: fixture definitions checked and converted to metres, then attached to Box2D bodies.
// Checking happens when addBody is called, so a bad shape is refused at once even when the body
// itself is made later (after the step).
#include <box2d/box2d.h>

#include <string>
#include <vector>

#include "engine/physics/physics_defs.h"

namespace engine::physics_detail {

struct PreparedFixture {
  ShapeKind kind = ShapeKind::Rectangle;
  std::vector<b2Vec2> points;  // polygon hull or chain vertices, metres
  b2Vec2 center{0, 0};
  float halfWidth = 0, halfHeight = 0, angle = 0, radius = 0;  // metres, radians
  bool loop = false;
  float density = 0, friction = 0, restitution = 0;
  bool sensor = false;
  b2Filter filter;
};

// False with a message naming the fixture (index, kind and name) when the shape cannot be made.
bool prepareFixture(const FixtureDef& def, int index, PreparedFixture& out, std::string& error);

// Adds the fixture to body with userData as the fixture's user data.
b2Fixture* attachFixture(b2Body& body, const PreparedFixture& fixture, uintptr_t userData);

}  // namespace engine::physics_detail
