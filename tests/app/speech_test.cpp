// Words and speech packs: the word table and language list from the resources, and the speech-pack
// request in each of its cases against a loopback server this test runs (shipped, downloaded
// before, offline, an error status, a good archive, a hostile archive, a name not offered).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/fixtures/app_fixture.h"
#include "common/comp_download_manager.h"
#include "common/comp_localization.h"
#include "engine/native/alert_dialog.h"
#include "engine/store/preference_store.h"
#include "globals.h"

namespace {

namespace fs = std::filesystem;
using common::comp_download_manager;
using common::comp_localization;

// Sets up a download manager and a word table over a small resource tree, and records what the
// manager reports and alerts. Each test then chooses its server and reads the results from these
// lists, the preferences and the temporary folder.
class Speech : public apptest::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    writeShell();
    startRuntime(320, 240);
    // The manager's records of requests and downloads are read back from this store, so it has to
    // be in the globals before a test asks for a language.
    G().preference = &rt->service<engine::PreferenceStore>();
    G().localization = std::make_shared<comp_localization>();
    G().download_manager = std::make_shared<comp_download_manager>();
    dm = G().download_manager;
    // Each report is kept as area and path in one string, such as "temp /German/", so one
    // comparison checks where the pack is and how many reports came.
    dm->addEventListener("onDownloadFinished", [this](const engine::Record& e) {
      reports.push_back(e["dir"].get<std::string>() + " " + e["path"].get<std::string>());
      return false;
    });
    // Takes the place of the dialog, so a failure shows as an entry in alerts; the message is the
    // same for every failure and is checked here once.
    dm->showAlert = [this](const std::string& title, const std::string& message) {
      alerts.push_back(title);
      EXPECT_EQ(message, comp_download_manager::kAlertMessage);
    };
  }
  // A key that was never saved comes back as a null record, so a test can compare the value or
  // check is_null without unwrapping an optional.
  engine::Record prefOr(const std::string& key) { return pref(key).value_or(engine::Record()); }
  // Runs the runtime until no request is pending. Results of a download may be checked only after
  // this; the report itself comes earlier.
  bool done() { return runUntil([this] { return dm->pending() == 0; }); }

  std::shared_ptr<comp_download_manager> dm;
  std::vector<std::string> reports, alerts;
};

TEST_F(Speech, WordTableAndLanguageList) {
  auto& loc = *G().localization;
  G().language = "English";
  // Loads the table of the language set just before, so a change of G().language takes effect only
  // with another construct().
  loc.construct();
  EXPECT_EQ(loc.get("car"), "Car");
  EXPECT_EQ(loc.get("bus"), "***** WORD NOT FOUND *****");
  const auto first = loc.the_lang_list();
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[1], (common::LanguageEntry{"German", "Deutsch"}));
  G().language = "German";
  loc.construct();
  EXPECT_EQ(loc.get("car"), "Auto");
  EXPECT_EQ(loc.get("tricycle"), comp_localization::kNotFound);
  EXPECT_EQ(loc.the_lang_list(), first) << "read once per run";

  // A missing table, a name that is not a plain folder, a key without its value.
  for (const char* language : {"Swedish", "../English", "English/.."}) {
    // German words were loaded before this loop, so an empty table also shows that a failed load
    // drops the old words.
    G().language = language;
    loc.construct();
    EXPECT_TRUE(loc.words().empty()) << language;
  }
  writeRes("Assets/Cars/sounds/Speech/Greek/data.plist",
           "<plist><dict><key>car</key><string>x</string><key>bus</key></dict></plist>");
  G().language = "Greek";
  loc.construct();
  // The key with no value is dropped and the complete pair before it is kept; one bad entry
  // doesn't cost the whole table.
  EXPECT_EQ(loc.words().size(), 1u);
}

TEST_F(Speech, AShippedPackIsReportedFromTheResources) {
  dm->download_language("English");
  // Reported within the call, from the resource area. No folder, request entry or count follows,
  // because nothing has to be fetched.
  EXPECT_EQ(reports, (std::vector<std::string>{"res Assets/Cars/sounds/Speech/English/"}));
  EXPECT_FALSE(fs::exists(temp / "English"));
  EXPECT_TRUE(prefOr("lang_array").is_null());
  EXPECT_TRUE(prefOr("download_cnt").is_null());
}

