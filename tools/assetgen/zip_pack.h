#pragma once
// Zip archives of built files (speech packs that the app downloads instead of shipping).
#include <string>
#include <utility>
#include <vector>

#include "fs_util.h"

namespace assetgen {

// Writes (atomically) an archive holding each file under its entry name, in the order given.
// MP3s are stored as they are (already compressed), everything else deflated. Entry times are
// fixed, so the same files always give the same archive. Re-reads it to check every entry.
void writeZip(const fs::path& zip, const std::vector<std::pair<std::string, fs::path>>& entries);

}  // namespace assetgen
