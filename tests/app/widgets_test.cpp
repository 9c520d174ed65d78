// The interface widgets: sheet descriptors, sheet buttons and their touch rules, the back and
// more-apps buttons, styled text, the bounding-box tests and the input blocker's timed wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Assets/sheet_descriptor.h"
#include "Classes/BackButton.h"
#include "Classes/Button.h"
#include "Classes/MoreAppsButton.h"
#include "Classes/Text.h"
#include "Classes/Util/Collision.h"
#include "Classes/Util/Director.h"
#include "Classes/Util/Overlay.h"
#include "app/fixtures/widgets/widget_fixture.h"
#include "config.h"
#include "engine/display/shapes.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

using namespace Classes;
using engine::Record;
using widgetfixture::WidgetTest;

namespace {

// A scene with one touchable box that counts the touches and taps reaching it.
class BoxScene : public engine::Scene {
 public:
  // The counters only go up and are not reset between gestures, so a test that taps more than once
  // has to compare the values before and after.
  int touches = 0, taps = 0;
  Record params;
  // With its top-left anchor the box covers (100, 100) to (200, 200), which is why the timed-wait
  // tests aim at (150, 150), its centre.
  std::shared_ptr<engine::Rect> box;

 protected:
  void create(const Record& p) override {
    // Kept so that a test can compare the record a button handed to the scene change with the one
    // that arrived here.
    params = p;
    box = view()->insert(engine::Rect::create(100, 100));
    box->setAnchor(0, 0);
    box->setPosition(100, 100);
    // The comma expression counts first and then yields true as the listener's result; the tap
    // listener below works the same way.
    box->addTouchListener([this](const engine::TouchEvent&) { return ++touches, true; });
    box->addTapListener([this](const engine::TapEvent&) { return ++taps, true; });
  }
};

// Registers scene factories that remember what they built, so that a test can look up by name the
// scene it arrived at. The factories capture this object's address, so it must stay in place for
// as long as a scene can still be created. Holding a shared pointer keeps a scene's counters and
// params readable even after the scene is left.
struct BoxScenes {
  std::map<std::string, std::shared_ptr<BoxScene>> made;
  void registerIn(engine::SceneManager& sm, const std::vector<std::string>& names) {
    for (const auto& n : names)
      sm.registerScene(n, [this, n] {
        auto s = std::make_shared<BoxScene>();
        // Building a scene of the same name again replaces the earlier entry, so the map gives the
        // latest one.
        made[n] = s;
        return s;
      });
  }
};

// ---- sheet descriptors ----

using SheetDescriptors = WidgetTest;

TEST_F(SheetDescriptors, FrameNumbersPicturePathsAndSharing) {
  auto ui = Assets::requireSheet("Assets.Interface.ui");
  ASSERT_NE(ui, nullptr);
  // Frame numbers are positions in frame order; a name the sheet lacks gives nothing.
  const auto& frames = widgetfixture::uiFrames();
  // Frame numbers count from 1 while the vector counts from 0: the frame at i = 0 must answer 1.
  for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(ui->getFrameIndex(frames[i].name), static_cast<int>(i) + 1);
  EXPECT_EQ(ui->getFrameIndex("button-missing"), std::nullopt);
  EXPECT_EQ(ui->getSheet().at("frames").size(), frames.size());
  EXPECT_FALSE(ui->hasSequenceData());
  EXPECT_EQ(ui->getSequenceData(), nullptr);

  struct PathCase {
    const char* module;
    const char* picture;
  };
  // The module's dots become slashes and ".png" is added, while a hyphen as in "ui-hd" stays. The
  // three paths are derived from the name alone, without reading a descriptor here.
  for (const PathCase& c : {PathCase{"Assets.Interface.ui", "Assets/Interface/ui.png"},
                            PathCase{"Assets.Cars.Puzzles.MainMenu.mainmenu", "Assets/Cars/Puzzles/MainMenu/mainmenu.png"},
                            PathCase{"Assets.Interface.ui-hd", "Assets/Interface/ui-hd.png"}})
    EXPECT_EQ(Assets::picturePathOf(c.module), c.picture) << c.module;
  EXPECT_EQ(ui->picturePath(), "Assets/Interface/ui.png");

  // Read once: the same descriptor comes back, and every button draws from the one ui sheet.
  EXPECT_EQ(Assets::requireSheet("Assets.Interface.ui"), ui);
  // Two buttons with different frames are built so that the comparison below is about the sheet
  // object itself, not about equal pictures.
  auto a = Button::constructFromSheet({.off = "button-back", .on = "button-back"});
  auto b = Button::constructFromSheet({.off = "button-next", .on = "button-next"});
  ASSERT_TRUE(a->offImage() && b->offImage());
  EXPECT_EQ(a->offImage()->sheet(), b->offImage()->sheet());
  EXPECT_EQ(a->offImage()->sheet(), Assets::uiSheet());

  // A module that cannot be found gives a null pointer, so callers have to check the result before
  // using it.
  EXPECT_EQ(Assets::requireSheet("Assets.Interface.nothing"), nullptr);
}

// Writes its own small descriptor with two 4 × 4 frames side by side in an 8 × 4 sheet, because
// the ui sheet above has no sequence data to read.
TEST_F(SheetDescriptors, SequenceDataOfACarSheet) {
  std::filesystem::create_directories(dir / "Assets/Cars/Games");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before requireSheet reads it.
  std::ofstream(dir / "Assets/Cars/Games/car.json") << R"({
    "sheet": {"frames": [{"x": 0, "y": 0, "width": 4, "height": 4}, {"x": 4, "y": 0, "width": 4, "height": 4}],
              "sheetContentWidth": 8, "sheetContentHeight": 4},
    "frameIndex": {"a": 1, "b": 2},
    "sequenceData": [{"name": "normal", "frames": [1, 2, 2], "time": 300, "loopCount": 100000}]})";
  auto car = Assets::requireSheet("Assets.Cars.Games.car");
  ASSERT_NE(car, nullptr);
  ASSERT_NE(car->getSequenceData(), nullptr);
  // Sequences are reached by an index from 0, unlike the frame numbers inside them, which count
  // from 1.
  EXPECT_EQ(car->getSequenceData()->at(0).at("name"), "normal");
  EXPECT_EQ(car->getFrameIndex("b"), 2);
}

