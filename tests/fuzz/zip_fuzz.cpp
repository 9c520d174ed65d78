// Unpacking an archive a download brought, into a scratch folder: whatever it holds, nothing is
// written outside the destination and the staging parent, no staging folder stays, the caps
// hold and no link is made.
#include <cstdlib>
#include <fstream>

#include "engine/files/archive.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// The bytes of the files under root; a symlink or a staging folder anywhere aborts.
uint64_t walk(const fs::path& root) {
  uint64_t bytes = 0;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_symlink()) std::abort();
    const std::string name = it->path().filename().string();
    if (name.rfind(".unzip-", 0) == 0) std::abort();  // staging left behind
    if (it->is_regular_file()) bytes += it->file_size();
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::setLogLevel(engine::LogLevel::Error);
  const fs::path box = fuzz::scratch() / "zip";
  std::error_code ec;
  fs::remove_all(box, ec);
  fs::create_directories(box / "area" / "pack");
  {
    std::ofstream(box / "input.zip", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                             static_cast<std::streamsize>(size));
  }
  engine::ExtractOptions caps{.maxEntries = 64, .maxTotalBytes = 1 << 20};
  const auto result = engine::extractZip(box / "input.zip", box / "area" / "pack", box / "area", caps);
  // Only the destination holds anything, within the caps.
  for (const auto& e : fs::directory_iterator(box / "area"))
    if (e.path().filename() != "pack") std::abort();
  if (walk(box / "area") > caps.maxTotalBytes) std::abort();
  if (!result.success && result.error.empty()) std::abort();  // a refusal says why
  for (const auto& e : fs::directory_iterator(box))
    if (e.path().filename() != "area" && e.path().filename() != "input.zip") std::abort();
  return 0;
}
