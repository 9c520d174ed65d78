/*
 * Reads whole files, replaces files in a single step and hashes content. A write goes to a
 * temporary name in the target's folder first and is renamed only after a successful flush, so
 * readers meet either the old file or the complete new one. Process id and a shared atomic counter
 * keep the temporary names of parallel jobs and processes apart.
 */
#include "common/files.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace contenttools {

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw BuildError("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

fs::path tempBeside(const fs::path& path) {
  static std::atomic<unsigned> counter{0};
  fs::create_directories(path.parent_path());
  return path.parent_path() / (".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
                               path.filename().string());
}

void commitTemp(const fs::path& tmp, const fs::path& path) {
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    // Passing the error code here keeps a failed removal from throwing in place of the BuildError.
    fs::remove(tmp, ec);
    throw BuildError("cannot write " + path.string());
  }
}

void writeFileAtomic(const fs::path& path, std::string_view bytes) {
  const fs::path tmp = tempBeside(path);
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::error_code ec;
      fs::remove(tmp, ec);
      throw BuildError("cannot write " + path.string());
    }
  }
  commitTemp(tmp, path);
}

Hasher& Hasher::add(std::string_view bytes) {
  for (unsigned char c : bytes) {
    h_ ^= c;
    h_ *= 1099511628211ull;
  }
  // No valid UTF-8 text contains the byte 0xff, so this end mark cannot be mistaken for text.
  h_ ^= 0xff;
  h_ *= 1099511628211ull;
  return *this;
}

Hasher& Hasher::addFile(const fs::path& path) {
  add(path.filename().string());
  std::ifstream in(path, std::ios::binary);
  if (!in) return add(std::string_view("<missing>"));
  std::ostringstream s;
  s << in.rdbuf();
  return add(s.str());
}

std::string Hasher::hex() const {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h_));
  return buf;
}

}  // namespace contenttools