TEST_F(Speech, APackDownloadedBeforeIsReportedWithoutARequest) {
  apptest::LoopbackServer server({});
  G().speech_pack_url = server.base();
  // This one recording is the marker that a pack is present; the manager asks for no other file of
  // it.
  apptest::writeFile(temp / "German/airplane.mp3", apptest::wav(100));
  dm->download_language("German");
  EXPECT_EQ(reports, (std::vector<std::string>{"temp /German/"}));
  EXPECT_EQ(dm->pending(), 0u);
  // The server has no answers to give but logs what is asked, so an empty log proves that no
  // request was sent.
  EXPECT_TRUE(server.requests().empty());
  EXPECT_TRUE(prefOr("lang_array").is_null());
}

TEST_F(Speech, OfflineReportsAtOnceThenAlertsAndAsksAgainNextTime) {
  G().speech_pack_url = "http://127.0.0.1:1/packs/";  // nothing listens there
  // A throwaway manager supplies the default alert, replacing the recorder set by the fixture.
  dm->showAlert = comp_download_manager().showAlert;  // the real alert this time
  dm->download_language("German");
  EXPECT_EQ(reports, (std::vector<std::string>{"temp /German/"})) << "reported while the request runs";
  // The name is noted when the request starts, not when it succeeds, so a failed download leaves
  // its entry behind.
  EXPECT_EQ(prefOr("lang_array"), (engine::Record{"German"}));
  ASSERT_TRUE(done());
  EXPECT_TRUE(rt->service<engine::AlertDialog>().isShowing());
  // The folder is made for the request and stays after the failure. That does no harm to later
  // calls, since they look for the marker inside it and not for the folder.
  EXPECT_TRUE(fs::is_directory(temp / "German"));
  EXPECT_FALSE(fs::exists(temp / "German/airplane.mp3"));
  EXPECT_FALSE(fs::exists(temp / "German/data.zip"));
  EXPECT_TRUE(prefOr("download_cnt").is_null());

  dm->download_language("German");  // the marker is still missing: a new request
  // Each attempt adds an entry, so the list holds duplicates and can't be read as a set of
  // installed languages.
  EXPECT_EQ(prefOr("lang_array"), (engine::Record{"German", "German"}));
  ASSERT_TRUE(done());
  // The first alert was never closed, so the second queues behind it.
  EXPECT_EQ(rt->service<engine::AlertDialog>().waiting(), 1u);
}

TEST_F(Speech, AnErrorStatusIsAFailure) {
  apptest::LoopbackServer server({{"/packs/German.zip", {404, "no such pack"}}});
  G().speech_pack_url = server.base();
  dm->download_language("German");
  ASSERT_TRUE(done());
  // A completed reply with a status of 404 ends like a lost connection: one alert, no retry, and
  // the reply's body is not kept as an archive.
  EXPECT_EQ(alerts, (std::vector<std::string>{"Error"}));
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/packs/German.zip"}));
  EXPECT_FALSE(fs::exists(temp / "German/data.zip"));
  EXPECT_TRUE(prefOr("download_cnt").is_null());
}

