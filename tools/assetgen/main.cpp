// assetgen: builds the resource tree from the text sources in content/.
//
//   assetgen --content DIR --out DIR [--jobs N] [--contact-sheets DIR] [--force] [--verbose]
//   assetgen --check DRAWING.svg     (one drawing: its size, opaque bounds and outlines)
//
// Incremental: a manifest in the tree records each job's input hash and outputs; a job runs
// again only when its inputs changed or one of its outputs is gone or changed size. Outputs of
// jobs that no longer exist are removed. Jobs run on a pool of threads. Any failed check fails
// the run (exit 1) with a message naming the recipe and what is wrong.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "build.h"
#include "shapes.h"

using namespace assetgen;

namespace {

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr, "assetgen: %s\nusage: assetgen --content DIR --out DIR [--jobs N] [--contact-sheets DIR] [--force] [--verbose]\n"
               "       assetgen --check DRAWING.svg\n", why);
  std::exit(2);
}

// Prints what the build would see of one drawing; exit 1 when an outline breaks a rule.
int checkOne(const char* svg) {
  int problems = 0;
  try {
    std::fputs(checkDrawingOutlines(svg, problems).c_str(), stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return problems == 0 ? 0 : 1;
}

BuildOptions parseArgs(int argc, char** argv) {
  BuildOptions o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage(("missing value after " + a).c_str());
      return argv[++i];
    };
    if (a == "--content") o.content = value();
    else if (a == "--out") o.out = value();
    else if (a == "--contact-sheets") o.contact = value();
    else if (a == "--jobs" || a == "-j") o.threads = static_cast<unsigned>(std::max(1, std::atoi(value().c_str())));
    else if (a == "--force") o.force = true;
    else if (a == "--verbose" || a == "-v") o.verbose = true;
    else usage(("unknown argument " + a).c_str());
  }
  if (o.content.empty() || o.out.empty()) usage("--content and --out are required");
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--check") return checkOne(argv[2]);
  const BuildReport r = runBuild(parseArgs(argc, argv));
  for (const auto& e : r.errors) std::fprintf(stderr, "assetgen: error: %s: %s\n", e.recipe.c_str(), e.message.c_str());
  std::fprintf(stderr, "assetgen: %zu jobs, %zu rebuilt, %zu errors, %.2f s\n", r.jobs, r.rebuilt.size(), r.errors.size(), r.seconds);
  return r.errors.empty() ? 0 : 1;
}

// Under LeakSanitizer (the sanitizer build): fontconfig, which librsvg and cairo use for text,
// keeps its caches for the life of the process by design; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz\nleak:libglib-2.0.so\n";
}

extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
