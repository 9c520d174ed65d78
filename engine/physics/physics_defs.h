#pragma once
// What a body and a joint are made of, in the app's units: content units relative to the body's
// origin (its display object's anchor point), degrees clockwise, y down.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/affine.h"
#include "engine/core/record.h"

namespace engine {

struct CollisionFilter {
  uint16_t categoryBits = 0x0001;
  uint16_t maskBits = 0xFFFF;
  // Same negative group: never collide; same positive group: always collide; else category/mask.
  int16_t groupIndex = 0;
};

enum class ShapeKind { Rectangle, Circle, Polygon, Chain };

struct FixtureDef {
  ShapeKind kind = ShapeKind::Rectangle;
  std::string name;              // names the fixture in error messages
  float width = 0, height = 0;   // Rectangle
  float radius = 0;              // Circle
  Point offset;                  // centre of a Rectangle or Circle
  float angle = 0;               // Rectangle, degrees clockwise
  // Polygon: 3 to 8 points, their convex hull is used. Chain: a polyline, solid on the side that is
  // "up" when it runs left to right; consecutive points closer than 0.2 units are welded.
  std::vector<Point> points;
  bool loop = false;             // Chain: close the polyline
  // What a shape table entry gets for a field it leaves out.
  float density = 1.0f, friction = 0.3f, bounce = 0.2f;
  bool isSensor = false;
  CollisionFilter filter;

  static FixtureDef rectangle(float w, float h, Point offset = {}, float angleDegrees = 0);
  static FixtureDef circle(float radius, Point offset = {});
  static FixtureDef polygon(std::vector<Point> points);
  static FixtureDef chain(std::vector<Point> points, bool loop = false);
};

struct BodyDef {
  std::string type = "dynamic";  // "static", "dynamic" or "kinematic"
  // Fixture indices in contact events follow this order. Empty: one rectangle over the object's
  // own rectangle (its size and anchor).
  std::vector<FixtureDef> fixtures;
  bool bullet = false, fixedRotation = false, isSleepingAllowed = true;
  float linearDamping = 0, angularDamping = 0, gravityScale = 1;
};

// Reads a shape table: [{"shape": [x1, y1, x2, y2, ...]} or {"radius": r}, with optional "density",
// "friction", "bounce", "isSensor", "filter": {"categoryBits", "maskBits", "groupIndex"} and "name"].
// False (and the reason in error) when an entry is malformed; shape limits are checked by addBody.
bool fixturesFromRecord(const Record& list, std::vector<FixtureDef>& out, std::string* error = nullptr);

// Anchors are content points of the bodies' space (the display objects' parent space).
struct PivotJointDef {
  Point anchor;
  bool motorEnabled = false;
  float motorSpeed = 0;      // degrees per second, clockwise
  float maxMotorTorque = 0;  // N·m
  bool limitEnabled = false;
  float lowerAngle = 0, upperAngle = 0;  // degrees
  bool collideConnected = false;
};

struct PistonJointDef {
  Point anchor;
  Point axis{1, 0};          // direction of travel (y down)
  bool motorEnabled = false;
  float motorSpeed = 0;      // content units per second along the axis
  float maxMotorForce = 0;   // N
  bool limitEnabled = false;
  float lowerLimit = 0, upperLimit = 0;  // content units along the axis
  bool collideConnected = false;
};

struct WeldJointDef {
  Point anchor;
  float frequency = 0;       // Hz; 0 = rigid
  float dampingRatio = 0;
  bool collideConnected = false;
};

}  // namespace engine
