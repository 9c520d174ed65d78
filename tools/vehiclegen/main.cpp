// vehiclegen: turns the vehicle drawings in content/vehicles/ into the picture puzzle's
// resources: each vehicle's Solution, Shadow and piece pictures (base and "-hd"), its layout
// module with start points, and the thumbnail sheet `mainmenu`.
//
//   vehiclegen --content DIR --out DIR [--work DIR] [--jobs N] [--contact-sheet FILE] [--force]
//   vehiclegen --out DIR --contact-sheet FILE     (only the contact sheets of a built tree)
//   vehiclegen --check content/vehicles/<id>.svg [--content DIR]
//
// A missing drawing is replaced by a stand-in. Unchanged vehicles are not rendered again. Any
// broken rule fails the run (exit 1) with a message naming the vehicle.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "build.h"

using namespace vehiclegen;

namespace {

[[noreturn]] void usage(const std::string& why) {
  std::fprintf(stderr,
               "vehiclegen: %s\n"
               "usage: vehiclegen --content DIR --out DIR [--work DIR] [--jobs N] [--contact-sheet FILE] [--force]\n"
               "       vehiclegen --out DIR --contact-sheet FILE\n"
               "       vehiclegen --check DRAWING.svg [--content DIR]\n",
               why.c_str());
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  BuildOptions o;
  o.threads = std::max(1u, std::thread::hardware_concurrency());
  std::string check;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) usage("missing value after " + a);
      return argv[++i];
    };
    if (a == "--content") o.content = value();
    else if (a == "--out") o.out = value();
    else if (a == "--work") o.work = value();
    else if (a == "--contact-sheet") o.contact = value();
    else if (a == "--jobs" || a == "-j") o.threads = static_cast<unsigned>(std::max(1, std::atoi(value().c_str())));
    else if (a == "--force") o.force = true;
    else if (a == "--check") check = value();
    else usage("unknown argument " + a);
  }
  if (!check.empty()) {
    std::string report;
    int problems = 0;
    try {
      problems = checkDrawing(check, o.content, report);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vehiclegen: %s\n", e.what());
      return 1;
    }
    std::fputs(report.c_str(), stdout);
    return problems == 0 ? 0 : 1;
  }
  if (o.content.empty() && !o.out.empty() && !o.contact.empty()) {
    try {
      writeContactSheetsOnly(o);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "vehiclegen: %s\n", e.what());
      return 1;
    }
    return 0;
  }
  if (o.content.empty() || o.out.empty()) usage("--content and --out are required");
  const BuildReport r = runBuild(o);
  for (const auto& e : r.errors) std::fprintf(stderr, "vehiclegen: error: %s\n", e.c_str());
  std::fprintf(stderr, "vehiclegen: %zu vehicles (%zu drawn, %zu stand-ins), %zu rendered%s, %.2f s\n", r.vehicles,
               r.drawings, r.vehicles - r.drawings, r.rendered, r.sheetRendered ? ", thumbnail sheet rendered" : "",
               r.seconds);
  return r.errors.empty() ? 0 : 1;
}
