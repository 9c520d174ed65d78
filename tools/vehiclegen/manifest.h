#pragma once
// The record of the last build, kept beside the resource tree: per vehicle the hash of its
// inputs, what was measured, the drawing's problems and the files written (with their sizes);
// the same for the thumbnail sheet and the contact sheet. An entry whose hash matches and whose
// files are all still there is not built again.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "layout.h"
#include "util.h"

namespace vehiclegen {

struct Outputs {
  std::vector<std::pair<std::string, uintmax_t>> files;  // relative to the tree, size in bytes

  void set(const fs::path& root, const std::vector<fs::path>& paths);
  bool present(const fs::path& root) const;
};

struct VehicleRecord {
  std::string hash;
  bool fromDrawing = false;
  std::vector<std::string> problems;
  Layout home;
  Outputs outputs;
};

struct Manifest {
  std::map<std::string, VehicleRecord> vehicles;
  std::string placementHash;  // of every layout's rectangles; the start points follow from them
  std::map<std::string, std::string> placed;  // id → the layout module's text
  std::string sheetHash;
  Outputs sheetOutputs;
  std::map<std::string, std::string> contactHashes;  // per contact sheet file (one per build folder)

  // A missing or unreadable manifest is an empty one: everything builds.
  static Manifest load(const fs::path& file);
  void save(const fs::path& file) const;
};

}  // namespace vehiclegen
