#pragma once
// Classes.Games.Racing.GameConfig: the racing games' app-wide record `game_config`, the coin bank
// among its fields, kept whole in the preference store under "game_config" and saved after
// every change.
//
//   scenes             map: scenery name -> map: stage -> 1   default {"River": {}}
//   cars               list                                    default []
//   global_coin_count  number, the coin bank                   default 0
//   selected_car       number                                  default 1
//
// load() reads the store afresh. A race's clean drops the racing modules, so each race build
// calls it again and so always sees the latest saved values. On load:
//   - nothing stored: the default record, saved at once;
//   - a stored value that is not a record: the default record too, saved at once (the damaged
//     value could never be read back);
//   - a field missing or of the wrong type takes its default, and a negative bank its absolute
//     value; fields the app does not know are kept. These mends live in memory and reach the store
//     with the next saved change, which stores the record whole.
#include <optional>
#include <string>

#include "engine/core/record.h"

namespace Classes::Games::Racing {

// The record in memory (the defaults until the first load).
engine::Record& game_config();

namespace GameConfig {
constexpr const char* kKey = "game_config";
engine::Record defaults();
void load();
}  // namespace GameConfig

// Stores the whole game_config under "game_config".
void save_game_config();
// The stored record, or nothing when none was ever stored.
std::optional<engine::Record> get_game_config();
// Marks stage of scenery as done and saves.
void save_stage_progress(const std::string& scenery, const std::string& stage);
// Sets selected_car and saves.
void save_selected_car(double car);
// Adds coins to global_coin_count and saves.
void bankCoins(double coins);

// The bank as it stands in game_config (0 when the record was never loaded).
double global_coin_count();
// The bank as the counter writes it: a whole number without a fraction ("12", not "12.000000").
std::string coinText(double coins);

}  // namespace Classes::Games::Racing
