#pragma once
// The app's physics units against Box2D's. The app lays out in content units and turns things in
// degrees (clockwise, as on screen); Box2D works in metres and radians and is tuned for bodies of
// 0.1 to 10 m. Only lengths and angles are converted: linear impulses, forces, torques, densities,
// damping and gravity pass through unchanged.
#include <numbers>

namespace engine {

// 30 content units make one metre: objects of 30 to 300 units (1 to 10 m) then sit in the size
// range Box2D's tolerances are made for.
inline constexpr float kContentUnitsPerMetre = 30.0f;

// The app gives angles and angular speeds in degrees, and angular impulses in degree units too
// (an impulse changes the angular speed, in degrees per second, by impulse / inertia): all of them
// are multiplied by this on the way into Box2D.
inline constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180.0f;

inline float unitsToMetres(float units) { return units / kContentUnitsPerMetre; }
inline float metresToUnits(float metres) { return metres * kContentUnitsPerMetre; }
inline float degreesToRadians(float degrees) { return degrees * kRadiansPerDegree; }
inline float radiansToDegrees(float radians) { return radians / kRadiansPerDegree; }

}  // namespace engine