// ---- sheet buttons ----

using SheetButtons = WidgetTest;

// Only sc = 1 enlarges the button, by 1.35: a 42-unit frame becomes 42 × 1.35 = 56.7 and the 123 ×
// 35 one becomes 166.05 × 47.25. Both 0 and 2 leave the frame at its own size. Without ax and ay
// the position is the top left corner; with 0.5 the button is centred on it, so its left edge is
// 100 − 56.7 / 2 = 71.65.
TEST_F(SheetButtons, ScaleAndAnchor) {
  struct Case {
    const char* frame;
    double sc;
    std::optional<float> ax, ay;
    float w, h;
    float left, top;  // content bounds of a button placed at (100, 50)
  };
  const Case cases[] = {
      {"button-back", 0, {}, {}, 42, 42, 100, 50},
      {"button-back", 1, {}, {}, 56.7f, 56.7f, 100, 50},
      {"button-back", 2, {}, {}, 42, 42, 100, 50},
      {"button-more-apps", 1, {}, {}, 166.05f, 47.25f, 100, 50},
      {"button-back", 1, 0.5f, 0.5f, 56.7f, 56.7f, 100 - 28.35f, 50 - 28.35f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.frame) + " sc " + std::to_string(c.sc));
    auto button = Button::constructFromSheet({.off = c.frame, .on = c.frame, .sc = c.sc, .ax = c.ax, .ay = c.ay});
    button->setPosition(100, 50);
    EXPECT_NEAR(button->width(), c.w, 0.01);
    EXPECT_NEAR(button->height(), c.h, 0.01);
    const auto b = button->contentBounds();
    EXPECT_NEAR(b.xMin, c.left, 0.01);
    EXPECT_NEAR(b.yMin, c.top, 0.01);
    EXPECT_TRUE(button->offImage()->isVisible());
    EXPECT_FALSE(button->onImage()->isVisible());
  }
}

