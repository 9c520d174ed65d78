/*
 * Works out which puzzles are on offer by joining the theme's own list with the saved wins. The
 * saved ids pass through the theme's spin list first, so the preference can choose and order
 * entries but not add new ones.
 */
#include "Classes/Puzzle/puzzle_list.h"

#include <algorithm>

#include "globals.h"

namespace Classes::Puzzle {
namespace {

// A value that is not a list gives an empty result, and entries that are not texts are skipped.
std::vector<std::string> texts(const engine::Record& list) {
  std::vector<std::string> out;
  if (!list.is_array()) return out;
  for (const auto& v : list)
    if (v.is_string()) out.push_back(v.get<std::string>());
  return out;
}

std::vector<std::string> themeList(const char* key) {
  const auto& conf = G().themeConf;
  const auto it = conf.find(key);
  return it == conf.end() ? std::vector<std::string>{} : texts(*it);
}

bool contains(const std::vector<std::string>& list, const std::string& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

std::vector<std::string> themePuzzles() { return themeList("puzzles"); }
std::vector<std::string> themeSpinPuzzles() { return themeList("spin_puzzles"); }

std::vector<std::string> wonSpinPuzzles() {
  const auto saved = pref("spin_puzzles");
  if (!saved) return {};
  const auto spin = themeSpinPuzzles();
  std::vector<std::string> won;
  // Saved b, a, b, z with a spin list of a, b gives b, a.
  for (const auto& id : texts(*saved))
    if (contains(spin, id) && !contains(won, id)) won.push_back(id);
  return won;
}

std::vector<std::string> puzzle_list() {
  auto list = themePuzzles();
  for (auto& id : wonSpinPuzzles()) list.push_back(std::move(id));
  return list;
}

bool isListedPuzzle(const std::string& id) { return contains(themePuzzles(), id) || contains(themeSpinPuzzles(), id); }

// Subtracting 1 first keeps position 10 on page 1; 11 opens page 2.
int pageOfPosition(int position) { return position < 1 ? 1 : (position - 1) / 10 + 1; }

}  // namespace Classes::Puzzle
