#pragma once
// The whole run: every vehicle's pictures (in parallel, only those whose inputs changed), the
// layout modules with their start points, the thumbnail sheet and the contact sheet.
#include <string>
#include <vector>

#include "util.h"

namespace vehiclegen {

struct BuildOptions {
  fs::path content;  // content/vehicles
  fs::path out;      // the resource tree
  fs::path work;     // the manifest and lock; default <out>/../.vehiclegen
  fs::path contact;  // write the contact sheet here when set
  unsigned threads = 1;
  bool force = false;
};

struct BuildReport {
  size_t vehicles = 0, drawings = 0, rendered = 0;
  bool sheetRendered = false;
  std::vector<std::string> errors;
  double seconds = 0;
};

BuildReport runBuild(const BuildOptions& options);

// Writes the contact sheets of an already built tree (options.out, options.contact) without
// building anything; stand-ins are marked from the last build's manifest.
void writeContactSheetsOnly(const BuildOptions& options);

// Measures and checks one drawing and describes what it found; returns the number of problems.
// The piece counts come from `content` (default: the drawing's folder).
int checkDrawing(const fs::path& svg, const fs::path& content, std::string& report);

}  // namespace vehiclegen
