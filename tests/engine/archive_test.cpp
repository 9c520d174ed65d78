// Zip extraction: hostile archives (built here with libzip) are refused with nothing written
// anywhere, good archives come out whole, and results arrive on the main loop.
#include "engine/files/archive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <chrono>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/runtime.h"
#include "support/headless.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// One entry for makeZip to write. For a symlink, data is the link's target and unixMode carries
// the file type bits as well as the permissions; for a folder, data is not used.
struct ZipEntry {
  std::string name;
  std::string data;
  uint32_t unixMode = 0;  // 0: leave libzip's default
  bool folder = false;
};

// Names go into the archive exactly as given, "../evil" included, which is what makes the hostile
// cases possible. ASSERT_* returns from the function it stands in, hence the void result: a
// failure here fails the test but doesn't stop the caller.
void makeZip(const fs::path& file, const std::vector<ZipEntry>& entries) {
  int err = 0;
  // ZIP_TRUNCATE drops what the file held, so a test can rebuild the same archive for each case.
  zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(za, nullptr) << "zip_open " << err;
  for (const auto& e : entries) {
    zip_int64_t idx;
    if (e.folder) {
      idx = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
    } else {
      // The last argument, 0, means that libzip neither copies nor frees the buffer. It reads it
      // only in zip_close, so entries has to live until then.
      zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
      idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8);
      // Once added, the source belongs to the archive; only after a failed add is it still ours to
      // free.
      if (idx < 0) zip_source_free(src);
    }
    ASSERT_GE(idx, 0) << e.name << ": " << zip_strerror(za);
    // Zip keeps the Unix mode in the upper 16 bits of the external attributes: S_IFREG | 0644 is
    // 0x81A4 and is stored as 0x81A40000.
    if (e.unixMode) {
      ASSERT_EQ(zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                                 e.unixMode << 16),
                0);
    }
  }
  // libzip writes the file here and not before, so the archive can't be used until this returns.
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// Every path under root with its content (or link target), to show nothing changed.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  // A sorted map makes two snapshots comparable whatever order the directory is listed in.
  std::map<std::string, std::string> out;
  // By default this iterator doesn't descend into symlinked folders, so a link shows up as a link
  // and not as the files behind it.
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const auto rel = fs::relative(it->path(), root).string();
    // Asked before is_directory(), which follows links: a link to a folder would otherwise be
    // recorded as "<dir>".
    if (it->is_symlink()) out[rel] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_directory()) out[rel] = "<dir>";
    else {
      std::ifstream in(it->path(), std::ios::binary);
      out[rel] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return out;
}

// Each test gets its own folder, with the three areas as siblings under it. A snapshot of base
// therefore also catches files that escape from the temporary area.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    base = fs::absolute(testsupport::freshDir(std::string("archive-") + info->name()));
    fs::create_directories(base / "tmp");
    start();
  }
  void start() {
    rt = std::make_unique<Runtime>(RuntimeOptions{.graphics = false});
    // The areas must point into base before the first extraction, since requests name their files
    // by area and relative path.
    auto& areas = rt->service<FileAreas>();
    areas.setRoot(Area::Resources, base / "res");
    areas.setRoot(Area::Documents, base / "doc");
    areas.setRoot(Area::Temporary, base / "tmp");
  }
  Archives& archives() { return rt->service<Archives>(); }

  // Advances the clock until the completion arrives (bounded: about ten seconds of real time).
  std::optional<ExtractResult> extract(const std::string& zip, const std::string& dest, ExtractOptions o = {}) {
    // Stays empty if no completion comes in time, so callers assert on the result before they use
    // it.
    std::optional<ExtractResult> got;
    const auto caller = std::this_thread::get_id();
    archives().extract(
        Area::Temporary, zip, Area::Temporary, dest,
        [&](const ExtractResult& r) {
          EXPECT_EQ(std::this_thread::get_id(), caller) << "completion off the main thread";
          got = r;
        },
        o);
    // A completion inside the call would run before the caller had the returned handle.
    EXPECT_FALSE(got) << "completion delivered from inside extract()";
    for (int i = 0; i < 2000 && !got; ++i) {
      // Completions are delivered while the clock advances, but the worker needs real time. Hence
      // the sleep of 5 ms a turn, at most 2000 times.
      rt->advance(Runtime::kFrameMs);
      if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
  }

  fs::path base;
  std::unique_ptr<Runtime> rt;
};

// In the cases with one bad entry, good entries stand before it, so an extractor that wrote as it
// went would leave traces. The byte cap case adds up to 9 + 3000 = 3009 bytes against 2000.
// "voice//car.mp3" repeats "voice/car.mp3" once the double slash is collapsed, and
// "voice/../../../evil" goes down one folder and up three.
TEST_F(ArchiveTest, HostileArchivesAreRefusedAndChangeNothing) {
  const ZipEntry fine{"voice/car.mp3", "new sound"};
  const ZipEntry fine2{"voice/bus.mp3", std::string(3000, 'b')};
  std::vector<ZipEntry> manySmall;
  // The entries are empty, so only their number can be the reason for refusal.
  for (int i = 0; i < 2001; ++i) manySmall.push_back({"f" + std::to_string(i), ""});
  struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
    ExtractOptions options;
    const char* error;
  } cases[] = {
      {"zip-slip", {fine, fine2, {"../evil", "pwned"}}, {}, "unsafe name"},
      {"zip-slip inside a folder", {fine, {"voice/../../../evil", "pwned"}}, {}, "unsafe name"},
      {"absolute name", {fine, {"/evil", "pwned"}}, {}, "unsafe name"},
      {"backslash", {fine, {"..\\evil", "pwned"}}, {}, "unsafe name"},
      {"symlink entry", {fine, {"voice/link", "/etc/passwd", S_IFLNK | 0777}}, {}, "symlink"},
      {"device entry", {fine, {"voice/dev", "", S_IFCHR | 0666}}, {}, "special file"},
      {"more entries than the default cap", manySmall, {}, "entries"},
      {"more entries than a set cap", {fine, fine2, {"c", "c"}}, {.maxEntries = 2}, "entries"},
      {"larger than a set cap", {fine, fine2}, {.maxTotalBytes = 2000}, "bytes"},
      {"repeated name", {fine, {"voice//car.mp3", "again"}}, {}, "repeated"},
  };
  // The destination already holds a file that the good entries would overwrite and one that no
  // entry names. Both must come through a refusal unchanged.
  fs::create_directories(base / "tmp" / "packs" / "en" / "voice");
  std::ofstream(base / "tmp" / "packs" / "en" / "voice" / "car.mp3") << "old sound";
  std::ofstream(base / "tmp" / "packs" / "en" / "keep.txt") << "keep";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    makeZip(base / "tmp" / "hostile.zip", c.entries);
    // Taken after the archive is written, so that the archive itself doesn't count as a change.
    const auto before = snapshot(base);
    auto r = extract("hostile.zip", "packs/en", c.options);
    ASSERT_TRUE(r) << "no completion";
    EXPECT_FALSE(r->success);
    EXPECT_NE(r->error.find(c.error), std::string::npos) << r->error;
    EXPECT_TRUE(r->files.empty());
    EXPECT_EQ(snapshot(base), before);  // destination unchanged, nothing outside, no staging left
  }
}

TEST_F(ArchiveTest, AGoodArchiveIsExtractedCompletely) {
  std::string binary;
  // 7919 is odd, so the low byte runs through all 256 values, zero included, every 256 steps. At
  // 70000 bytes the entry is also longer than 64 KiB, which would expose a reader that stops after
  // one buffer of that size.
  for (int i = 0; i < 70000; ++i) binary += static_cast<char>((i * 7919) & 0xff);
  // Covers a folder entry, a name with a leading "./", an explicit regular-file mode, which must
  // pass where symlink and device modes don't, and an empty file, which must still be created.
  makeZip(base / "tmp" / "en.zip", {{"voice/", "", 0, true},
                                    {"voice/car.mp3", binary},
                                    {"./voice/names/bus.mp3", "bus"},
                                    {"words.plist", "<plist/>", S_IFREG | 0644},
                                    {"empty.txt", ""}});
  fs::create_directories(base / "tmp" / "packs" / "en" / "voice");
  std::ofstream(base / "tmp" / "packs" / "en" / "voice" / "car.mp3") << "old sound";
  std::ofstream(base / "tmp" / "packs" / "en" / "keep.txt") << "keep";
  // A symlink already in the destination is replaced, never written through.
  fs::create_directories(base / "outside");
  // The target doesn't exist, so writing through the link would create it; the check below looks
  // for exactly that.
  fs::create_symlink(base / "outside" / "target", base / "tmp" / "packs" / "en" / "words.plist");
  // So is a symlinked folder: the files go into a real folder in its place.
  fs::create_directories(base / "outside" / "names");
  fs::create_symlink(base / "outside" / "names", base / "tmp" / "packs" / "en" / "voice" / "names");

  auto r = extract("en.zip", "packs/en");
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->success) << r->error;
  // Reported in archive order, with "./" removed and the folder entry left out.
  EXPECT_EQ(r->files, (std::vector<std::string>{"voice/car.mp3", "voice/names/bus.mp3", "words.plist", "empty.txt"}));
  auto s = snapshot(base / "tmp" / "packs" / "en");
  // Extraction merges: keep.txt stays although the archive doesn't have it. "voice/names" must
  // read "<dir>", since a surviving link would show as "-> ...".
  EXPECT_EQ(s, (std::map<std::string, std::string>{{"voice", "<dir>"},
                                                    {"voice/car.mp3", binary},
                                                    {"voice/names", "<dir>"},
                                                    {"voice/names/bus.mp3", "bus"},
                                                    {"words.plist", "<plist/>"},
                                                    {"empty.txt", ""},
                                                    {"keep.txt", "keep"}}));
  EXPECT_FALSE(fs::exists(base / "outside" / "target"));
  EXPECT_TRUE(fs::is_empty(base / "outside" / "names"));
  for (const auto& e : fs::directory_iterator(base / "tmp"))
    EXPECT_EQ(e.path().filename().string().rfind(".unzip-", 0), std::string::npos) << "staging left behind";
}

