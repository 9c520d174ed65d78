// The shadow slides' vehicle boxes against the pictures drawn in them: the game draws each
// vehicle at its item's w x h, so a box off the picture's proportions shows it squashed. The
// first three slides keep the boxes they were laid out with.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/content_files.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

fs::path resourceDir() {
  const char* dir = std::getenv("TG_RESOURCE_DIR");
  return dir ? fs::path(dir) : fs::path();
}

TEST(ShadowContent, VehicleBoxesFollowTheirPicturesWithinFivePercent) {
  ASSERT_FALSE(resourceDir().empty()) << "TG_RESOURCE_DIR is not set";
  const auto cfg = nlohmann::json::parse(testsupport::readFile(resourceDir() / "Assets/Cars/config.json"));
  const auto& slides = cfg["themeConf"]["shadow_slides"];
  ASSERT_TRUE(slides.is_object());
  for (size_t n = 4; n <= slides.size(); ++n) {
    const std::string name = "slide" + std::to_string(n);
    for (const auto& [id, item] : slides[name].items()) {
      if (id == "Background") continue;
      SCOPED_TRACE(name + " " + id);
      const auto picture = testsupport::decodePicture(resourceDir() / "Assets/Cars/Puzzles" / id / "Solution.png");
      ASSERT_GT(picture.w, 0);
      const double box = std::stod(item["w"].get<std::string>()) / std::stod(item["h"].get<std::string>());
      const double drawn = static_cast<double>(picture.w) / picture.h;
      EXPECT_NEAR(box / drawn, 1, 0.05) << "box " << box << " against picture " << drawn;
    }
  }
}

}  // namespace
