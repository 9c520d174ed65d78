#pragma once
// A job builds one group of outputs from one group of inputs. Jobs of one phase are independent
// and run in parallel; phase 1 runs after phase 0 (a speech pack is zipped once its recordings
// exist). A job is skipped when the hash of its inputs matches the manifest and every output it
// wrote last time is still there with the same size.
#include <functional>
#include <string>
#include <vector>

#include "fs_util.h"

namespace assetgen {

struct Context {
  fs::path content;  // the sources (content/)
  fs::path out;      // the resource tree
  fs::path packs;    // downloadable speech packs, beside the tree (<out>/../packs)
  fs::path work;     // scratch and staging space kept between runs (<out>/../.assetgen)
};

struct Job {
  std::string id;      // unique and stable: the manifest key
  std::string origin;  // the recipe it comes from, for messages
  int phase = 0;
  double weight = 1;   // rough cost, so long jobs start first
  // Hash of everything the outputs depend on; evaluated when the job's phase starts.
  std::function<std::string(const Context&)> hash;
  // Builds the outputs and returns their paths; throws BuildError on failure.
  std::function<std::vector<fs::path>(const Context&)> run;
  // Optional: draws the job's contact sheet to the given file (named contactName in the contact
  // folder), after a build that ran the job or when the file is missing.
  std::string contactName;
  std::function<void(const fs::path& file)> contact;
};

// Each module adds its recipe's jobs; `recipe` is the recipe file, `text` its contents.
using JobList = std::vector<Job>;

}  // namespace assetgen
