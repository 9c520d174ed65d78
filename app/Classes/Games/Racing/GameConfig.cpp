/*
 * Keeps the saved game state as one record in memory and writes the whole record under one key
 * after each change. Call load before the saving functions: until then the record holds the
 * defaults, and a save would store those.
 */
#include "Classes/Games/Racing/GameConfig.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "globals.h"

namespace Classes::Games::Racing {
namespace {

// Each field of the defaults with the test its stored value must pass.
bool fits(const std::string& field, const engine::Record& value) {
  if (field == "scenes") return value.is_object();
  if (field == "cars") return value.is_array();
  // A new default field that isn't a number needs its own test above, or load would reset it each
  // time.
  return value.is_number();  // global_coin_count, selected_car
}

// A whole number stays a whole number in the stored text ("12", not "12.0").
engine::Record number(double v) {
  // The bound is 2^53, up to which a double holds whole numbers exactly; it also keeps infinity
  // away from the cast.
  if (v == std::floor(v) && std::fabs(v) < 9007199254740992.0) return static_cast<int64_t>(v);
  return v;
}

}  // namespace

engine::Record& game_config() {
  static engine::Record config = GameConfig::defaults();
  return config;
}

engine::Record GameConfig::defaults() {
  return {{"scenes", {{"River", engine::Record::object()}}},
          {"cars", engine::Record::array()},
          {"global_coin_count", 0},
          {"selected_car", 1}};
}

void GameConfig::load() {
  const auto stored = get_game_config();
  if (!stored || !stored->is_object()) {
    game_config() = defaults();
    save_game_config();
    return;
  }
  engine::Record config = *stored;
  const engine::Record fallback = defaults();
  // Repairs field by field, keeping good values and unknown fields: a stored "cars" of 3 becomes
  // an empty array while a valid coin count stays.
  for (const auto& [field, value] : fallback.items())
    if (!config.contains(field) || !fits(field, config[field])) config[field] = value;
  // The loop has ensured a number here. A negative bank changes sign, so -40 loads as 40.
  const double bank = config["global_coin_count"].get<double>();
  if (bank < 0) config["global_coin_count"] = number(-bank);
  game_config() = std::move(config);
}

void save_game_config() { savePref(GameConfig::kKey, game_config()); }

std::optional<engine::Record> get_game_config() { return pref(GameConfig::kKey); }

void save_stage_progress(const std::string& scenery, const std::string& stage) {
  engine::Record& scenes = game_config()["scenes"];
  // A new scenery reads as null, which isn't an object, so it gets an empty one before the stage
  // is set.
  if (!scenes[scenery].is_object()) scenes[scenery] = engine::Record::object();
  scenes[scenery][stage] = 1;
  save_game_config();
}

void save_selected_car(double car) {
  game_config()["selected_car"] = number(car);
  save_game_config();
}

void bankCoins(double coins) {
  game_config()["global_coin_count"] = number(global_coin_count() + coins);
  save_game_config();
}

double global_coin_count() {
  const engine::Record& bank = game_config()["global_coin_count"];
  // A missing or non-numeric count reads as 0.
  return bank.is_number() ? bank.get<double>() : 0;
}

std::string coinText(double coins) {
  char text[64];
  // Whole amounts print in full; others get %g's six significant digits, so 12.5 gives "12.5".
  if (std::fabs(coins) < 1e15 && coins == std::floor(coins))
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(coins));
  else
    std::snprintf(text, sizeof text, "%g", coins);
  return text;
}

}  // namespace Classes::Games::Racing
