#pragma once
// The check every output passes before the build accepts it: not empty, and readable as what its
// extension says (PNG loads, a JPEG has the JPEG signature and decodes, audio decodes to sound,
// JSON parses, a property list is XML with a dictionary, a font has a font signature, an archive
// opens).
#include "fs_util.h"

namespace assetgen {

void checkOutput(const fs::path& path);  // throws BuildError naming the file and the fault

}  // namespace assetgen
