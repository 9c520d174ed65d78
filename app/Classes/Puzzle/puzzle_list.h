#pragma once
// The order in which the picture puzzles are offered: the theme's base vehicles
// (themeConf.puzzles), then the spin vehicles won on the wheel in the order won (the preference
// spin_puzzles). Built anew whenever it is needed; positions count from 1 (the menu's tile index,
// the play scene's selected_object_index and the menu's bobject_index are such positions).
//
// Ids reach the app from outside through the preference and scene parameters; only ids that the
// theme's lists name are used, so a stray or hostile value never turns into a file path.
#include <optional>
#include <string>
#include <vector>

namespace Classes::Puzzle {

// themeConf.puzzles and themeConf.spin_puzzles (texts only).
std::vector<std::string> themePuzzles();
std::vector<std::string> themeSpinPuzzles();

// The won spin ids in the order won: the entries of the preference spin_puzzles that the theme's
// spin list names, each once (nothing saved counts as none).
std::vector<std::string> wonSpinPuzzles();

// themePuzzles() followed by wonSpinPuzzles().
std::vector<std::string> puzzle_list();

// True when either theme list names the id.
bool isListedPuzzle(const std::string& id);

// The page (1-based, ten tiles a page) that holds a 1-based position; page 1 for anything below 1.
int pageOfPosition(int position);

}  // namespace Classes::Puzzle