// Even a request that could be refused on sight reports through the callback, so callers have one
// path for every failure.
TEST_F(ArchiveTest, RefusedRequestsFailOnTheMainLoop) {
  makeZip(base / "tmp" / "ok.zip", {{"a.txt", "a"}});
  struct Case {
    const char* what;
    Area zipArea;
    std::string zip;
    Area destArea;
    std::string dest;
  } cases[] = {
      {"archive outside the area", Area::Temporary, "../ok.zip", Area::Temporary, "x"},
      {"destination outside the area", Area::Temporary, "ok.zip", Area::Temporary, "../x"},
      {"destination in the resources", Area::Temporary, "ok.zip", Area::Resources, "x"},
      {"missing archive", Area::Temporary, "missing.zip", Area::Temporary, "x"},
      {"not a zip", Area::Temporary, "not.zip", Area::Temporary, "x"},
  };
  // Begins with the two letters that open a zip signature, so a check of those alone would accept
  // it.
  std::ofstream(base / "tmp" / "not.zip") << "PK but not really";
  const auto before = snapshot(base);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<ExtractResult> got;
    archives().extract(c.zipArea, c.zip, c.destArea, c.dest, [&](const ExtractResult& r) { got = r; });
    // Refused or not, nothing may be delivered until the clock advances.
    EXPECT_FALSE(got);
    for (int i = 0; i < 2000 && !got; ++i) {
      rt->advance(Runtime::kFrameMs);
      if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->success);
    EXPECT_FALSE(got->error.empty());
  }
  EXPECT_EQ(snapshot(base), before);
}

TEST_F(ArchiveTest, CancelledOrAbandonedExtractionsNeverCallBack) {
  // Big enough that the worker is still busy when the runtime ends.
  std::vector<ZipEntry> entries;
  // 40 MiB to write in all. Each entry is one repeated letter, with i % 26 starting over at 'a'
  // for f26, so the archive itself stays small.
  for (int i = 0; i < 40; ++i) entries.push_back({"f" + std::to_string(i), std::string(1 << 20, static_cast<char>('a' + i % 26))});
  makeZip(base / "tmp" / "big.zip", entries);

  int calls = 0;
  auto handle = archives().extract(Area::Temporary, "big.zip", Area::Temporary, "out", [&](const ExtractResult&) { ++calls; });
  EXPECT_TRUE(handle.pending());
  handle.cancel();
  EXPECT_FALSE(handle.pending());
  // Cancelling silences the callback at once, but the worker may still be running. Waiting until
  // it is idle gives a wrong delivery every chance to happen.
  for (int i = 0; i < 2000 && archives().busy(); ++i) {
    rt->advance(Runtime::kFrameMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // A few more frames, in case a result was queued just as the worker finished.
  rt->advance(100);
  EXPECT_EQ(calls, 0);

  archives().extract(Area::Temporary, "big.zip", Area::Temporary, "out2", [&](const ExtractResult&) { ++calls; });
  rt.reset();  // joins the worker; the result is dropped
  EXPECT_EQ(calls, 0);
  // Covers both the cancelled extraction and the one cut short by the end of the runtime.
  for (const auto& e : fs::directory_iterator(base / "tmp"))
    EXPECT_EQ(e.path().filename().string().rfind(".unzip-", 0), std::string::npos) << "staging left behind";
}

}  // namespace