// Runs each gesture against a fresh button covering 100 to 156.7 on both axes, so 120 is on it and
// 300 is off it. The action runs only when the finger lifts over the button, wherever the touch
// began. The sound also plays for a cancelled touch, but not after sliding off, with ignoreSound
// or with onClickedOver.
TEST_F(SheetButtons, TouchRules) {
  enum class Gesture { Tap, Cancel, SlideOffAndLift, BeginElsewhereEndOnIt };
  struct Case {
    const char* name;
    Gesture gesture;
    bool ignoreSound, onClickedOver;
    bool onShownAfter;  // the pressed picture after the touch
    int sounds;         // "button" plays
    int actions;        // the caller's onRelease
  };
  const Case cases[] = {
      {"tap", Gesture::Tap, false, false, false, 1, 1},
      {"cancelled", Gesture::Cancel, false, false, false, 1, 0},
      {"silent", Gesture::Tap, true, false, false, 0, 1},
      {"slid off", Gesture::SlideOffAndLift, false, false, false, 0, 0},
      {"ends on it", Gesture::BeginElsewhereEndOnIt, false, false, false, 1, 1},
      {"clicked over", Gesture::Tap, false, true, true, 0, 1},
      {"clicked over, cancelled", Gesture::Cancel, false, true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own layer, removed at the end of the round, so that an earlier button
    // cannot take the next one's touches or run a handler that refers to a counter already gone.
    auto layer = stage().insert(engine::Group::create());
    auto button = Button::constructFromSheet(
        {.off = "button-back", .on = "button-back", .parent = layer, .sc = 1, .ignoreSound = c.ignoreSound,
         .onClickedOver = c.onClickedOver});
    button->setPosition(100, 100);
    int actions = 0;
    button->onRelease([&] { ++actions; });
    // Cleared right before the gesture, so that playCount covers this case alone.
    clearSounds();
    auto& in = input();
    switch (c.gesture) {
      case Gesture::Tap:
        in.touchBegin(0, 120, 120);
        // With onClickedOver the pictures trade roles: the off picture shows while the finger is
        // down and the on picture stays afterwards. Otherwise the on picture shows only during the
        // press.
        EXPECT_EQ(button->onImage()->isVisible(), !c.onClickedOver) << "pressed feedback";
        EXPECT_EQ(button->offImage()->isVisible(), c.onClickedOver);
        // The finger lifts one unit from where it landed, and this still has to count as a tap.
        in.touchEnd(0, 121, 120);
        break;
      case Gesture::Cancel:
        in.touchBegin(0, 120, 120);
        in.touchCancel(0);
        break;
      case Gesture::SlideOffAndLift:
        in.touchBegin(0, 120, 120);
        in.touchMove(0, 300, 120);
        in.touchEnd(0, 300, 120);
        break;
      case Gesture::BeginElsewhereEndOnIt:
        // The touch starts outside and slides in, so the button has to react to a lift it did not
        // see begin; the table expects both the sound and the action.
        in.touchBegin(0, 300, 120);
        in.touchMove(0, 120, 120);
        in.touchEnd(0, 120, 120);
        break;
    }
    rt->step();
    // Checked together with the line below, so that exactly one of the two pictures is left
    // showing.
    EXPECT_EQ(button->onImage()->isVisible(), c.onShownAfter);
    EXPECT_EQ(button->offImage()->isVisible(), !c.onShownAfter);
    EXPECT_EQ(playCount("button"), c.sounds);
    EXPECT_EQ(actions, c.actions);
    layer->removeSelf();
  }
}

// Follows one button through disable, enable and clean. The actions counter is not reset on the
// way: the tap while disabled brings it to 1, and it must still be 1 after the tap that follows
// clean.
TEST_F(SheetButtons, DisableChangesTheLookNotTheTouchesAndCleanDropsTheAction) {
  auto button = Button::constructFromSheet({.off = "button-music-on", .on = "button-music-on",
                                            .parent = rt->stagePtr(),
                                            .disabled = "button-music-off"});
  button->setPosition(100, 100);
  int actions = 0;
  button->onRelease([&] { ++actions; });
  ASSERT_NE(button->disabledImage(), nullptr);
  EXPECT_FALSE(button->disabledImage()->isVisible());

  button->disable();
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(button->offImage()->isVisible());
  EXPECT_TRUE(button->disabledImage()->isVisible());
  // No sc is given, so the button keeps its frame's own size from (100, 100), and (110, 110) lies
  // just inside its corner.
  input().tap(110, 110);
  EXPECT_EQ(actions, 1) << "a disabled button still hears its touches";

  button->enable();
  EXPECT_TRUE(button->isEnabled());
  EXPECT_TRUE(button->offImage()->isVisible());
  EXPECT_FALSE(button->disabledImage()->isVisible());

  clearSounds();
  button->clean();
  input().tap(110, 110);
  EXPECT_EQ(actions, 1) << "clean removes the caller's handler";
  EXPECT_EQ(playCount("button"), 1) << "the button's own feedback stays";

  // Without a disabled frame there is nothing to switch to.
  auto plain = Button::constructFromSheet({.off = "button-back", .on = "button-back"});
  // With no disabled picture the call changes nothing at all: even isEnabled stays true.
  plain->disable();
  EXPECT_TRUE(plain->isEnabled());
  EXPECT_TRUE(plain->offImage()->isVisible());
}

// ---- back and more-apps buttons ----

class PlacedButtons : public WidgetTest {
 protected:
  // The base set-up comes first because it provides the runtime that sm() asks for services. The
  // scenes must be registered before gotoScene names one, and a scene must be current before a
  // test calls view(), which dereferences it.
  void SetUp() override {
    WidgetTest::SetUp();
    G().Director = std::make_shared<Classes::Util::Director>();
    scenes.registerIn(sm(), {"Scenes.here", "Scenes.home", "Scenes.scene-more-apps"});
    sm().gotoScene("Scenes.here");
    rt->step();
  }
  engine::SceneManager& sm() { return rt->service<engine::SceneManager>(); }
  engine::GroupPtr view() { return sm().currentScene()->view(); }
  BoxScenes scenes;
};

// Checks the picture and place of the button for several records, then taps one and follows its
// record into the next scene.
TEST_F(PlacedButtons, BackButtonStandsBottomLeftAndTakesItsRecordAlong) {
  const float H = rt->content().visibleHeight();
  struct Case {
    Record params;
    const char* frame;
  };
  const Case cases[] = {
      {{{"name", "button-home"}}, "button-home"},
      {{{"name", "button-back"}, {"bobject_index", 3}}, "button-back"},
      // The spin wheel names no picture: the home button is drawn.
      {{{"bobject_index", 1}}, "button-home"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params.dump());
    auto button = BackButton::construct(view(), "Scenes.home", c.params);
    ASSERT_NE(button->offImage(), nullptr);
    // Pictures are compared by frame number in the shared ui sheet, so the expected name is looked
    // up there first.
    EXPECT_EQ(button->offImage()->frame(), *Assets::requireSheet("Assets.Interface.ui")->getFrameIndex(c.frame));
    EXPECT_EQ(button->parent(), view());
    const auto b = button->contentBounds();
    EXPECT_NEAR(b.xMin, 10, 0.01);
    EXPECT_NEAR(b.yMax, H - 5, 0.01);
    // The 42-unit frame is drawn at the 1.35 scale, as with sc = 1: 42 × 1.35 = 56.7.
    EXPECT_NEAR(b.width(), 56.7, 0.01);
    // Removed so that no button from the table is left lying under the tap further down.
    button->removeSelf();
  }

  const Record params = {{"name", "button-home"}, {"bobject_index", 12}};
  auto button = BackButton::construct(view(), "Scenes.home", params);
  clearSounds();
  // The button covers x from 10 to 66.7 and y from H − 61.7 to H − 5, so this point is well inside
  // it.
  input().tap(20, H - 20);
  // Gives the scene change time to finish before the current scene's name is read.
  rt->advance(600);
  EXPECT_EQ(sm().currentSceneName(), "Scenes.home");
  // The whole record must arrive unchanged, including bobject_index, and not just the picture's
  // name.
  EXPECT_EQ(scenes.made["Scenes.home"]->params, params);
  EXPECT_EQ(playCount("button"), 1);
}

// The button is 35 × 1.35 = 47.25 high and ends 10 above the bottom, so it covers H − 57.25 to H −
// 10 and the tap at H − 20 lands on it.
TEST_F(PlacedButtons, MoreAppsButtonIsCentredAtTheBottom) {
  const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
  auto button = MoreAppsButton::construct(view(), "Scenes.scene-more-apps");
  const auto b = button->contentBounds();
  EXPECT_NEAR(b.xMin + b.width() / 2, W / 2, 0.01);
  EXPECT_NEAR(b.yMax, H - 10, 0.01);
  EXPECT_NEAR(b.width(), 123 * 1.35, 0.01);
  input().tap(W / 2, H - 20);
  rt->advance(600);
  EXPECT_EQ(sm().currentSceneName(), "Scenes.scene-more-apps");
  // With nothing to pass on, the scene receives an empty object rather than a null record.
  EXPECT_EQ(scenes.made["Scenes.scene-more-apps"]->params, Record::object());
}

// ---- styled text ----

using StyledText = WidgetTest;

// No colour is asked for, so each of the 20 texts is checked for belonging to the palette instead
// of for one fixed colour.
TEST_F(StyledText, DefaultsDrawInAPaletteColourWithAFaintShadow) {
  for (int i = 0; i < 20; ++i) {
    auto t = Text::renderWithStyle("Hello", 30);
    const auto& palette = G().colors;
    EXPECT_NE(std::find(palette.begin(), palette.end(), t->color()), palette.end()) << t->color();
    float r, g, b;
    // hexColor reports through its return value whether the string was readable, and the three
    // channels are used only after that check.
    ASSERT_TRUE(hexColor(t->color(), r, g, b));
    EXPECT_EQ(t->text()->fillColor(), (engine::Color{r, g, b, 1}));
    EXPECT_EQ(t->text()->font(), "Roboto-Bold.ttf");
    EXPECT_EQ(t->text()->anchorX(), 0);
    EXPECT_EQ(t->text()->anchorY(), 0);
    ASSERT_NE(t->shadow(), nullptr);
    EXPECT_EQ(t->shadow()->fillColor(), (engine::Color{0, 0, 0, 1}));
    EXPECT_FLOAT_EQ(t->shadow()->alpha(), 0.2f);
    // The offset is measured between the two texts, so the check holds wherever the pair is placed
    // in its group.
    EXPECT_EQ(t->shadow()->x() - t->text()->x(), 1);
    EXPECT_EQ(t->shadow()->y() - t->text()->y(), 1);
    EXPECT_EQ(t->indexOf(t->shadow().get()), 0) << "the shadow lies below the text";
  }
}

TEST_F(StyledText, SetTextAndColour) {
  auto plain = Text::renderWithStyle("one", 20, {.shadow = false, .color = "fe0030"});
  EXPECT_EQ(plain->shadow(), nullptr);
  // Without a shadow the group holds the text alone; no hidden shadow object is left among its
  // children.
  EXPECT_EQ(plain->numChildren(), 1u);
  plain->setText("two");
  EXPECT_EQ(plain->text()->text(), "two");
  // Each pair of hex digits is divided by 255: fe gives 254 / 255, about 0.996, and 30 gives 48 /
  // 255, about 0.188.
  EXPECT_EQ(plain->text()->fillColor(), (engine::Color{0xfe / 255.f, 0, 0x30 / 255.f, 1}));

  auto shadowed = Text::renderWithStyle("one", 20, {.ax = 0.5f, .ay = 1.0f, .shadowX = 2, .shadowY = 3, .color = "ffffff"});
  // The word has to change in both texts, or the shadow would go on showing the old one behind the
  // new.
  shadowed->setText("three");
  EXPECT_EQ(shadowed->text()->text(), "three");
  EXPECT_EQ(shadowed->shadow()->text(), "three");
  EXPECT_EQ(shadowed->shadow()->anchorX(), 0.5f);
  EXPECT_EQ(shadowed->shadow()->anchorY(), 1.0f);
  EXPECT_EQ(shadowed->shadow()->x(), 2);
  EXPECT_EQ(shadowed->shadow()->y(), 3);
  shadowed->setTextColor("00d000");
  EXPECT_EQ(shadowed->text()->fillColor(), (engine::Color{0, 0xd0 / 255.f, 0, 1}));
  EXPECT_EQ(shadowed->shadow()->fillColor(), (engine::Color{0, 0, 0, 1})) << "the shadow keeps its black";
}

// Halfway from red to blue both channels should be near 0.5; the tolerance of 0.05 allows for time
// moving in frames. After 500 + 600 = 1100 ms the 1000 ms tween is over, so the end colour is
// compared exactly.
TEST_F(StyledText, TheColourTweenColoursTheTextNotItsShadow) {
  auto t = stage().insert(Text::renderWithStyle("Go", 30, {.color = "ff0000"}));
  config::fromtocolor(t, {1, 0, 0}, {0, 0, 1}, 1000);
  rt->advance(500);
  const engine::Color half = t->text()->fillColor();
  EXPECT_NEAR(half.r, 0.5, 0.05);
  EXPECT_NEAR(half.b, 0.5, 0.05);
  rt->advance(600);
  EXPECT_EQ(t->text()->fillColor(), (engine::Color{0, 0, 1, 1}));
  EXPECT_EQ(t->shadow()->fillColor(), (engine::Color{0, 0, 0, 1})) << "the shadow keeps its black";
}

TEST_F(StyledText, GradientHighlightShowsOnlyWhereTheTextIs) {
  // A white overlay picture: wherever it showed outside the letters the screen would light up.
  {
    // Four bytes a pixel, all 255: opaque white over 320 × 320.
    std::vector<uint8_t> white(320 * 320 * 4, 255);
    // The picture has to be on disk before the text with the gradient is built below.
    ASSERT_TRUE(engine::writePng((dir / Text::kGradientPicture).string(), white.data(), 320, 320));
  }
  // The letters are grey 0x40, that is 64. The highlight is added at half strength, so a pixel
  // under it rises well above the 0x50 (80) used as the limit below, while the plain letter colour
  // stays under it.
  auto t = stage().insert(Text::renderWithStyle("HI", 60, {.shadow = false, .gradient = true, .color = "404040"}));
  t->setPosition(240, 200);
  ASSERT_NE(t->highlight(), nullptr);
  EXPECT_EQ(t->highlight()->blendMode(), engine::BlendMode::Add);
  EXPECT_FLOAT_EQ(t->highlight()->alpha(), 0.5f);
  // The text's bottom centre sits at the group's origin.
  const auto b = t->text()->contentBounds();
  EXPECT_NEAR(b.xMin + b.width() / 2, 240, 0.5);
  EXPECT_NEAR(b.yMax, 200, 0.5);

  shot("gradient");
  redraw();
  // Two counts are needed: brighter proves that the highlight is drawn at all, and lit proves that
  // it stays within the letters. Either one alone would pass with the highlight missing or
  // spilling out.
  int lit = 0, brighter = 0;
  for (int y = 40; y < 320; ++y)
    for (int x = 80; x < 400; ++x) {
      const auto p = pixel(x, y);
      // The limit of 8 leaves out pixels that are nearly black, so lit counts letters and
      // highlight but not the dark background.
      if (p.r > 8) ++lit;
      if (p.r > 0x50) ++brighter;  // above the text's own grey: the highlight added to it
    }
  // The letters cover well under half of their box; a highlight drawn over the whole box (or the
  // whole overlay picture) would light far more.
  const float textArea = b.width() * b.height();
  EXPECT_GT(brighter, 0) << "the highlight adds light on the letters";
  EXPECT_LT(lit, textArea * 0.6f) << "the highlight shows only where the letters are";
}

// ---- collision tests ----

using Collisions = WidgetTest;

TEST_F(Collisions, BoundingBoxesInScreenCoordinates) {
  // b lives in a moved, scaled group: the tests compare where the boxes are on the screen.
  auto holder = stage().insert(engine::Group::create());
  // The offset and scale make local and screen coordinates differ, so comparing the boxes in their
  // parents' coordinates would give wrong answers.
  holder->setPosition(100, 0);
  holder->setScale(2, 2);
  auto box = [](float w, float h) {
    auto r = engine::Rect::create(w, h);
    r->setAnchor(0, 0);
    return r;
  };
  struct Case {
    const char* name;
    float ax, ay, aw, ah;  // a on the stage
    float bx, by, bw, bh;  // b in the holder: screen box (100 + 2 bx, 2 by, 2 bw, 2 bh)
    bool collided;
  };
  // Touching counts as colliding. In the first case a ends at x = 100 and b starts at 100 + 2 × 0
  // = 100, so they collide; with a one unit narrower they do not. In the corner case b's top is 2
  // × 25 = 50, exactly a's bottom. In the last case b covers −20 to 0 on x, far left of a at 200.
  const Case cases[] = {
      {"share one edge", 0, 0, 100, 50, 0, 0, 10, 10, true},
      {"one unit apart", 0, 0, 99, 50, 0, 0, 10, 10, false},
      {"touch at a corner", 0, 0, 100, 50, 0, 25, 10, 10, true},
      {"b inside a", 0, 0, 300, 300, 10, 10, 5, 5, true},
      {"a inside b", 130, 30, 4, 4, 0, 0, 50, 50, true},
      {"overlap across x only", 90, 100, 40, 40, 0, 0, 10, 10, false},
      {"b to the left of a", 200, 0, 50, 50, -60, 0, 10, 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto a = stage().insert(box(c.aw, c.ah));
    a->setPosition(c.ax, c.ay);
    auto b = holder->insert(box(c.bw, c.bh));
    b->setPosition(c.bx, c.by);
    EXPECT_EQ(Util::Collision::hasCollided(a, b), c.collided);
    // The answer must not depend on which object is passed first.
    EXPECT_EQ(Util::Collision::hasCollided(b, a), c.collided);
    a->removeSelf();
    b->removeSelf();
  }
  // A 2 × 2 box placed at (−1, −1) has its centre at the screen's origin, so the distance below is
  // simply the length of b's centre: √(3² + 4²) = 5.
  auto a = stage().insert(box(2, 2));
  a->setPosition(-1, -1);
  EXPECT_FALSE(Util::Collision::hasCollided(a, nullptr));
  EXPECT_FALSE(Util::Collision::hasCollided(nullptr, a));

  auto b = holder->insert(box(1, 1));
  b->setPosition(-49, 1.5f);  // its screen box is 2 × 2 at (2, 3): centred at (3, 4)
  ASSERT_TRUE(Util::Collision::distanceToCenter(a, b));
  EXPECT_NEAR(*Util::Collision::distanceToCenter(a, b), 5, 1e-4);
  // A missing object gives no distance at all, so it cannot be mistaken for a distance of zero.
  EXPECT_EQ(Util::Collision::distanceToCenter(a, nullptr), std::nullopt);
}

// ---- input blocker and timed waits ----

class TimedWaits : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    scenes.registerIn(sm(), {"Scenes.one", "Scenes.two"});
    sm().gotoScene("Scenes.one");
    rt->step();
  }
  engine::SceneManager& sm() { return rt->service<engine::SceneManager>(); }
  // The unchecked cast holds because this fixture registers only BoxScene factories; another scene
  // type would need a different way in. The result follows the current scene, so after a change of
  // scene the counters are those of the new one.
  BoxScene& current() { return *std::static_pointer_cast<BoxScene>(sm().currentScene()); }
  // Taps the current scene's box; true when the box heard it.
  bool tapReachesScene() {
    // The count is compared with its earlier value because a scene is tapped several times within
    // one test.
    const int before = current().taps;
    input().tap(150, 150);
    return current().taps > before;
  }
  BoxScenes scenes;
};

