#pragma once
// Classes.Games.CartoonFX: short bursts of small pictures (stars, circles, hearts, confetti
// rectangles) thrown from a point or from the edges of a rectangle, for the learning games' right
// answers, the racing finish and the completed dialog.
//
// Every function returns a new group holding the burst's particles; the caller inserts it into
// one of its own groups, and the burst's coordinates are read in that group's space. Particle i
// (counted from 1) is hidden until its one tween starts, i × pDelay ms after the call, flies for
// `time` ms (outSine) and removes itself at the end; the returned group stays, empty. A burst that
// has a sound plays it once, at the call. No burst takes a callback or sends an event.
//
// r(a..b) below is a whole number from a to b with equal odds, drawn from the runtime's one random
// source; bounds that are not whole (spawn ranges from a scaled picture's bounds) are rounded to
// the nearest whole number first. Pictures are frames of the FX sheet (GameSheets::fx()).
#include <optional>
#include <string>

#include "engine/core/record.h"
#include "engine/display/group.h"

namespace Classes::Games::CartoonFX {

struct BurstParams {
  int count = 0;
  double time = 0;               // flight of each particle, ms
  float xSpawn = 0, ySpawn = 0;  // centre of the spawn area
  float xSpawnVar = 0, ySpawnVar = 0;  // its half-width and half-height
  // emitSmallStars: the largest random travel on each axis (sign ignored); emitConfetti: the
  // exact travel, sign kept.
  float xMax = 0, yMax = 0;
  float rotation = 0;           // each particle ends at r(-rotation..rotation) degrees
  int sizeMin = 0, sizeMax = 0;  // scale in tenths of the frame's size
  double pDelay = 0;             // start step, ms
  std::string pImage;            // FX frame name; emitConfetti also takes "rect"
  std::optional<std::string> color{};  // six hex digits; none: a pastel colour per particle
  std::optional<float> endAlpha{};     // opacity at the end of the flight; none: 1
};

// The nine pastel colours particles draw from.
extern const char* const kPastel[9];
constexpr const char* kRect = "rect";
constexpr const char* kStarSmall = "particle-star-small";
constexpr const char* kCircle = "particle-circle";
constexpr const char* kHeart = "heart";
constexpr const char* kPopSound = "fireworks-pop";

// Core bursts.
// Random travel up to |xMax|, |yMax|, tinted, fading to endAlpha.
engine::GroupPtr emitSmallStars(const BurstParams& p);
// Exact travel (xMax, yMax), pastel, opaque; "rect" makes rectangles of 5 × r(2..6) per side.
engine::GroupPtr emitConfetti(const BurstParams& p);

// Confetti and circles thrown outward from the four edges of a rectangle: for top, bottom, right
// and left in turn a confetti set and a circle set of 20 each (160 particles), all eight groups
// in the returned one, in that order. Confetti ends 150 units beyond the top or bottom edge or
// 90 beyond a side by 1900 ms; the circles scatter until 2400 ms.
engine::GroupPtr emitConfettiAround(float left, float right, float top, float bottom);
// Two passes of 40 stars and 40 circles: one spawning within x ± xVar, y ± yVar, the other
// within x ± xVar, yVar ± yVar.
engine::GroupPtr emitSmallStarsAround(float x, float xVar, float y, float yVar);

// Named point bursts.
engine::GroupPtr emitMemoryStars(float x, float y);
engine::GroupPtr emitCardsStars(float x, float y);                       // plays "fireworks-pop"
engine::GroupPtr emitSmallCirclesFromPointStrongColor(float x, float y);  // plays "fireworks-pop"
engine::GroupPtr emitSmallCirclesFromPoint(float x, float y);             // plays "fireworks-pop"
engine::GroupPtr emitSmallStarsFromPoint(float x, float y, const engine::Record& options = {});
engine::GroupPtr emitSmallStarsFromPointUpAndDown(float x, float y, const engine::Record& options = {});
// "red", "yellow", "green" and "blue" tint every star alike; any other name gives pastel stars.
engine::GroupPtr emitSmallStarsFromPointWithColor(float x, float y, const std::string& colourName);
// Always around (20, 20): the point is not read.
engine::GroupPtr emitHearts(float x, float y);

}  // namespace Classes::Games::CartoonFX
