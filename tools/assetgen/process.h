#pragma once
// Runs a program with an argument vector (posix_spawnp, never through a shell).
#include <string>
#include <vector>

#include "fs_util.h"

namespace assetgen {

struct ProcessResult {
  int exitCode = -1;      // -1 when it could not be started or was killed
  std::string errorText;  // what it wrote to its standard error
};

// stdout goes to /dev/null; stderr is captured through `errorFile` (a scratch path).
ProcessResult runProcess(const std::vector<std::string>& argv, const fs::path& errorFile);

}  // namespace assetgen