// Runs a 1000 ms wait with and without its blocker. Both forms must call back once and tidy up;
// they differ only in whether the scene hears touches meanwhile.
TEST_F(TimedWaits, BlockerSwallowsTouchesForItsTimeThenCallsAndGoes) {
  struct Case {
    bool invisible;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.invisible ? "invisible" : "with blocker");
    int called = 0;
    const double start = rt->now();
    auto wait = Util::Overlay::overlayAndWait(1000, [&] { ++called; }, c.invisible);
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->parent(), sm().stageLayer()) << "above every scene";
    // The invisible form has no blocker group, so gr() is null and must not be used there.
    EXPECT_EQ(wait->gr() == nullptr, c.invisible);
    // A running wait is listed under its id, and the list must be empty again once it is over.
    EXPECT_EQ(Util::Overlay::global_overlays().count(wait->id()), 1u);

    rt->advance(500);
    EXPECT_EQ(tapReachesScene(), c.invisible);
    // Raw touches are counted apart from taps, since a blocker that stopped only taps would still
    // let the scene react to a finger going down.
    const int touchesBefore = current().touches;
    input().touchBegin(0, 150, 150);
    input().touchEnd(0, 150, 150);
    EXPECT_EQ(current().touches > touchesBefore, c.invisible);

    // The step is worked out from the start time, so any time used by the taps above is allowed
    // for. If they took none, it is 980 − 500 = 480 ms, ending 20 ms before the wait is due.
    rt->advance(start + 980 - rt->now());
    EXPECT_EQ(called, 0);
    EXPECT_EQ(tapReachesScene(), c.invisible);
    // Goes from 980 to about 1020 ms, just past the end, so the callback must come inside this
    // short window.
    rt->advance(40);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(wait->cleaned());
    EXPECT_TRUE(wait->isRemoved());
    EXPECT_EQ(sm().stageLayer()->numChildren(), 0u);
    EXPECT_TRUE(Util::Overlay::global_overlays().empty());
    EXPECT_TRUE(tapReachesScene());
    // Two more seconds show that the wait does not repeat.
    rt->advance(2000);
    EXPECT_EQ(called, 1);
  }
}

