// The layout authoring scene: each document kind's offset and positions, malformed elements, the
// record the save square stores, and where it leads; and the earlier settings scene.
#include <gtest/gtest.h>

#include "Scenes/Puzzle/main-menu.h"
#include "Scenes/Puzzle/old/scene-puzzle-pieces_bkp.h"
#include "Scenes/Puzzle/old/scene-settings.h"
#include "app/fixtures/earlier_puzzle_fixture.h"
#include "common/comp_device.h"
#include "engine/files/json_text.h"

namespace {

namespace fs = std::filesystem;
namespace bkp = Scenes::Puzzle::old::scene_puzzle_pieces_bkp;
namespace settings = Scenes::Puzzle::old::scene_settings;
using earliertest::kId;
using Scenes::Puzzle::main_menu::kName;

// A parse failure is recorded without ending the test, and the empty element returned lets the
// caller carry on instead of reading an absent value.
engine::XmlElement parse(const std::string& text) {
  auto root = engine::parseXml(text);
  EXPECT_TRUE(root) << text;
  return root.value_or(engine::XmlElement{});
}

class EarlierPuzzleScenes : public earliertest::EarlierPuzzleTest {
 protected:
  void start(int width = 1280, int height = 720) {
    startApp("en", width, height);
    // A recording scene stands in under the main menu's name, so leaving for the menu adds an
    // entry with its parameters to visits.
    hometest::RecordingScene::registerAs(scenes(), {kName}, visits);
  }
  bkp::AuthoringScene& authoring() { return current<bkp::AuthoringScene>(); }
  // Shared with the recording scene, which writes to it while the tests read the last entry.
  hometest::EnteredLog visits = std::make_shared<std::vector<hometest::Entered>>();
};

// Kinds 1 and 2 depend on the tall flag and kind 3 on the iPad flag alone. Each offset then grows
// by the letterbox.
TEST_F(EarlierPuzzleScenes, EachDocumentKindHasItsOffset) {
  const struct {
    int width, height;
    bool tall, iPad;
    float kind1, kind2, kind3;
  } cases[] = {
      {1280, 720, true, false, 20, -30, 47},
      {1280, 720, false, false, 30, -20, 47},
      {1280, 720, false, true, 30, -20, 37},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " tall " << c.tall << " iPad " << c.iPad);
    start(c.width, c.height);
    // Set by hand after the start, so that one window size serves all three rows.
    G().device->isTall = c.tall;
    G().device->is_iPad = c.iPad;
    // Half of what the screen shows beyond the content height, that is, the strip above the
    // content.
    const float letterbox = (rt->content().visibleHeight() - rt->content().height()) / 2;
    EXPECT_FLOAT_EQ(bkp::documentOffset(1), c.kind1 + letterbox);
    EXPECT_FLOAT_EQ(bkp::documentOffset(2), c.kind2 + letterbox);
    EXPECT_FLOAT_EQ(bkp::documentOffset(3), c.kind3 + letterbox);
  }
}

