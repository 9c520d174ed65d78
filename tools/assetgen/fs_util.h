#pragma once
// The content tools' shared file helpers, hash and thread pool, seen from this tool's namespace.
#include "common/files.h"

namespace assetgen {
using namespace contenttools;
}  // namespace assetgen