// The first wait's callback starts the second, and the scene must not be uncovered between them.
// The waits last 600 ms together, so the loop's 30 frames have to pass the hand-over at 300 ms yet
// stop before 600 ms; changing either number can defeat the check.
TEST_F(TimedWaits, AStepThatStartsTheNextWaitKeepsTheSceneCovered) {
  std::vector<bool> blockedRightAfter;
  Util::Overlay::overlayAndWait(300, [&] {
    // The second wait is given an empty callback: it only has to cover the scene for its time.
    Util::Overlay::overlayAndWait(300, {});
  });
  // At every frame across the hand-over the scene stays covered.
  for (int i = 0; i < 30; ++i) {
    rt->step();
    // Tapping after every single frame catches even a gap of one frame.
    blockedRightAfter.push_back(!tapReachesScene());
  }
  EXPECT_TRUE(std::all_of(blockedRightAfter.begin(), blockedRightAfter.end(), [](bool b) { return b; }));
  rt->advance(200);
  EXPECT_TRUE(tapReachesScene());
}

// The callback clears all waits while its own is still finishing, so that wait has to survive
// being cleaned from inside its own call.
TEST_F(TimedWaits, AStepThatCleansEveryWaitDoesNotBreakItsOwn) {
  int other = 0, own = 0;
  // Due at 2000 ms, within the 3000 ms advanced below, so it would surely have called if cleaning
  // had not stopped it.
  Util::Overlay::overlayAndWait(2000, [&] { ++other; });
  auto wait = Util::Overlay::overlayAndWait(500, [&] {
    ++own;
    Util::Overlay::clean();
  });
  rt->advance(3000);
  EXPECT_EQ(own, 1);
  EXPECT_EQ(other, 0) << "cleaned waits never call";
  EXPECT_TRUE(wait->cleaned());
  EXPECT_TRUE(Util::Overlay::global_overlays().empty());
  EXPECT_EQ(sm().stageLayer()->numChildren(), 0u);
  EXPECT_TRUE(tapReachesScene());
}

// The 1500 ms wait outlasts the 400 ms slide. At 600 ms the new scene is current and still covered
// with 900 ms to go; at 1600 ms the wait is over and the scene can be tapped.
TEST_F(TimedWaits, SurvivesASceneChange) {
  int called = 0;
  Util::Overlay::overlayAndWait(1500, [&] { ++called; });
  sm().gotoScene("Scenes.two", Record::object(), "slideLeft", 400);
  rt->advance(600);
  ASSERT_EQ(sm().currentSceneName(), "Scenes.two");
  EXPECT_FALSE(tapReachesScene()) << "the blocker covers the new scene too";
  rt->advance(1000);
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(tapReachesScene());
}

}  // namespace
