#pragma once
// The collision tags and obstacle fields that the racing stage puts on level objects and the cars
// read in their contact handling. All live in the display object's data(): "myName" is the tag,
// an obstacle also carries "oname" (its picture name) and "oTYpe" ("obs" when touching it sounds).
//
// A knock-away obstacle's `fall` is an event listener named "fall" on the obstacle: the stage
// sets it with setFall, a car calls it with callFall when it hits the obstacle.
#include <functional>
#include <string>

#include "engine/display/display_object.h"

namespace Classes::Games::Racing {

namespace tags {
inline constexpr const char* kGround = "ground";
inline constexpr const char* kCoin = "coin";
inline constexpr const char* kBigCoin = "bcoin";
inline constexpr const char* kEndFlag = "endflag";
inline constexpr const char* kStartFlag = "startflag";
inline constexpr const char* kObstacle = "obsticle";
inline constexpr const char* kSlowZone = "ssinkhole";
inline constexpr const char* kCarBody = "car";
inline constexpr const char* kRearWheel = "wheel1";
inline constexpr const char* kFrontWheel = "wheel2";
inline constexpr const char* kObstacleSounds = "obs";  // the value of oTYpe
}  // namespace tags

// A text field of an object's data, "" when absent or not text (or no object).
inline std::string dataText(const engine::DisplayObject* object, const char* field) {
  if (!object) return {};
  const auto it = object->data().find(field);
  return it != object->data().end() && it->is_string() ? it->get<std::string>() : std::string();
}
inline std::string tagOf(const engine::DisplayObject* object) { return dataText(object, "myName"); }
inline void setTag(engine::DisplayObject& object, const std::string& tag) { object.data()["myName"] = tag; }

inline void setFall(engine::DisplayObject& obstacle, std::function<void()> fall) {
  obstacle.removeEventListeners("fall");
  obstacle.addEventListener("fall", [fall = std::move(fall)](const engine::Record&) {
    fall();
    return true;
  });
}
inline bool hasFall(const engine::DisplayObject& obstacle) { return obstacle.hasEventListener("fall"); }
// Calls the obstacle's fall; false when it has none.
inline bool callFall(engine::DisplayObject& obstacle) {
  if (!hasFall(obstacle)) return false;
  obstacle.dispatchEvent({{"name", "fall"}});
  return true;
}

}  // namespace Classes::Games::Racing
