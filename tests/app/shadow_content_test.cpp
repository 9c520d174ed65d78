// The shadow slides on the built resources: the game draws each vehicle at its item's w x h, so
// a box off the picture's proportions shows it squashed (the first three slides keep the boxes
// they were laid out with, so their drawings follow them); and every slide has its own scenery.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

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
  for (size_t n = 1; n <= slides.size(); ++n) {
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

TEST(ShadowContent, EverySlideHasItsOwnBackdrop) {
  ASSERT_FALSE(resourceDir().empty()) << "TG_RESOURCE_DIR is not set";
  const auto cfg = nlohmann::json::parse(testsupport::readFile(resourceDir() / "Assets/Cars/config.json"));
  const auto& slides = cfg["themeConf"]["shadow_slides"];
  std::set<std::vector<uint8_t>> seen;
  for (size_t n = 1; n <= slides.size(); ++n) {
    const std::string name = "slide" + std::to_string(n);
    SCOPED_TRACE(name);
    const auto picture = testsupport::decodePicture(resourceDir() / "Assets/Cars/slides" / name / "Background.jpg");
    EXPECT_EQ(picture.w, 1104);
    EXPECT_EQ(picture.h, 768);
    EXPECT_TRUE(seen.insert(picture.rgba).second) << "the same scenery as an earlier slide";
  }
}

}  // namespace
