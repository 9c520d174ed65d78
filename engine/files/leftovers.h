#pragma once
// What a killed process leaves in the writable areas: unpacking staging folders (".unzip-*"),
// partial downloads (".<name>.part-*") and atomic-write temporaries (".<name>.tmp-*"), each with
// the six-character suffix the engine's temporary names get.
//
// Every running copy of the program holds a shared advisory lock on the temporary area's lock
// file for its whole life; the kernel lets go of it when a process dies. Only a copy that can take
// the lock exclusively, and so is the only one running, sweeps; it then keeps a shared hold like
// the others. A second copy started meanwhile never removes the first's work in progress.
#include <filesystem>

namespace engine {

class Runtime;

class Leftovers {
 public:
  explicit Leftovers(Runtime& rt);
  ~Leftovers();
  Leftovers(const Leftovers&) = delete;
  Leftovers& operator=(const Leftovers&) = delete;

  // Takes this copy's hold on the temporary area (once). When no other copy runs, removes the
  // leftovers of both writable areas and returns true, and the caller may remove leftovers of its
  // own; false when another copy runs or the lock file cannot be made (nothing is removed).
  bool sweep();

  static constexpr const char* kLockFile = ".instances.lock";

  // Whether a file or folder name is one of the engine's temporary names.
  static bool isLeftoverName(const std::string& name, bool folder);

 private:
  Runtime& rt_;
  int fd_ = -1;
  bool swept_ = false;
};

}  // namespace engine
