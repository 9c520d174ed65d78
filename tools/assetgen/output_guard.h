#pragma once
// Removes the files a job has written so far unless the job finishes (`keep`), so a job that
// stops at a failed check leaves none of its outputs behind looking finished.
#include <vector>

#include "fs_util.h"

namespace assetgen {

class OutputGuard {
 public:
  explicit OutputGuard(const std::vector<fs::path>& files) : files_(files) {}
  OutputGuard(const OutputGuard&) = delete;
  OutputGuard& operator=(const OutputGuard&) = delete;
  ~OutputGuard() {
    if (kept_) return;
    std::error_code ec;
    for (const auto& f : files_) fs::remove(f, ec);
  }
  void keep() { kept_ = true; }

 private:
  const std::vector<fs::path>& files_;
  bool kept_ = false;
};

}  // namespace assetgen
