#include "zip_pack.h"

#include <zip.h>

namespace assetgen {

void writeZip(const fs::path& zipPath, const std::vector<std::pair<std::string, fs::path>>& entries) {
  const fs::path tmp = tempBeside(zipPath);
  int err = 0;
  zip_t* z = zip_open(tmp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) throw BuildError("cannot create " + zipPath.string());
  auto fail = [&](const std::string& what) {
    zip_discard(z);
    std::error_code ec;
    fs::remove(tmp, ec);
    throw BuildError(zipPath.string() + ": " + what);
  };
  for (const auto& [name, file] : entries) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) fail("missing " + file.string());
    zip_source_t* src = zip_source_file(z, file.c_str(), 0, -1);
    if (!src) fail("cannot read " + file.string());
    const zip_int64_t idx = zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      zip_source_free(src);
      fail("cannot add " + name);
    }
    const bool stored = file.extension() == ".mp3";
    zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(idx), 1577836800, 0);  // 2020-01-01
  }
  if (zip_close(z) != 0) fail(std::string("cannot write: ") + zip_strerror(z));

  // Read it back: every entry must be there with its file's size.
  zip_t* check = zip_open(tmp.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
  if (!check) throw BuildError(zipPath.string() + ": written archive does not open");
  bool ok = zip_get_num_entries(check, 0) == static_cast<zip_int64_t>(entries.size());
  for (const auto& [name, file] : entries) {
    zip_stat_t st;
    ok = ok && zip_stat(check, name.c_str(), 0, &st) == 0 && st.size == fs::file_size(file);
  }
  zip_discard(check);
  if (!ok) {
    std::error_code ec;
    fs::remove(tmp, ec);
    throw BuildError(zipPath.string() + ": written archive does not hold its files");
  }
  commitTemp(tmp, zipPath);
}

}  // namespace assetgen
