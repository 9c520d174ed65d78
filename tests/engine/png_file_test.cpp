// PNG files are written whole or not at all, and a failure says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/renderer.h"
#include "support/headless.h"

namespace fs = std::filesystem;

namespace {
// 4 × 4 pixels at four bytes each, 64 bytes in all; the size passed to writePng must match.
const std::vector<uint8_t> kPixels(4 * 4 * 4, 200);
}

TEST(PngFile, AWrittenFileIsWholeAndLeavesNothingBeside) {
  const fs::path dir = testsupport::freshDir("png");
  std::ofstream(dir / "old.png") << "an older, longer picture that is replaced as a whole";
  // The first target's parent folders do not exist yet, so writePng has to make them; the second
  // already holds other bytes.
  for (const char* name : {"new/deeper/a.png", "old.png"}) {
    std::string why;
    ASSERT_TRUE(engine::writePng((dir / name).string(), kPixels.data(), 4, 4, &why)) << why;
    // A PNG starts with a non-ASCII byte, then these three letters; the old text would give "n o"
    // here.
    EXPECT_EQ(testsupport::readFile(dir / name).substr(1, 3), "PNG") << name;
  }
  EXPECT_EQ(testsupport::namesIn(dir), (std::vector<std::string>{"new", "old.png"})) << "no temporary file is left";
}

TEST(PngFile, AFileThatCannotBeWrittenWholeIsAnErrorWithItsReason) {
  const fs::path dir = testsupport::freshDir("png");
  std::ofstream(dir / "plain-file") << "x";
  fs::create_directories(dir / "a-folder");
  // The reason is only a fragment to find in the message. Linux's /dev/full opens normally but
  // fails each write, so that case needs no full disk.
  struct Case {
    fs::path target;
    const char* reason;
  } cases[] = {
      {"/dev/full", "No space left on device"},            // a full disk
      {dir / "plain-file" / "shot.png", "Not a directory"},  // a folder that cannot be made
      {dir / "a-folder", "folder"},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(engine::writePng(c.target.string(), kPixels.data(), 4, 4, &why)) << c.target;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.target << ": " << why;
  }
  EXPECT_EQ(testsupport::namesIn(dir), (std::vector<std::string>{"a-folder", "plain-file"}));
  // A refused folder target must not gain a stray file inside it either.
  EXPECT_TRUE(testsupport::namesIn(dir / "a-folder").empty());
}
