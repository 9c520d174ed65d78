#include "zip_pack.h"

#include <zip.h>

namespace assetgen {
namespace {

// The bytes of a finished in-memory archive (its source kept alive past zip_close).
std::string sourceBytes(zip_source_t* src) {
  std::string bytes;
  if (zip_source_open(src) != 0) return bytes;
  char buf[1 << 16];
  for (zip_int64_t n; (n = zip_source_read(src, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
  zip_source_close(src);
  return bytes;
}

}  // namespace

void writeZip(const fs::path& zipPath, const std::vector<std::pair<std::string, fs::path>>& entries) {
  // Built in memory and written with the tools' own atomic write, so the archive's file is only
  // ever the finished, checked one.
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* z = src ? zip_open_from_source(src, ZIP_TRUNCATE, &error) : nullptr;
  if (!z) {
    const std::string why = zip_error_strerror(&error);
    if (src) zip_source_free(src);
    zip_error_fini(&error);
    throw BuildError("cannot create " + zipPath.string() + ": " + why);
  }
  zip_error_fini(&error);
  zip_source_keep(src);  // still needed after zip_close, to read the bytes back
  auto fail = [&](const std::string& what) {
    zip_discard(z);
    zip_source_free(src);
    throw BuildError(zipPath.string() + ": " + what);
  };
  for (const auto& [name, file] : entries) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) fail("missing " + file.string());
    zip_source_t* entry = zip_source_file(z, file.c_str(), 0, -1);
    if (!entry) fail("cannot read " + file.string());
    const zip_int64_t idx = zip_file_add(z, name.c_str(), entry, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (idx < 0) {
      zip_source_free(entry);
      fail("cannot add " + name);
    }
    const bool stored = file.extension() == ".mp3";
    zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(idx), 1577836800, 0);  // 2020-01-01
  }
  if (zip_close(z) != 0) fail(std::string("cannot write: ") + zip_strerror(z));
  const std::string bytes = sourceBytes(src);
  zip_source_free(src);

  // Read it back: every entry must be there with its file's size.
  zip_error_init(&error);
  zip_source_t* readBack = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* check = readBack ? zip_open_from_source(readBack, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  zip_error_fini(&error);
  if (!check) {
    if (readBack) zip_source_free(readBack);
    throw BuildError(zipPath.string() + ": written archive does not open");
  }
  bool ok = zip_get_num_entries(check, 0) == static_cast<zip_int64_t>(entries.size());
  for (const auto& [name, file] : entries) {
    zip_stat_t st;
    ok = ok && zip_stat(check, name.c_str(), 0, &st) == 0 && st.size == fs::file_size(file);
  }
  zip_discard(check);  // frees readBack too
  if (!ok) throw BuildError(zipPath.string() + ": written archive does not hold its files");
  writeFileAtomic(zipPath, bytes);
}

}  // namespace assetgen
