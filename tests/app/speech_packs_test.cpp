// The speech packs built with the app, on the real resource tree: on a fresh store a pick of a
// downloadable language fetches its pack from the packs folder beside the tree (a file URL through
// the download service), checks and unpacks it, and the vehicle's name is then heard from it; a
// server on the loopback address serving the same packs gives the same result.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Classes/Footer.h"
#include "Classes/Puzzle/PuzzleBoard.h"
#include "Classes/Util/Director.h"
#include "Scenes/Puzzle/scene-puzzle-pieces.h"
#include "Scenes/landing.h"
#include "Scenes/scene-languages.h"
#include "app/fixtures/puzzle_fixture.h"
#include "common/comp_download_manager.h"
#include "engine/files/download.h"
#include "engine/native/alert_dialog.h"

namespace {

namespace fs = std::filesystem;
using common::comp_download_manager;
using PlayScene = Scenes::Puzzle::scene_puzzle_pieces::PuzzlePiecesScene;

class SpeechPacks : public puzzletest::PuzzleTest {
 protected:
  fs::path packs() const { return res.parent_path() / "packs"; }

  // Picks the language's row in the list opened from the home screen's footer.
  void pick(const std::string& language) {
    ASSERT_EQ(scene(), Scenes::landing::kName);
    tap(current<Scenes::landing::LandingScene>().footer()->languageButton());
    settle();
    ASSERT_EQ(scene(), Scenes::scene_languages::kName);
    for (const auto& row : current<Scenes::scene_languages::LanguagesScene>().rows())
      if (row.entry.name == language) {
        tap(row.label);
        settle();
        return;
      }
    FAIL() << "no row " << language;
  }
  bool packArrived(const std::string& language) {
    return runUntil([&] {
      return fs::exists(temp / language / "airplane.mp3") && G().download_manager->pending() == 0;
    });
  }
  // Completes the "car" puzzle; the celebration names it aloud. The recordings heard, relative to
  // the temporary area.
  std::vector<std::string> nameHeardAfterACarPuzzle() {
    G().Director->animateBottomTo(Scenes::Puzzle::scene_puzzle_pieces::kName,
                                  {{"selected_object", "car"}, {"selected_object_index", 3}});
    settle();
    probe().clear();
    current<PlayScene>().board()->dispatchEvent(engine::Record{{"name", Classes::Puzzle::kPuzzleComplete}});
    rt->advance(Scenes::Puzzle::scene_puzzle_pieces::kNameMs + 1000);
    std::vector<std::string> heard;
    for (const auto& e : probe().plays())
      if (fs::path(e.path).stem() == "car") heard.push_back(fs::path(e.path).lexically_relative(temp).string());
    return heard;
  }
  void expectUnpackedAndCounted(const std::string& language) {
    EXPECT_FALSE(rt->service<engine::AlertDialog>().isShowing()) << "no download alert";
    EXPECT_FALSE(fs::exists(temp / language / "data.zip")) << "the archive is deleted";
    EXPECT_TRUE(fs::exists(temp / language / "cheer/data.plist"));
    EXPECT_EQ(pref("download_cnt"), engine::Record(1));
    EXPECT_EQ(G().lang_dir, engine::Area::Temporary);
    EXPECT_EQ(G().lang_path, "/" + language + "/");
  }
};

TEST_F(SpeechPacks, APickedLanguageComesFromThePacksBuiltWithTheApp) {
  ASSERT_TRUE(fs::exists(packs() / "Afrikaans.zip")) << "build `content` first";
  startApp("en");
  EXPECT_EQ(G().speech_pack_url, engine::fileUrl(packs()) + "/")
      << "no server is configured: the built packs are the source";
  pick("Afrikaans");
  EXPECT_EQ(G().language, "Afrikaans");
  ASSERT_TRUE(packArrived("Afrikaans"));
  expectUnpackedAndCounted("Afrikaans");
  EXPECT_EQ(nameHeardAfterACarPuzzle(), std::vector<std::string>{"Afrikaans/car.mp3"});
}

TEST_F(SpeechPacks, ALoopbackServerServesThePacksTheSameWay) {
  apptest::LoopbackServer server({{"/packs/Arabic.zip", {200, apptest::readFile(packs() / "Arabic.zip")}}}, 4);
  startApp("en");
  G().speech_pack_url = server.base();
  pick("Arabic");
  ASSERT_TRUE(packArrived("Arabic"));
  EXPECT_EQ(server.requests(), std::vector<std::string>{"/packs/Arabic.zip"});
  expectUnpackedAndCounted("Arabic");
  EXPECT_EQ(nameHeardAfterACarPuzzle(), std::vector<std::string>{"Arabic/car.mp3"});
}

TEST_F(SpeechPacks, WhatAKilledRunLeftIsGoneAtTheNextStartAndThePackComesWhole) {
  const auto put = [](const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "half";
  };
  put(temp / "Arabic" / "data.zip");
  put(temp / "Arabic" / ".data.zip.part-Kx81aQ");
  put(temp / ".unzip-3fGh7k" / "Arabic" / "car.mp3");
  startApp("en");
  EXPECT_FALSE(fs::exists(temp / "Arabic" / "data.zip"));
  EXPECT_FALSE(fs::exists(temp / "Arabic" / ".data.zip.part-Kx81aQ"));
  EXPECT_FALSE(fs::exists(temp / ".unzip-3fGh7k"));
  pick("Arabic");
  ASSERT_TRUE(packArrived("Arabic"));
  expectUnpackedAndCounted("Arabic");
}

TEST(SpeechSource, AConfiguredServerReplacesTheBuiltPacks) {
  struct Case {
    const char* base;
    bool server;
  };
  for (const Case& c : {Case{"https://speech.toygarage.org/packs/", true}, Case{"http://127.0.0.1:8080/packs/", true},
                        Case{"http://speech.toygarage.org/", false},
                        Case{"file:///srv/packs/", false}, Case{"", false}})
    EXPECT_EQ(comp_download_manager::serverBase(c.base), c.server) << c.base;
  EXPECT_EQ(comp_download_manager::builtPacksFolder("/opt/tg/out/resources/"), fs::path("/opt/tg/out/packs"));
  EXPECT_EQ(comp_download_manager::builtPacksFolder("/opt/tg/out/resources"), fs::path("/opt/tg/out/packs"));
}

}  // namespace
