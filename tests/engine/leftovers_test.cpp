// The sweep of what a killed process left in the writable areas, and the lock that keeps a copy
// of the program from sweeping while another runs.
#include "engine/files/leftovers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "support/headless.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The parent folders are made first because an output stream does not create them. The unnamed
// stream closes at the end of its statement, so the file is on disk when the helper returns.
void put(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

std::unique_ptr<Runtime> runtimeOn(const fs::path& base) {
  auto rt = std::make_unique<Runtime>(RuntimeOptions{.graphics = false});
  auto& areas = rt->service<FileAreas>();
  areas.setRoot(Area::Documents, base / "doc");
  areas.setRoot(Area::Temporary, base / "tmp");
  return rt;
}

// The accepted names share a leading dot, a marker and six letters or digits. ".unzip-" counts for
// folders, and ".part-" or ".tmp-" for files with a name before the marker, which is why
// ".tmp-abcdef" is refused. ".unzip-short" has five characters after its marker and
// ".notes.tmp-old" three, so both stay.
TEST(Leftovers, NamesOfTheEnginesTemporariesAndNothingElse) {
  struct Case {
    const char* name;
    bool folder, leftover;
  } cases[] = {
      {".unzip-a1B2c3", true, true},      {".unzip-a1B2c3", false, false}, {".unzip-short", true, false},
      {".data.zip.part-Q9w8E7", false, true}, {"data.zip.part-Q9w8E7", false, false},
      {".prefs.json.tmp-000000", false, true}, {".notes.tmp-old", false, false},
      {".tmp-abcdef", false, false},      {"data.zip", false, false},      {".prefs.json.tmp-000000", true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Leftovers::isLeftoverName(c.name, c.folder), c.leftover) << c.name << (c.folder ? "/" : "");
}

TEST(Leftovers, TheOnlyRunningCopySweepsBothAreasAndASecondCopySweepsNothing) {
  const fs::path base = fs::absolute(testsupport::freshDir("leftovers-sweep"));
  // Shaped like an unpacking folder left half done. The sweep has to remove it with its nested
  // contents, though "car.mp3" itself bears an ordinary name.
  const fs::path staging = base / "tmp" / ".unzip-Ab12Cd";
  put(staging / "English" / "voice" / "car.mp3");
  // Leftovers below the top level, here and in "deep", show that the sweep goes down into
  // subfolders of both areas.
  put(base / "tmp" / "English" / ".data.zip.part-zzzzzz");
  put(base / "tmp" / "English" / "keep.mp3");
  put(base / "doc" / ".prefs.json.tmp-123456");
  put(base / "doc" / "deep" / ".canvas.png.tmp-abcdef");
  put(base / "doc" / "prefs.json");

  auto first = runtimeOn(base);
  EXPECT_TRUE(first->service<Leftovers>().sweep());
  EXPECT_FALSE(fs::exists(staging));
  EXPECT_FALSE(fs::exists(base / "tmp" / "English" / ".data.zip.part-zzzzzz"));
  EXPECT_FALSE(fs::exists(base / "doc" / ".prefs.json.tmp-123456"));
  EXPECT_FALSE(fs::exists(base / "doc" / "deep" / ".canvas.png.tmp-abcdef"));
  EXPECT_TRUE(fs::exists(base / "tmp" / "English" / "keep.mp3"));
  EXPECT_TRUE(fs::exists(base / "doc" / "prefs.json"));
  EXPECT_FALSE(first->service<Leftovers>().sweep()) << "a copy sweeps once";

  // The first copy is still running: its work in progress stays.
  put(staging / "English" / "words.plist");
  auto second = runtimeOn(base);
  EXPECT_FALSE(second->service<Leftovers>().sweep());
  EXPECT_TRUE(fs::exists(staging / "English" / "words.plist"));

  // Both gone (their locks with them): the next start sweeps again.
  second.reset();
  // The first copy goes last, and both must be gone before the third starts, or the sweep below
  // would be refused.
  first.reset();
  auto third = runtimeOn(base);
  EXPECT_TRUE(third->service<Leftovers>().sweep());
  EXPECT_FALSE(fs::exists(staging));
}

}  // namespace