TEST(SceneDocument, KindsRolesAndPositions) {
  // Round values that keep the sums readable. Kind 3 gives y / 2 - 10, so 60 becomes 20; kind 2
  // gives y + 10, so 6 becomes 16; kind 1 gives 320 - y - 10, so 50 becomes 260.
  const float off = 10, H = 320;
  using bkp::Role;
  const struct {
    const char* what;
    std::string xml;
    // For a kind 3 piece, tx and ty give the home and x and y the start; the other kinds use
    // position and sposition. Elements that are not pieces have the same home and start. A kind 3
    // Background yields no item, so it is missing from the list.
    std::vector<std::tuple<std::string, Role, float, float, float, float>> items;  // name, role, home, start
  } cases[] = {
      {"kind 3 halves and lifts",
       R"(<s v3="1"><i name="Background"/><i name="sh" shadow="1" x="100" y="60"/><i name="m" solution="1"/>
          <i name="1" x="40" y="80" tx="20" ty="30"/></s>)",
       {{"sh", Role::Silhouette, 50, 20, 50, 20}, {"m", Role::Marker, 0, 0, 0, 0}, {"1", Role::Piece, 10, 5, 20, 30}}},
      {"kind 2 adds the offset; only interactive elements are pieces",
       R"(<s v2="1"><i name="a" source="a.png" position="5, 6"/><i name="b" source="b.png" position="7,8"/>
          <i name="solution" position="1, 1"/><i name="p" source="p.png" interactive="true" position="1, 2" sposition="3 4"/></s>)",
       {{"a", Role::Fixed, 5, 16, 5, 16}, {"b", Role::Silhouette, 7, 18, 7, 18}, {"solution", Role::Marker, 0, 0, 0, 0},
        {"p", Role::Piece, 1, 12, 3, 14}}},
      {"kind 1 counts from the bottom",
       R"(<s><i name="sh" source="s.png" position="100, 50"/><i name="p" source="p.png" interactive="true" position="1, 2" sposition="3, 4"/></s>)",
       {{"sh", Role::Silhouette, 100, H - 50 - off, 100, H - 50 - off}, {"p", Role::Piece, 1, H - 2 - off, 3, H - 4 - off}}},
      {"elements whose coordinates are not numbers are left out",
       R"(<s v2="1"><i name="ok" source="o.png" position="1, 1"/><i name="word" source="w.png" position="12px, 3"/>
          <i name="three" source="t.png" position="1, 2, 3"/><i name="none" source="n.png"/>
          <i name="nostart" source="p.png" interactive="true" position="1, 2"/></s>)",
       {{"ok", Role::Silhouette, 1, 11, 1, 11}}},
      {"kind 3 pieces need their home too",
       R"(<s v3="1"><i name="sh" shadow="1" x="2" y="2"/><i name="1" x="4" y="4" tx="a" ty="4"/><i name="2" x="4" y="4"/></s>)",
       {{"sh", Role::Silhouette, 1, 1 - off, 1, 1 - off}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto items = bkp::readSceneDocument(parse(c.xml), off, H);
    // Fatal, because the loop below indexes both lists by the same counter.
    ASSERT_EQ(items.size(), c.items.size());
    for (size_t i = 0; i < items.size(); ++i) {
      const auto& [name, role, hx, hy, sx, sy] = c.items[i];
      SCOPED_TRACE(name);
      EXPECT_EQ(items[i].name, name);
      EXPECT_EQ(items[i].role, role);
      // A marker counts only by its name and role; the zeros in its row are fillers.
      if (role == Role::Marker) continue;
      EXPECT_FLOAT_EQ(items[i].home.x, hx);
      EXPECT_FLOAT_EQ(items[i].home.y, hy);
      EXPECT_FLOAT_EQ(items[i].start.x, sx);
      EXPECT_FLOAT_EQ(items[i].start.y, sy);
    }
  }
  // Files: kind 3 by name, the others by source; "v2" fades the second child element.
  const auto k3 = bkp::readSceneDocument(parse(R"(<s v2="1" v3="1"><i name="a" x="1" y="1" tx="1" ty="1"/><i name="b" shadow="1" x="1" y="1"/></s>)"), 0, H);
  // This document carries both attributes: v3 decides the kind and the file names, while v2 still
  // fades the second element.
  ASSERT_EQ(k3.size(), 2u);
  EXPECT_EQ(k3[0].file, "a.png");
  EXPECT_FALSE(k3[0].faded);
  EXPECT_TRUE(k3[1].faded);
  // v3 wins over v2, and an attribute merely called v with the value 2 counts as neither, which
  // leaves kind 1.
  EXPECT_EQ(bkp::documentKind(parse(R"(<s v2="1" v3="1"/>)")), 3);
  EXPECT_EQ(bkp::documentKind(parse(R"(<s v2="1"/>)")), 2);
  EXPECT_EQ(bkp::documentKind(parse(R"(<s v="2"/>)")), 1);
}

