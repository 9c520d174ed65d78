#pragma once
// One run of the content build (see main.cpp for the command line).
#include <string>
#include <thread>
#include <vector>

#include "recipes.h"

namespace assetgen {

struct BuildOptions {
  fs::path content, out;
  fs::path contact;  // where contact sheets go; empty: none
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  bool force = false;    // ignore the manifest: rebuild everything
  bool verbose = false;  // a line per job built
};

struct BuildReport {
  size_t jobs = 0;
  std::vector<std::string> rebuilt;  // ids of the jobs that ran
  std::vector<RecipeError> errors;   // empty when the build succeeded
  double seconds = 0;
};

BuildReport runBuild(const BuildOptions& options);

}  // namespace assetgen
