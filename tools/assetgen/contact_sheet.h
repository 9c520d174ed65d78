#pragma once
// Contact sheets: one PNG per packed sheet showing every frame in its untrimmed box with its name
// and size (drawn from the descriptor, so a wrong rectangle or offset shows at once), the packed
// picture itself with the frame rectangles outlined, and one PNG of every single picture.
#include <string>
#include <vector>

#include "fs_util.h"

namespace assetgen {

// sheet: the base path without extension ("<out>/Assets/Interface/ui"); writes <dir>/contact-<name>.png.
void writeSheetContact(const fs::path& sheet, const fs::path& dir);
// pictures: base PNG paths; writes <dir>/contact-<name>.png.
void writePictureContact(const std::vector<fs::path>& pictures, const std::string& name, const fs::path& dir);

}  // namespace assetgen
