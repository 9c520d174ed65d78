#pragma once
// Puzzle layouts: where the whole picture, its silhouette and each piece of one vehicle belong in
// the 2048 × 1536 design space, and where each piece waits before the child moves it.
//
// A layout is the data module "Assets.<theme>.Puzzles.<id>.<id>", a JSON list of entries: the
// "Solution" first, the "Shadow" second, then the pieces "1".."N" in stacking order (a later piece
// lies above an earlier one). Every value but the name is a whole number written as a decimal
// string; the reader turns them into numbers once, and refuses a layout whose values are not
// numbers or that lacks its picture or silhouette. An entry's picture is the file named after it
// in the vehicle's folder ("Assets/Cars/Puzzles/airplane/Solution.png").
#include <optional>
#include <string>
#include <vector>

#include "engine/core/record.h"

namespace Classes::Puzzle {

constexpr float kDesignWidth = 2048, kDesignHeight = 1536;

struct LayoutEntry {
  std::string name;               // "Solution", "Shadow" or the piece number
  std::optional<float> sx, sy;    // a piece's start point (pieces only; absent: its x, y)
  float x = 0, y = 0, w = 0, h = 0;
  bool isPiece() const { return name != "Solution" && name != "Shadow"; }
};

using PuzzleLayout = std::vector<LayoutEntry>;

// A layout from its data module's record; nothing when it is malformed.
std::optional<PuzzleLayout> parseLayout(const engine::Record& data);

// The layout of a vehicle id, loaded on first use and kept for the run; nullptr when the id is not
// a plain name or its module is missing or malformed.
const PuzzleLayout* loadLayout(const std::string& id);

// The entry of that name, or nullptr.
const LayoutEntry* findEntry(const PuzzleLayout& layout, const std::string& name);

// The size of the id's "Solution" entry.
std::optional<std::pair<float, float>> solutionSize(const std::string& id);

// "Assets/<theme>/Puzzles/<id>/": the folder of the vehicle's pictures.
std::string puzzleFolder(const std::string& id);

}  // namespace Classes::Puzzle
