#pragma once
// A picture made smaller by averaging the area each new pixel covers, weighted by alpha so that
// transparent pixels lend no colour to the edges beside them.
#include "engine/files/picture_file.h"

namespace engine {

// The picture at width x height, each no larger than the picture's own side (and at least 1).
PicturePixels shrinkPicture(const PicturePixels& from, int width, int height);

}  // namespace engine