// The record holds points 40 to the right of and 30 below a piece's own position: the start (20,
// 200) is stored as (60, 230), and the home x of 160 as 200.
TEST_F(EarlierPuzzleScenes, SavingWithoutADragStoresTheStartPointsAndASecondSaveReplacesTheFirst) {
  start();
  setDocument(earliertest::kind3Document());
  go(bkp::kName);
  auto& s = authoring();
  EXPECT_EQ(s.kind(), 3);
  ASSERT_EQ(s.pieces().size(), 2u);
  ASSERT_TRUE(s.silhouette());
  EXPECT_EQ(s.items().size(), 4u) << "the background makes no item; the marker does";
  // Pieces start at home and fly after 1000 ms.
  EXPECT_FLOAT_EQ(s.pieces()[0]->x(), 160);
  // The pieces must have landed before the save, since it stores where they stand; the extra 100
  // ms is a margin.
  rt->advance(bkp::kOpeningMs + bkp::kFlightMs + 100);
  EXPECT_FLOAT_EQ(s.pieces()[0]->x(), 20);
  EXPECT_FLOAT_EQ(s.pieces()[0]->y(), 200);
  EXPECT_EQ(played("elements-break"), 1);
  shot("earlier-authoring");

  // This point lies on the save square, and the step after it lets the tap take effect.
  input().tap(10, 10);
  rt->step();
  const auto first = engine::decodeJson(storedRecord(kId));
  ASSERT_TRUE(first);
  EXPECT_TRUE(earliertest::sameRecord((*first)["pieces"][0], engine::decodeJson(R"({"source": "Assets/Cars/images/tricycle/1.png",
                                                          "tx": 200, "ty": 130, "x": 60, "y": 230})").value()));
  // Dropped far away: no snap, no return; the second save replaces the row.
  const auto one = s.pieces()[0];
  // Here the last two arguments are a distance, not a target: the piece goes from (20, 200) to
  // (320, 210), moving exactly as far as the finger.
  drag(one->x() + 40, one->y() + 30, 300, 10);
  // Long enough for a return flight to show, if there were one.
  rt->advance(1000);
  EXPECT_FLOAT_EQ(one->x(), 320);
  EXPECT_FLOAT_EQ(one->y(), 210);
  input().tap(10, 10);
  rt->step();
  const auto second = engine::decodeJson(storedRecord(kId));
  ASSERT_TRUE(second);
  // 320 plus the same 40 as in the first record.
  EXPECT_NEAR((*second)["pieces"][0]["x"].get<double>(), 360, 1e-3);
  auto db = engine::SqlDatabase::openFile(documentsCopy(), engine::SqlDatabase::Mode::ReadOnly);
  // One row after two saves shows that the second replaced the first instead of being added beside
  // it.
  const auto rows = db->run("SELECT count(*) FROM puzzles");
  EXPECT_EQ((*rows)[0][0], "1");
}

TEST_F(EarlierPuzzleScenes, ADocumentWithoutSilhouetteOrPiecesSavesNothing) {
  start();
  const std::string noSilhouette = R"(<scene v3="1"><item name="1" x="40" y="494" tx="320" ty="294"/></scene>)";
  const std::string noPieces = R"(<scene v3="1"><item name="shadow" shadow="1" x="320" y="294"/></scene>)";
  // The cast gives all three entries one pointer type, without which the braced list would not
  // compile. The null entry relies on the previous pass having cleared the document on leaving the
  // scene.
  for (const std::string* doc : {&noSilhouette, &noPieces, static_cast<const std::string*>(nullptr)}) {
    SCOPED_TRACE(doc ? *doc : "no document");
    if (doc) setDocument(*doc);
    go(bkp::kName);
    // Both buttons exist even when there is nothing to save, so the scene can still be left.
    EXPECT_TRUE(authoring().saveSquare());
    EXPECT_TRUE(authoring().backButton());
    rt->advance(2000);
    input().tap(10, 10);
    rt->step();
    EXPECT_FALSE(authoring().recordText());
    go(kName);
    EXPECT_FALSE(G().xml) << "cleared when the scene goes";
  }
  // Checked after all three passes: an empty save does not even create the database file.
  EXPECT_FALSE(fs::exists(documentsCopy()));
}

TEST_F(EarlierPuzzleScenes, AuthoringLeavesByItsBackButtonAndTheBackKey) {
  start();
  for (const bool byKey : {false, true}) {
    setDocument(earliertest::kind3Document());
    go(bkp::kName);
    rt->advance(200);
    input().key("volumeUp");  // passes on: no change
    rt->step();
    EXPECT_EQ(scene(), bkp::kName);
    if (byKey) backKey();
    else tap(authoring().backButton());
    settle();
    ASSERT_EQ(scene(), kName);
    // The default of 0 makes a missing parameter fail as well as a wrong one.
    EXPECT_EQ(visits->back().params.value("bobject_index", 0), 1);
  }
  EXPECT_FALSE(G().xml);
}

TEST_F(EarlierPuzzleScenes, EarlierSettingsTicksTheDifficultyAndCloses) {
  start();
  // Listened to before the scene: it hears what the scene passes on.
  std::vector<std::string> passed;
  // Returning false lets each key travel on, so listening does not change what the scene receives.
  const auto listener = input().addKeyListener([&passed](const engine::KeyEvent& e) {
    passed.push_back(e.keyName + " " + e.phase);
    return false;
  });
  go(settings::kName);
  auto& s = current<settings::EarlierSettingsScene>();
  EXPECT_FLOAT_EQ(s.closeButton()->x(), rt->content().width() - 30);
  EXPECT_FLOAT_EQ(s.closeButton()->y(), 25);
  EXPECT_FLOAT_EQ(s.closeButton()->width(), 33);
  EXPECT_FLOAT_EQ(s.closeButton()->height(), 34);
  tap(s.panel()->hardBox()->touchArea());
  // The choice must reach both the running state and the stored preference.
  EXPECT_EQ(G().dificulty, "hard");
  EXPECT_EQ(pref("dificulty"), engine::Record("hard"));
  shot("earlier-settings");
  // A volume key keeps its way; the back key goes down (taken), then up: the menu.
  input().key("volumeDown");
  rt->step();
  EXPECT_EQ(scene(), settings::kName);
  // Cleared first, so that the true expected further down can only come from this press of the
  // back key.
  G().downPress = false;
  backKey();
  EXPECT_EQ(passed, (std::vector<std::string>{"volumeDown down", "volumeDown up"})) << "the back key is taken";
  // The listener holds a reference to the local list, so it has to go before the list does.
  input().removeKeyListener(listener);
  settle();
  EXPECT_EQ(scene(), kName);
  EXPECT_TRUE(G().downPress);

  // The close button acts from the first contact.
  go(settings::kName);
  // The point is copied while the button exists, because the finger is lifted only after the scene
  // has gone. That late lift must find its way without the button.
  const auto c = centre(current<settings::EarlierSettingsScene>().closeButton());
  input().touchBegin(0, c.x, c.y);
  rt->step();
  settle();
  EXPECT_EQ(scene(), kName);
  input().touchEnd(0, c.x, c.y);
  rt->step();
}

}  // namespace