TEST_F(Speech, AGoodArchiveIsUnpackedWholeAndCounted) {
  const std::string zip = apptest::zipBytes(root / "zip", {{"English(UK)/airplane.mp3", apptest::wav(100)},
                                                           {"English(UK)/car.mp3", apptest::wav(100)},
                                                           {"English(UK)/cheer/data.plist", apptest::plist({{"hooray", "1"}})},
                                                           {"English(UK)/cheer/hooray.mp3", apptest::wav(100)}});
  // The parentheses are percent-encoded in the request, while the folder and the reported path
  // keep them as they are.
  apptest::LoopbackServer server({{"/packs/English%28UK%29.zip", {200, zip}}});
  G().speech_pack_url = server.base();
  // A stored count that isn't a number is taken as 0, so this download brings it to 1.
  savePref("download_cnt", "not a number");
  dm->download_language("English(UK)");
  EXPECT_EQ(reports, (std::vector<std::string>{"temp /English(UK)/"}));
  ASSERT_TRUE(done());
  EXPECT_TRUE(alerts.empty());
  EXPECT_EQ(server.requests(), (std::vector<std::string>{"/packs/English%28UK%29.zip"}));
  EXPECT_TRUE(fs::exists(temp / "English(UK)/airplane.mp3"));
  EXPECT_TRUE(fs::exists(temp / "English(UK)/cheer/hooray.mp3"));
  EXPECT_FALSE(fs::exists(temp / "English(UK)/data.zip")) << "the archive is deleted";
  EXPECT_EQ(prefOr("download_cnt"), 1);

  // The cheers of the downloaded pack are what get_random_cheer offers.
  G().lang_dir = engine::Area::Temporary;
  G().lang_path = "/English(UK)/";
  // The choice is random, so the list holds a single cheer to make the answer certain.
  EXPECT_EQ(get_random_cheer(), (std::vector<std::string>{"hooray"}));
  // Three of the four names contain a path step or separator. With those dropped, "hooray" is the
  // one possible result whatever the draw.
  apptest::writeFile(temp / "English(UK)/cheer/data.plist",
                     apptest::plist({{"../../evil", "1"}, {"hooray", "2"}, {"a/b", "3"}, {"..", "4"}}));
  EXPECT_EQ(get_random_cheer(), (std::vector<std::string>{"hooray"})) << "names that leave the folder are absent";
  G().lang_path = "/../English(UK)/";
  EXPECT_EQ(get_random_cheer(), std::nullopt) << "a folder that leaves its area is absent";

  dm->download_language("English(UK)");
  // The unpacked marker now answers for the pack, so the count stays at the one request made
  // above.
  EXPECT_EQ(server.requests().size(), 1u) << "downloaded now";
}

TEST_F(Speech, AHostileArchiveChangesNothingButIsCounted) {
  // The first entry is a proper one and is the marker itself. Had it been written before the
  // second was refused, later calls would take the pack as present and never fetch it again.
  const std::string zip = apptest::zipBytes(root / "zip", {{"French/airplane.mp3", apptest::wav(100)},
                                                           {"../outside.mp3", "x"}});
  apptest::LoopbackServer server({{"/packs/French.zip", {200, zip}}});
  G().speech_pack_url = server.base();
  dm->download_language("French");
  ASSERT_TRUE(done());
  EXPECT_TRUE(alerts.empty());
  EXPECT_FALSE(fs::exists(temp / "French/airplane.mp3")) << "no marker beside a half-unpacked pack";
  EXPECT_FALSE(fs::exists(root / "outside.mp3"));
  EXPECT_TRUE(fs::exists(temp / "French/data.zip")) << "a failed unpack keeps its archive";
  // The count follows the finished download, not the unpacking, which is also why there is no
  // alert.
  EXPECT_EQ(prefOr("download_cnt"), 1);
}

TEST_F(Speech, OnlyOfferedNamesAndAllowedAddressesAreUsed) {
  apptest::LoopbackServer server({});
  G().speech_pack_url = server.base();
  // A name outside the language list ends the call before anything happens: no report, no request,
  // no entry and no folder. The empty name is treated the same way.
  for (const char* name : {"Klingon", "../German", "German/..", ""}) dm->download_language(name);
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(dm->pending(), 0u);
  EXPECT_TRUE(prefOr("lang_array").is_null());
  EXPECT_FALSE(fs::exists(temp / "Klingon"));

  EXPECT_EQ(comp_download_manager::archiveUrl("https://packs.example/speech/", "English(UK)"),
            "https://packs.example/speech/English%28UK%29.zip");
  // Plain http is accepted for the loopback address, as in the tests above, but not for another
  // host. The next line shows that loopback doesn't excuse another scheme; each refusal gives an
  // empty address.
  EXPECT_EQ(comp_download_manager::archiveUrl("http://packs.example/", "German"), "");
  EXPECT_EQ(comp_download_manager::archiveUrl("ftp://127.0.0.1/", "German"), "");
  EXPECT_EQ(comp_download_manager::archiveUrl("", "German"), "");

  // Without an allowed address the request fails like an offline one.
  G().speech_pack_url = "http://packs.example/";
  // The name is on the list this time, so the request does begin; it is the refused address that
  // makes it fail with the usual alert.
  dm->download_language("German");
  ASSERT_TRUE(done());
  EXPECT_EQ(alerts, (std::vector<std::string>{"Error"}));
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace
