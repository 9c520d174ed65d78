// The theme configuration module: read once by its module name, the balloon defaults filled in,
// a second load changing nothing, and a missing file leaving empty values.
#include "Assets/Cars/config.h"

#include <gtest/gtest.h>

#include "app/fixtures/app_fixture.h"
#include "globals.h"

namespace {

class ThemeConfig : public apptest::AppTest {};

TEST_F(ThemeConfig, LoadsOnceByModuleName) {
  writeRes("Assets/Cars/config.json", R"({
    "puzzles": ["tricycle", "doubledecker"], "spin_puzzles": ["tricycle_v2"],
    "jigsaw": [{"name": "cementmixer", "x": 139, "y": 115, "topx": 594, "topy": 190}],
    "titles": {"English": "Toy Garage"}, "app_banners": [{"image": "common/Images/scene-info/appdata/a.jpg", "apk": "org.example.a"}],
    "apkID": "org.example.toygarage", "speech_pack_url": "https://packs.example/speech/"})");
  startRuntime(320, 240);
  ASSERT_TRUE(Assets::Cars::config::load());
  const Globals& g = G();
  EXPECT_EQ(g.themeConf["puzzles"], (engine::Record{"tricycle", "doubledecker"}));
  EXPECT_EQ(g.themeConf["jigsaw"][0]["topx"], 594);
  ASSERT_EQ(g.themeConf["baloons"].size(), 10u);
  EXPECT_EQ(g.themeConf["baloons"][0], "Assets/Cars/baloons/v1.png");
  EXPECT_EQ(g.themeConf["baloons"][9], "Assets/Cars/baloons/v10.png");
  EXPECT_EQ(g.themeConf["baloon_width"], 100);
  EXPECT_EQ(g.titles["English"], "Toy Garage");
  EXPECT_FALSE(g.titles.contains("Klingon"));
  EXPECT_EQ(g.app_banners[0]["apk"], "org.example.a");
  EXPECT_EQ(g.apkID, "org.example.toygarage");
  EXPECT_EQ(g.speech_pack_url, "https://packs.example/speech/");

  // Asked for again (the true/false game does): the module already loaded, nothing changes.
  G().themeConf["puzzles"].push_back("kept");
  writeRes("Assets/Cars/config.json", R"({"puzzles": []})");
  ASSERT_TRUE(Assets::Cars::config::load());
  EXPECT_EQ(G().themeConf["puzzles"].size(), 3u);
}

TEST_F(ThemeConfig, AMissingFileLeavesEmptyValues) {
  startRuntime(320, 240);
  EXPECT_FALSE(Assets::Cars::config::load());
  EXPECT_TRUE(G().themeConf.empty());
  EXPECT_FALSE(can_show_spin()) << "no spin puzzles to win";
  EXPECT_EQ(requireData("Assets.Cars.config"), nullptr);
}

}  // namespace
