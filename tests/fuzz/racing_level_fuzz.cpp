// The racing stage's files: the input as a level file and as a parallax file, read through the
// stage's own readers from a resource area of its own (a level's outline is read too).
#include <fstream>

#include "Classes/Games/Racing/StageFiles.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  namespace racing = Classes::Games::Racing;
  static const fs::path folder = [] {
    const fs::path dir = fuzz::scratch() / "racing";
    fs::create_directories(dir / "Levels");
    fuzz::runtime().service<engine::FileAreas>().setRoot(engine::Area::Resources, dir);
    return dir;
  }();
  std::ofstream(folder / "Levels" / "1.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  std::string why;
  (void)racing::readLevelFile("Levels/1.json", why);
  (void)racing::readParallaxFile("Levels/1.json", why);
  return 0;
}
