// The earlier jigsaw menus on the earlier start-up, with the built pictures: the settings window's
// switches and what each one changes or saves, the corner settings button and its radial menu,
// the radial size picker (placement, timings, busy flag, the saved record), and every way out of
// each leaving the back-key stack as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Jigsaw/SettingsMenu.h"
#include "Classes/Jigsaw/SettingsWindow.h"
#include "Classes/Jigsaw/SizeMenu.h"
#include "app/fixtures/home_fixture.h"
#include "common/comp_sound-control.h"
#include "engine/display/text.h"
#include "engine/store/preference_store.h"
#include "engine/tween/tween.h"
#include "main_old.h"

using Classes::Jigsaw::RadialMenu;
using Classes::Jigsaw::SettingsMenu;
using Classes::Jigsaw::SettingsWindow;
using Classes::Jigsaw::SettingsWindowPtr;
using Classes::Jigsaw::SizeMenu;

namespace {

namespace fs = std::filesystem;
constexpr double kPi = std::numbers::pi;

// Common base of the window, corner and picker fixtures. It counts in sceneBacks the back presses
// that reach the scene's own handler, so a menu that leaves its handler behind, or removes one too
// many, shows as a wrong stack size or a wrong count.
class EarlierMenus : public hometest::HomeTest {
 protected:
  void SetUp() override {
    HomeTest::SetUp();
    // The menus' own pictures, as built.
    for (const char* folder : {"Assets/jigsaw/Common", "Assets/Images/Common"}) {
      // A fatal failure here ends SetUp() and gtest then skips the test body, so a missing build
      // is reported by folder name and not as an exception from the copy below.
      ASSERT_TRUE(fs::is_directory(hometest::builtResources() / folder)) << folder << " is not built";
      fs::create_directories(res / folder);
      fs::copy(hometest::builtResources() / folder, res / folder,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
  }

  // The earlier start-up on a wide screen (aspect "wi"; 1280 × 720 for screenshots, smaller to
  // draw quickly otherwise), with a handler of the scene's own on the back-key stack.
  void boot(int width = 640, int height = 360) {
    // The same size goes to the runtime and to the device facts, so the layout choice and the
    // visible area come from one screen.
    startRuntime(width, height);
    startup::Options o;
    o.facts = common::DeviceFacts{};
    o.facts->pixelWidth = width;
    o.facts->pixelHeight = height;
    main_old::start(*rt, o);
    rt->step();
    settle();
    // Start-up may have pushed handlers of its own. Clearing them after settle() and pushing a
    // single one gives the known depth of 1 that the stack checks build on; an open menu makes it
    // 2.
    G().backbutton->reset();
    sceneBacks = 0;
    G().backbutton->push([this] { ++sceneBacks; });
    probe().clear();
  }
  float W() { return rt->content().visibleWidth(); }
  float H() { return rt->content().visibleHeight(); }
  // An empty optional means the key was not saved, which differs from a saved false.
  std::optional<engine::Record> saved(const std::string& key) {
    return rt->service<engine::PreferenceStore>().get(key);
  }
  size_t stackSize() { return G().backbutton->size(); }
  // A back press, then past the 500 ms swallow.
  void back() {
    backKey();
    rt->advance(600);
  }
  void tapAt(engine::Point p) {
    input().tap(p.x, p.y);
    rt->step();
  }
  // The stack holds the scene's handler alone and a back press reaches it.
  void expectStackAsItWas() {
    // Needs boot() first and the menu fully closed. The depth alone would not show whose handler
    // is left, so a real press follows; the count is compared with its earlier value because
    // sceneBacks may not be zero.
    EXPECT_EQ(stackSize(), 1u);
    const int before = sceneBacks;
    back();
    EXPECT_EQ(sceneBacks, before + 1) << "the scene's own handler is on top again";
  }
  // Runs fn with stderr captured; the warnings and errors it printed.
  static std::vector<std::string> complaints(const std::function<void()>& fn) {
    ::testing::internal::CaptureStderr();
    fn();
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> out;
    // rfind with start position 0 matches only at the beginning of a line, so a warning mark in
    // the middle of other output is not counted.
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
      if (line.rfind("[warn]", 0) == 0 || line.rfind("[error]", 0) == 0) out.push_back(line);
    return out;
  }
  static float dist(engine::Point a, engine::Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

  int sceneBacks = 0;
};

// ---- the settings window ----

class EarlierWindow : public EarlierMenus {
 protected:
  // The window only asks to be closed by sending kClose; this listener does the closing. It holds
  // a weak pointer because a shared one, stored in the window's own listener, would keep the
  // window alive for good. closes starts again at zero for each window.
  SettingsWindowPtr open() {
    auto w = SettingsWindow::construct(std::static_pointer_cast<engine::Group>(stage().shared_from_this()));
    closes = 0;
    w->addEventListener(SettingsWindow::kClose, [this, weak = std::weak_ptr<SettingsWindow>(w)](const engine::Record&) {
      ++closes;
      if (auto self = weak.lock()) self->close();
      return false;
    });
    rt->step();
    return w;
  }
  // A tap on an option's switch.
  void flip(const SettingsWindowPtr& w, const std::string& option) {
    // The 300 ms give the switch time to finish before another tap on it.
    tapAt(centre(w->switchOf(option)));
    rt->advance(300);
  }
  int closes = 0;
};

TEST_F(EarlierWindow, PanelAndRowsStandWhereTheyShould) {
  struct Case {
    int w, h;
    bool wide;
  };
  // One screen for each layout: 16:9 gives "wi", 4:3 gives "sq".
  for (const Case c : {Case{1280, 720, true}, Case{1024, 768, false}}) {
    SCOPED_TRACE(c.w);
    boot(c.w, c.h);
    EXPECT_EQ(G().aspect, c.wide ? "wi" : "sq");
    auto w = open();
    // Veil over the visible area, at 0.75.
    const auto v = w->veil()->contentBounds();
    EXPECT_FLOAT_EQ(v.width(), W());
    EXPECT_FLOAT_EQ(v.height(), H());
    EXPECT_FLOAT_EQ(w->veil()->alpha(), 0.75f);
    // Backdrop and close button in panel units.
    EXPECT_FLOAT_EQ(w->backdrop()->width(), 247.5f);
    EXPECT_FLOAT_EQ(w->backdrop()->height(), 196.5f);
    EXPECT_FLOAT_EQ(w->backdrop()->alpha(), 0.9f);
    // Bounds through the button's local transform are in the panel's own units, so the expected
    // numbers hold in both layouts although the wide one scales the panel by 1.25.
    const auto cb = w->closeButton()->boundsIn(w->closeButton()->localTransform());
    EXPECT_NEAR(cb.xMax, 259.5, 1e-3);
    EXPECT_NEAR(cb.yMin, -12, 1e-3);
    EXPECT_NEAR(cb.width(), 25.33, 1e-3);
    // The panel: the close button reaches 259.5 wide and 12 above the backdrop.
    const float pw = 259.5f;
    if (c.wide) {
      EXPECT_FLOAT_EQ(w->panel()->xScale(), 1.25f);
      // The wide layout centres by the unscaled width and then moves 21 to the left: a visible
      // width of 640 would give (640 - 259.5) / 2 - 21 = 169.25.
      EXPECT_NEAR(w->panel()->x(), (W() - pw) / 2 - 21, 1e-3);
    } else {
      EXPECT_FLOAT_EQ(w->panel()->xScale(), 1);
      // At scale 1 the panel is truly centred, so its bounds on screen can be compared with the
      // middle of the visible area.
      const auto pb = w->panel()->contentBounds();
      EXPECT_NEAR((pb.xMin + pb.xMax) / 2, W() / 2, 1e-3);
      EXPECT_NEAR((pb.yMin + pb.yMax) / 2, H() / 2, 1e-3);
    }
    // Rows: column origins, i × (row height + 5), the switch's left edge less 20 and top −10.
    struct RowAt {
      const char* option;
      const char* label;
      int index;
      float column, switchLeft;
    };
    for (const RowAt r : {RowAt{"music", "Music:", 1, 20, 45}, RowAt{"sound", "Sound:", 2, 20, 45},
                          RowAt{"overlay", "Background:", 1, 120, 70}, RowAt{"border", "Border:", 2, 120, 70},
                          RowAt{"autosnap", "Autosnap:", 3, 120, 70}, RowAt{"hint", "Hint:", 4, 120, 70}}) {
      SCOPED_TRACE(r.option);
      auto row = w->rowOf(r.option);
      ASSERT_NE(row, nullptr);
      auto column = row->parent();
      EXPECT_FLOAT_EQ(column->x(), r.column);
      EXPECT_FLOAT_EQ(column->y(), 40);
      EXPECT_FLOAT_EQ(row->x(), 5);
      // The index starts at 1 in both columns, so the first row already stands one row height plus
      // 5 below the column's origin.
      EXPECT_FLOAT_EQ(row->y(), r.index * (row->height() + 5));
      auto toggle = w->switchOf(r.option);
      EXPECT_FLOAT_EQ(toggle->xScale(), 0.5f);
      // The left column's switches come to 45 - 20 = 25 and the right column's to 70 - 20 = 50.
      EXPECT_FLOAT_EQ(toggle->x(), r.switchLeft - 20);
      EXPECT_FLOAT_EQ(toggle->y(), -10);
      auto label = std::dynamic_pointer_cast<engine::Text>(row->child(0));
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), r.label);
      EXPECT_FLOAT_EQ(label->fontSize(), 8);
      EXPECT_EQ(label->fillColor(), (engine::Color{1, 1, 1, 1}));
    }
    if (c.wide) shot("earlier-settings-window");
    w->close();
  }
}

TEST_F(EarlierWindow, SwitchesStartFromTheSettings) {
  struct Case {
    const char* name;
    std::function<void()> set;
    // Null expects all the switches on.
    const char* off;  // the one option that starts off, or none
  };
  const std::vector<Case> cases = {
      {"all defaults", [] {}, nullptr},
      {"music off", [] { G().music = "off"; }, "music"},
      {"music never saved counts as on", [] { G().music.reset(); }, nullptr},
      {"config music false does not matter", [] { G().config.music = false; }, nullptr},
      {"sound off", [] { G().sound = "off"; }, "sound"},
      {"config sound false does not matter", [] { G().config.sound = false; }, nullptr},
      {"overlay", [] { G().config.overlay = false; }, "overlay"},
      {"border", [] { G().config.border = false; }, "border"},
      {"autosnap", [] { G().config.autosnap = false; }, "autosnap"},
      {"hint", [] { G().config.hint = false; }, "hint"},
  };
  boot();
  // A copy of the state after boot. The loop puts back music, sound and config from it before each
  // case, so one boot serves them all and no case sees the change made by the one before. A case
  // that changes another global would need that restored too.
  const Globals start = G();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    G().music = start.music;
    G().sound = start.sound;
    G().config = start.config;
    // Must come before open(), since the window is expected to show the values it finds when it is
    // built.
    c.set();
    auto w = open();
    for (const auto& row : SettingsWindow::rows())
      EXPECT_EQ(w->switchOf(row.option)->isOn(), !c.off || row.option != c.off) << row.option;
    w->close();
  }
}

TEST_F(EarlierWindow, EachSwitchChangesAndSavesWhatItShould) {
  boot();
  auto& sounds = *G().sound_controls;
  // Music has to be playing first, or there would be no active channel to pause and resume.
  sounds.play_music("Assets/Cars/sounds/music.mp3");
  rt->step();
  auto& audio = rt->service<engine::Audio>();
  auto w = open();
  std::vector<std::string> heard;
  // Listens on each row and writes down the events in order, so the final comparison proves that
  // one flip sends one event, with the new value and from the right option.
  for (const auto& row : SettingsWindow::rows())
    w->rowOf(row.option)->addEventListener(SettingsWindow::kOptionUpdate, [&heard](const engine::Record& e) {
      heard.push_back(e.value("action", "") + "=" + (e.value("value", true) ? "on" : "off"));
      return false;
    });

  // All the flips run inside complaints(), so a warning from any one of them fails the check after
  // it.
  const auto problems = complaints([&] {
    // Music: stops and restarts the music, saved nowhere.
    flip(w, "music");
    EXPECT_FALSE(G().config.music);
    // Switching off pauses the channel, and switching on must leave it both active and not paused.
    EXPECT_TRUE(audio.isChannelPaused(common::comp_sound_control::kMusicChannel));
    flip(w, "music");
    EXPECT_TRUE(G().config.music);
    EXPECT_EQ(G().music, "on");
    EXPECT_TRUE(audio.isChannelActive(common::comp_sound_control::kMusicChannel));
    EXPECT_FALSE(audio.isChannelPaused(common::comp_sound_control::kMusicChannel));
    EXPECT_FALSE(saved("music").has_value()) << "the music switch is saved nowhere";

    // Sound: stored as "off" and "on", the service silenced and back.
    flip(w, "sound");
    EXPECT_FALSE(G().config.sound);
    EXPECT_FALSE(sounds.enabled());
    EXPECT_EQ(G().sound, "off");
    // The sound switch is saved as a string, while the four board options below are saved as
    // booleans. Whoever reads the keys back has to expect both forms.
    EXPECT_EQ(saved("sound"), engine::Record("off"));
    flip(w, "sound");
    EXPECT_TRUE(G().config.sound);
    EXPECT_TRUE(sounds.enabled());
    EXPECT_EQ(saved("sound"), engine::Record("on"));

    // The four board options: the boolean under their own names, and the config field.
    struct Option {
      const char* name;
      // A pointer to member lets one loop check the matching field of G().config for each option.
      bool ConfigTable::*field;
    };
    for (const Option o : {Option{"overlay", &ConfigTable::overlay}, Option{"border", &ConfigTable::border},
                           Option{"autosnap", &ConfigTable::autosnap}, Option{"hint", &ConfigTable::hint}}) {
      SCOPED_TRACE(o.name);
      flip(w, o.name);
      EXPECT_FALSE(G().config.*o.field);
      EXPECT_EQ(saved(o.name), engine::Record(false));
      flip(w, o.name);
      EXPECT_TRUE(G().config.*o.field);
      EXPECT_EQ(saved(o.name), engine::Record(true));
    }
  });
  EXPECT_TRUE(problems.empty()) << "the unbound click must stay quiet: " << ::testing::PrintToString(problems);
  // The window's click sound has no binding in this start-up, and playing it must still print no
  // warning.
  EXPECT_FALSE(sounds.isBound(SettingsWindow::kClick));
  EXPECT_EQ(heard, (std::vector<std::string>{"music=off", "music=on", "sound=off", "sound=on", "overlay=off",
                                             "overlay=on", "border=off", "border=on", "autosnap=off", "autosnap=on",
                                             "hint=off", "hint=on"}));
  EXPECT_EQ(closes, 0) << "the switches and the backdrop keep the window open";
}

// The veil, the close button and the back key each send one close request, which the listener
// answers; a direct close() sends none. The back-key way uses back(), which runs past the swallow,
// so the press in expectStackAsItWas() is not lost.
TEST_F(EarlierWindow, EveryWayOutLeavesTheBackKeyStackAsItWas) {
  struct Way {
    const char* name;
    std::function<void(const SettingsWindowPtr&)> leave;
    int closes;  // onClose events sent
  };
  const std::vector<Way> ways = {
      {"veil", [this](const SettingsWindowPtr&) { tapAt({4, 4}); }, 1},
      {"close button", [this](const SettingsWindowPtr& w) { tapAt(centre(w->closeButton())); }, 1},
      {"back key", [this](const SettingsWindowPtr&) { back(); }, 1},
      {"close()", [](const SettingsWindowPtr& w) { w->close(); }, 0},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    boot();
    auto w = open();
    // The scene's handler and the window's.
    EXPECT_EQ(stackSize(), 2u);
    // A touch on the backdrop does not close it.
    tapAt(centre(w->backdrop()));
    EXPECT_EQ(closes, 0);
    way.leave(w);
    EXPECT_EQ(closes, way.closes);
    EXPECT_TRUE(w->isRemoved());
    // Checked before expectStackAsItWas(), whose own press does reach the scene.
    EXPECT_EQ(sceneBacks, 0) << "the back press went to the window";
    expectStackAsItWas();
  }
}

// ---- the corner settings button and its radial menu ----

class EarlierCorner : public EarlierMenus {
 protected:
  // Inserts the menu into the stage and collects the action names it sends, in order.
  std::shared_ptr<SettingsMenu> build() {
    auto m = stage().insert(SettingsMenu::construct());
    m->addEventListener(SettingsMenu::kSelected, [this](const engine::Record& e) {
      actions.push_back(e.value("action", ""));
      return false;
    });
    rt->step();
    return m;
  }
  std::vector<std::string> actions;
};

// The button keeps 8 units from the right and bottom edges. A tap only reports "settings";
// unfolding the radial menu takes an explicit showMenu(), so the back-key stack stays at 1.
TEST_F(EarlierCorner, TheButtonSitsInTheCornerAndSendsSettings) {
  boot();
  auto m = build();
  const auto b = m->settingsMenuButton->contentBounds();
  EXPECT_FLOAT_EQ(b.xMax, W() - 8);
  EXPECT_FLOAT_EQ(b.yMax, H() - 8);
  EXPECT_FLOAT_EQ(b.width(), 38);
  EXPECT_FLOAT_EQ(b.height(), 38);
  EXPECT_FALSE(m->menu()->isOut()) << "nothing opens the radial menu by itself";
  const auto problems = complaints([&] { tap(m->settingsMenuButton); });
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  EXPECT_EQ(actions, std::vector<std::string>{"settings"});
  EXPECT_FALSE(m->menu()->isOut());
  EXPECT_EQ(stackSize(), 1u);
}

TEST_F(EarlierCorner, TheMenuUnfoldsWithThePickersTimings) {
  boot(1280, 720);
  auto m = build();
  m->showMenu();
  const auto& menu = *m->menu();
  ASSERT_TRUE(menu.isOut());
  ASSERT_EQ(menu.buttons().size(), 2u);
  const auto b = m->settingsMenuButton->contentBounds();
  // The buttons fan out around the middle of the corner button.
  const engine::Point corner{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  EXPECT_FLOAT_EQ(menu.circle()->width(), 300);
  EXPECT_FLOAT_EQ(menu.circle()->alpha(), 0.5f);
  EXPECT_EQ(stackSize(), 2u);
  // Steps of a quarter turn divided by the two buttons, from −2.9 rad.
  for (size_t k = 0; k < 2; ++k) {
    // The angles are -2.9 and about -2.11 rad. With y growing downwards and a radius of 125, the
    // first button rests about 121 left of and 30 above the centre, the second about 65 left and
    // 107 above, both inside the screen.
    const double a = -2.9 + static_cast<double>(k) * kPi / 4;
    const auto at = menu.restingPlace(k);
    EXPECT_NEAR(at.x, corner.x + 125 * std::cos(a), 1e-3);
    EXPECT_NEAR(at.y, corner.y + 125 * std::sin(a), 1e-3);
  }
  // That is 900 ms, so 100 are to spare.
  rt->advance(1000);  // the last button arrives at 300 + 400 + 2 × 100
  EXPECT_FALSE(menu.isBusy());
  for (size_t k = 0; k < 2; ++k) EXPECT_LT(dist(centre(menu.buttons()[k]), menu.restingPlace(k)), 0.01) << k;
  EXPECT_NEAR(menu.veil()->alpha(), 0.75, 1e-3);
  EXPECT_FLOAT_EQ(menu.circle()->xScale(), 1);
  shot("earlier-radial-menu");
}

// Each way runs on a fresh boot. Touches in the middle of the unfolding must be ignored, and after
// the way out the menu must fold, remove its parts and take its handler off the stack.
TEST_F(EarlierCorner, EveryWayOutFoldsItAndLeavesTheStackAsItWas) {
  struct Way {
    const char* name;
    std::function<void(const std::shared_ptr<SettingsMenu>&)> leave;
    // The actions expected from leaving in this way. The veil, the back key and hideMenu() fold
    // the menu without sending one.
    std::vector<std::string> actions;
  };
  const std::vector<Way> ways = {
      {"info button", [this](const auto& m) { tap(m->menu()->buttons()[0]); }, {"info"}},
      {"music button", [this](const auto& m) { tap(m->menu()->buttons()[1]); }, {"music"}},
      {"veil", [this](const auto&) { tapAt({4, 4}); }, {}},
      {"settings button", [this](const auto& m) { tap(m->settingsMenuButton); }, {"settings"}},
      {"back key", [this](const auto&) { backKey(); }, {}},
      {"hideMenu()", [](const auto& m) { m->hideMenu(); }, {}},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    boot();
    // The list belongs to the fixture and boot() does not clear it, so the previous way's actions
    // would still be in it.
    actions.clear();
    auto m = build();
    m->showMenu();
    // While it unfolds, touches do nothing.
    rt->advance(400);
    tap(m->menu()->buttons()[0]);
    tapAt({4, 4});
    EXPECT_TRUE(actions.empty());
    EXPECT_TRUE(m->menu()->isBusy());
    // With the 400 ms before, this makes 1000, past the last arrival at 900, so the menu accepts
    // touches again.
    rt->advance(600);
    way.leave(m);
    EXPECT_EQ(actions, way.actions);
    EXPECT_TRUE(m->menu()->isBusy()) << "folding";
    rt->advance(900);
    EXPECT_FALSE(m->menu()->isOut());
    // The one child left is the settings button.
    EXPECT_EQ(m->numChildren(), 1u) << "veil, circle and buttons are gone";
    EXPECT_EQ(sceneBacks, 0);
    expectStackAsItWas();
  }
}

// ---- the radial size picker ----

class EarlierPicker : public EarlierMenus {
 protected:
  // The button low in the middle, so the fan opens above it.
  std::shared_ptr<SizeMenu> build() {
    kX = W() / 2;
    kY = H() - 70;
    auto m = stage().insert(SizeMenu::construct(kX, kY));
    m->addEventListener(SizeMenu::kSelected, [this](const engine::Record&) {
      ++picks;
      return false;
    });
    rt->step();
    return m;
  }
  // Returns the picker fully unfolded: the fifth button arrives at 300 + 400 + 5 × 100 = 1200 ms,
  // and a tap before that would be ignored.
  std::shared_ptr<SizeMenu> opened() {
    auto m = build();
    tap(m->sizeButton());
    rt->advance(1300);
    return m;
  }
  float kX = 0, kY = 0;
  int picks = 0;
};

// The button is centred on the point given to construct(), and its picture is found by the label
// of the selected size, "3x2" after a first start.
TEST_F(EarlierPicker, TheButtonShowsTheSelectedSizesLabel) {
  boot();
  auto m = build();
  EXPECT_EQ(main_old::state().selected_size.label, "3x2");
  const auto b = m->sizeButton()->contentBounds();
  EXPECT_FLOAT_EQ((b.xMin + b.xMax) / 2, kX);
  EXPECT_FLOAT_EQ((b.yMin + b.yMax) / 2, kY);
  EXPECT_FLOAT_EQ(b.width(), 97);
  EXPECT_FLOAT_EQ(b.height(), 74);
  EXPECT_EQ(m->label()->path(), "Assets/Images/Common/3x2.png");
  EXPECT_FLOAT_EQ(m->label()->width(), 31);
  EXPECT_FLOAT_EQ(m->label()->xScale(), 1.3f);
  EXPECT_EQ(m->label()->fillColor(), (engine::Color{43 / 255.f, 31 / 255.f, 20 / 255.f, 1}));
  EXPECT_FALSE(m->menu()->isOut());
}

TEST_F(EarlierPicker, FiveSizeButtonsFanOut22AndAHalfDegreesApartOnTheirTimings) {
  boot(1280, 720);
  auto m = build();
  const auto problems = complaints([&] { tap(m->sizeButton()); });
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  const auto& menu = *m->menu();
  ASSERT_TRUE(menu.isOut());
  ASSERT_EQ(m->sizeButtons().size(), 5u);
  EXPECT_FLOAT_EQ(menu.circle()->width(), 200);
  // The angles: −1.45 rad − 50°, then 22.5° apart, spanning 90°.
  for (size_t k = 0; k < 5; ++k) {
    // In degrees the fan runs from about -133 to -43. With the radius of 150 the first button
    // rests about 102 left of and 110 above the size button.
    const double a = -1.45 - 50 * kPi / 180 + static_cast<double>(k) * 22.5 * kPi / 180;
    EXPECT_NEAR(SizeMenu::angle(k, 5), a, 1e-9) << k;
    const auto at = menu.restingPlace(k);
    EXPECT_NEAR(at.x, kX + 150 * std::cos(a), 1e-3);
    EXPECT_NEAR(at.y, kY + 150 * std::sin(a), 1e-3);
  }
  // Five buttons have four gaps, and 4 × 22.5 is the whole 90 degrees.
  EXPECT_NEAR(SizeMenu::angle(4, 5) - SizeMenu::angle(0, 5), kPi / 2, 1e-9);
  // Each button waits 300 ms, then travels 400 + (k + 1) × 100 ms: 30 ms before that it is still
  // under way, 30 ms after it has arrived. The busy flag clears with the last.
  const double opened = rt->now();
  for (size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    // The arrivals are 800, 900, 1000, 1100 and 1200 ms. They lie 100 apart, so the checks 30 ms
    // before and after one button do not run into those of the next.
    const double arrives = opened + 300 + 400 + static_cast<double>(k + 1) * 100;
    rt->advance(arrives - 30 - rt->now());
    EXPECT_GT(dist(centre(m->sizeButtons()[k]), menu.restingPlace(k)), 0.01);
    EXPECT_TRUE(menu.isBusy());
    // A pick while it unfolds does nothing.
    tap(m->sizeButtons()[0]);
    // Counted again from the current time, so whatever the tap above added to the clock does not
    // matter.
    rt->advance(arrives + 30 - rt->now());
    EXPECT_LT(dist(centre(m->sizeButtons()[k]), menu.restingPlace(k)), 0.01);
  }
  EXPECT_FALSE(menu.isBusy());
  // Five taps fell into the unfolding, and neither an event nor a changed size came of them.
  EXPECT_EQ(picks, 0);
  EXPECT_EQ(main_old::state().selected_size.label, "3x2");
  EXPECT_NEAR(menu.veil()->alpha(), 0.75, 1e-3);
  EXPECT_FLOAT_EQ(menu.circle()->xScale(), 1);
  // The selected size white on black, the others dark on white.
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(m->looksSelected(k), k == 0) << k;
  shot("earlier-size-picker");
}

// The pick itself changes the state, the saved record, the label and the highlight at once. Only
// the event and the fold wait 200 ms, so the player sees the choice before the menu goes.
TEST_F(EarlierPicker, APickSavesTheWholeRecordAndFoldsAfter200ms) {
  boot();
  auto m = opened();
  const auto problems = complaints([&] { tap(m->sizeButtons()[3]); });
  EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
  const main_old::SizeRecord want{"4x4", 4, 4, 25, 0.65};
  EXPECT_EQ(main_old::state().selected_size, want);
  // The whole record is compared, so a save that kept only the label would fail.
  EXPECT_EQ(saved("selected_size"), SizeMenu::toRecord(want));
  EXPECT_EQ(m->label()->path(), "Assets/Images/Common/4x4.png");
  EXPECT_TRUE(m->looksSelected(3));
  EXPECT_FALSE(m->looksSelected(0));
  // No second pick while the fold waits.
  tap(m->sizeButtons()[1]);
  // 150 ms is still inside the wait and the next 100 bring it to 250, past the 200.
  rt->advance(150);
  EXPECT_EQ(picks, 0) << "onSizeSelected comes 200 ms after the pick";
  rt->advance(100);
  EXPECT_EQ(picks, 1);
  // Still the first pick: the tap on button 1 during the wait was dropped.
  EXPECT_EQ(main_old::state().selected_size.label, "4x4");
  rt->advance(1500);
  EXPECT_FALSE(m->menu()->isOut());
  // The event came once, and the end of the fold did not send another.
  EXPECT_EQ(picks, 1);
  expectStackAsItWas();

  // The earlier start-up reads the record back.
  boot();
  EXPECT_EQ(main_old::state().selected_size, want);
}

// Only a pick sends onSizeSelected. The other three ways fold the picker and leave the size alone.
TEST_F(EarlierPicker, EveryWayOutLeavesTheStackAsItWas) {
  struct Way {
    const char* name;
    std::function<void(const std::shared_ptr<SizeMenu>&)> leave;
    int picks;
  };
  const std::vector<Way> ways = {
      {"pick", [this](const auto& m) { tap(m->sizeButtons()[2]); }, 1},
      {"veil", [this](const auto&) { tapAt({4, 4}); }, 0},
      {"size button", [this](const auto& m) { tap(m->sizeButton()); }, 0},
      {"back key", [this](const auto&) { backKey(); }, 0},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    boot();
    picks = 0;
    auto m = opened();
    EXPECT_EQ(stackSize(), 2u);
    way.leave(m);
    // Long enough for a pick to pass its 200 ms wait and begin to fold, short enough that the
    // other ways, which fold at once, are still under way.
    rt->advance(250);
    EXPECT_TRUE(m->menu()->isBusy()) << "folding";
    // A touch while it folds changes nothing.
    tap(m->sizeButton());
    rt->advance(1500);
    EXPECT_FALSE(m->menu()->isOut());
    EXPECT_EQ(m->numChildren(), 1u) << "only the size button is left";
    EXPECT_EQ(picks, way.picks);
    EXPECT_EQ(sceneBacks, 0);
    expectStackAsItWas();
  }
}

TEST_F(EarlierPicker, TheBackKeyStopsEveryTweenThenFolds) {
  boot();
  auto m = build();
  auto other = stage().insert(engine::Rect::create(10, 10));
  // A slow tween on an object that has nothing to do with the picker. After the 500 ms below it is
  // a tenth of the way through its time, so it has far to go unless something stops it.
  engine::transition().to(other, {{"x", 500}}, {.time = 5000});
  tap(m->sizeButton());
  rt->advance(500);  // still unfolding
  // Unlike a touch, the back key works while the picker is still unfolding. The order matters: the
  // running tweens are stopped first and the fold starts after that, otherwise the fold's own
  // tweens would be stopped as well and the picker would stay half open.
  backKey();
  EXPECT_LT(other->x(), 100) << "the unrelated tween was stopped";
  // The position is kept and compared 2000 ms later, which tells a stopped tween from one that is
  // merely slow.
  const float stoppedAt = other->x();
  rt->advance(2000);
  EXPECT_FLOAT_EQ(other->x(), stoppedAt);
  EXPECT_FALSE(m->menu()->isOut()) << "the fold itself still runs";
  expectStackAsItWas();
}

}  // namespace
