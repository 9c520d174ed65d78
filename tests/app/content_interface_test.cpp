// The app shell's own content in the built resource tree (TG_RESOURCE_DIR): every interface
// picture the shell and the home screen draw, at the size its screen binds, with its "-hd" (and,
// where drawn large, "-ipadhd") copies; the theme configuration "Assets/Cars/config.json" with
// every field its readers index; and the privacy page "Privacy.txt".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Assets/Cars/config.h"
#include "engine/native/html_text.h"
#include "globals.h"
#include "app/fixtures/theme_lists.h"
#include "support/content_files.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;
using apptest::kPuzzles;
using apptest::kSpinPuzzles;
using nlohmann::json;

// An unset TG_RESOURCE_DIR gives an empty path, which the fixtures and the privacy test turn into
// a failure before they open a file. The variable is read again at each call, so no path is kept
// between tests.
fs::path resourceDir() {
  const char* dir = std::getenv("TG_RESOURCE_DIR");
  return dir ? fs::path(dir) : fs::path();
}

// The checkout this test was compiled from (CMake hands the compiler absolute source paths).
fs::path sourceDir() { return fs::path(__FILE__).parent_path().parent_path().parent_path(); }

// The privacy test takes an empty result as a missing page, and readJson() reports it as a parse
// error, since empty text is not valid JSON.
std::string slurp(const fs::path& file) { return testsupport::readFile(file); }

// A parse error becomes a recorded failure that names the file, and the caller gets a null value
// instead of an exception. ADD_FAILURE does not leave the function, so a caller that needs an
// object must check for one itself, as ThemeContent::SetUp() does with is_object().
json readJson(const fs::path& p) {
  try {
    return json::parse(slurp(p));
  } catch (const json::exception& e) {
    ADD_FAILURE() << p << ": " << e.what();
    return json();
  }
}

using testsupport::Pixels;
// The tests below take a width above 0 as the sign that a picture was decoded, and check it before
// they read pixels or trust a loop over them.
Pixels decode(const fs::path& p) { return testsupport::decodePicture(p); }

using Bound = testsupport::BoundPicture;

// Every picture the shell and the home screen draw, at the size its screen gives it.
const Bound kPictures[] = {
    // backdrop (1024 x 576), transition spinner, close and check marks of the language list and privacy page
    {"Assets/Interface/bg.png", 1024, 576, 2},
    {"Assets/Interface/loading.png", 64, 64, 2},
    {"Assets/Interface/close.png", 40, 39, 2},
    {"Assets/Interface/checkmark.png", 22, 17, 2},
    // the shadow game's round vehicle tray, drawn at 280 x 280
    {"Assets/Interface/shadow-panel.png", 280, 280, 2},
    // home cards: drawn 109.2 x 183.75 inside the 120 x 191 frames, then scaled by 1.25
    {"Assets/Cars/Interface/home-1.png", 109, 184, 4},
    {"Assets/Cars/Interface/home-2.png", 109, 184, 4},
    {"Assets/Cars/Interface/home-3.png", 109, 184, 4},
    {"Assets/Cars/Interface/home-4.png", 109, 184, 4},
    {"Assets/Cars/Games/sorting.png", 109, 184, 4},
    {"Assets/Cars/Games/sound.png", 109, 184, 4},
    {"Assets/Cars/Games/tf.png", 109, 184, 4},
    {"Assets/Cars/Games/word.png", 109, 184, 4},
    {"Assets/Cars/Games/Card1.png", 109, 184, 4},
    {"Assets/Cars/Games/Card2.png", 109, 184, 4},
    {"Assets/Cars/Games/Card3.png", 109, 184, 4},
    {"Assets/Cars/Games/Card4.png", 109, 184, 4},
    // parents area: four pages (scaled up to nearly the screen's width), tabs, bar, logo, back button
    {"common/Images/parents/kids.png", 528, 239, 4},
    {"common/Images/parents/review.png", 458, 179, 4},
    {"common/Images/parents/store.png", 538, 199, 4},
    {"common/Images/parents/connect.png", 488, 175, 4},
    {"common/Images/parents/info.png", 33, 33, 2},
    {"common/Images/parents/info-on.png", 33, 33, 2},
    {"common/Images/parents/heart.png", 33, 33, 2},
    {"common/Images/parents/heart-on.png", 33, 33, 2},
    {"common/Images/parents/plus.png", 33, 33, 2},
    {"common/Images/parents/plus-on.png", 33, 33, 2},
    {"common/Images/parents/more.png", 33, 33, 2},
    {"common/Images/parents/more-on.png", 33, 33, 2},
    {"common/Images/parents/slidebg.png", 219, 45, 2},
    {"common/Images/parents/logo.png", 123, 51, 4},  // 123 x 51 in the more-apps scene, 184.5 x 76.5 here
    {"common/Images/parents/btnback.png", 45, 45, 2},
    // slide view of the more-apps scene: dots 12 x 12, arrows 24.75 x 24.75
    {"common/Images/parents/pg-active.png", 12, 12, 2},
    {"common/Images/parents/pg-inactive.png", 12, 12, 2},
    {"common/Images/parents/prev.png", 25, 25, 2},
    {"common/Images/parents/next.png", 25, 25, 2},
    // celebration balloons (drawn 100 x 100 before a scale of up to 1.5)
    {"Assets/Cars/baloons/v1.png", 100, 100, 4},
    {"Assets/Cars/baloons/v2.png", 100, 100, 4},
    {"Assets/Cars/baloons/v3.png", 100, 100, 4},
    {"Assets/Cars/baloons/v4.png", 100, 100, 4},
    {"Assets/Cars/baloons/v5.png", 100, 100, 4},
    {"Assets/Cars/baloons/v6.png", 100, 100, 4},
    {"Assets/Cars/baloons/v7.png", 100, 100, 4},
    {"Assets/Cars/baloons/v8.png", 100, 100, 4},
    {"Assets/Cars/baloons/v9.png", 100, 100, 4},
    {"Assets/Cars/baloons/v10.png", 100, 100, 4},
    // star bursts, the styled text's shine, the effects module
    {"common/Images/star.png", 8, 8, 4},
    {"Assets/Images/star.png", 8, 8, 4},
    {"Assets/Images/fx/gradient_overlay.png", 320, 320, 2},
    {"Assets/Images/foam.png", 32, 32, 2},
    {"common/Images/fx/rays.png", 384, 384, 2},
    {"common/Images/fx/smiley.png", 169, 168, 2},
    // house-ad banners: shown at 614.4 x 300 (more apps), 460.8 x 225 (house-ad pages), 204.8 x 100
    {"common/Images/scene-info/appdata/farm.jpg", 1024, 500, 1},
    {"common/Images/scene-info/appdata/space.jpg", 1024, 500, 1},
    {"common/Images/scene-info/appdata/boats.jpg", 1024, 500, 1},
    {"common/Images/scene-info/appdata/trains.jpg", 1024, 500, 1},
    {"common/Images/scene-info/appdata/builders.jpg", 1024, 500, 1},
    {"common/Images/scene-info/appdata/sky.jpg", 1024, 500, 1},
    {"common/Images/scene-info/appdata/rescue.jpg", 1024, 500, 1},
    {"common/Images/scene-info/appdata/safari.jpg", 1024, 500, 1},
    {"common/Images/scene-info/appdata/music.jpg", 1024, 500, 1},
    {"common/Images/scene-info/appdata/colours.jpg", 1024, 500, 1},
    // the earlier language scene, the earlier info scene and the parental gate
    {"common/Images/close.png", 42, 42, 2},
    {"common/Images/check.png", 19, 18, 2},
    {"common/Images/scene-info/btn-moreapps.png", 20, 18, 2},
    {"common/Images/scene-info/btn-rate.png", 21, 20, 2},
    {"common/Images/scene-info/btn-info.png", 5, 18, 2},
    {"common/Images/scene-info/btn-connect.png", 22, 20, 2},
    {"common/Images/scene-info/button-bg.png", 25, 25, 2},
    {"common/Images/scene-info/review.png", 251, 190, 2},   // drawn 251.25 x 189.75
    {"common/Images/scene-info/about.png", 322, 225, 2},    // drawn 321.75 x 225
    {"common/Images/scene-info/connect.png", 251, 145, 2},  // drawn 250.5 x 144.75
    {"common/Images/scene-info/logo.png", 121, 53, 2},
    {"common/Images/scene-info/main-bg.png", 1024, 576, 2},
    {"common/Images/scene-info/arrow-next.png", 15, 23, 2},
    {"common/Images/scene-info/arrow-prev.png", 15, 23, 2},
    {"common/Images/scene-info/button-home.png", 41, 36, 2},
    {"common/Images/parent-gate/parent_lock.png", 538, 366, 2},
    {"common/Images/parent-gate/pl_close.png", 42, 42, 2},
    {"common/Images/parent-gate/answer-button.png", 92, 60, 2},
    {"common/Images/parent-gate/button_error.png", 44, 44, 2},
};

// Holds no data; it only keeps the picture tests from running without a resource tree. A fatal
// failure in SetUp() makes GoogleTest skip the test body, so a missing build shows as one clear
// message and not as a fault for each picture.
class InterfacePictures : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(resourceDir().empty()) << "TG_RESOURCE_DIR is not set";
    ASSERT_TRUE(fs::is_directory(resourceDir())) << resourceDir() << " is missing: build `content`";
  }
};

TEST_F(InterfacePictures, EveryCopyDecodesAtItsBoundSize) {
  for (const auto& b : kPictures) {
    // An empty list of faults means the picture passed. EXPECT lets the loop go on after a bad
    // picture, so one run reports the whole table, with the faults of each failing entry printed
    // together.
    const auto faults = testsupport::boundPictureFaults(resourceDir(), b);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  }
}

// Relative luminance of a straight RGBA pixel, 0 to 1.
double luminance(const uint8_t* p) { return (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0; }

// Two limits work together: no pixel at or below half luminance, and less than 0.45 between the
// darkest and the brightest. A grey of 140 has luminance 140 / 255 = 0.549 and passes the first,
// but beside pure white the spread is 0.451 and the second fails; a grey of 141 beside white gives
// 0.447 and passes.
TEST_F(InterfacePictures, BackdropsStayQuietBehindPlay) {
  // Vehicles, cards and silhouettes are drawn over these: no dark or glaring part may compete.
  for (const char* rel : {"Assets/Interface/bg.png", "Assets/Interface/bg-hd.png"}) {
    const Pixels px = decode(resourceDir() / rel);
    ASSERT_GT(px.w, 0) << rel;
    // Both start at the opposite end of the 0 to 1 range, so the first pixel replaces them
    // whatever its value.
    double lo = 1, hi = 0;
    for (int y = 0; y < px.h; ++y)
      for (int x = 0; x < px.w; ++x) {
        // luminance() ignores alpha, so its result describes what is seen only where the pixel is
        // opaque. ASSERT ends the test at the first clear pixel, which avoids a failure message
        // for each of many thousands.
        ASSERT_EQ(px.at(x, y)[3], 255) << rel << " must be opaque at " << x << "," << y;
        const double l = luminance(px.at(x, y));
        lo = std::min(lo, l);
        hi = std::max(hi, l);
      }
    EXPECT_GT(lo, 0.5) << rel << " has a dark part";
    EXPECT_LT(hi - lo, 0.45) << rel << " is too contrasty for a backdrop";
  }
}

TEST_F(InterfacePictures, AdditiveParticlesAreLight) {
  // Stars and rays are drawn with additive blending and a random tint: a dark pixel would add
  // nothing, so an outline there is lost and the particle looks smaller than it is.
  for (const char* rel : {"common/Images/star-hd.png", "Assets/Images/star-hd.png", "Assets/jigsaw/Common/star-hd.png",
                          "common/Images/fx/rays.png",
                          "Assets/Images/foam.png", "Assets/Images/fx/gradient_overlay.png"}) {
    const Pixels px = decode(resourceDir() / rel);
    ASSERT_GT(px.w, 0) << rel;
    // Counts the pixels that take part in the luminance check. Without it a fully transparent
    // picture would pass, because the loop would skip all of its pixels.
    int visible = 0;
    for (int y = 0; y < px.h; ++y)
      for (int x = 0; x < px.w; ++x) {
        const uint8_t* p = px.at(x, y);
        // Pixels with an alpha below 16 of 255 can hardly be seen, so their stored colour does not
        // matter and may be dark, as it often is in the clear part of a picture.
        if (p[3] < 16) continue;
        ++visible;
        // The limit lies between the greys 178 (0.698, fails) and 179 (0.702, passes). Green
        // weighs most, so pure yellow passes at 0.93 while pure red fails at 0.21.
        ASSERT_GT(luminance(p), 0.7) << rel << " has a dark pixel at " << x << "," << y;
      }
    // More than a twentieth of the area must be visible, with the division rounded down. For the
    // 32 x 32 foam picture that is 1024 / 20 = 51, so at least 52 pixels.
    EXPECT_GT(visible, px.w * px.h / 20) << rel << " is nearly empty";
  }
}

// --- the theme configuration ---

const std::vector<std::string> kTitleKeys = {
    "English", "English(UK)", "Afrikaans", "Arabic", "Bengali", "Chinese", "Danish", "Dutch", "Filipino", "Finnish",
    "French", "German", "Greek", "Hindi", "Indonesian", "Italian", "Japanese", "Korean", "Macedonian", "Malay",
    "Norwegian", "Polish", "Portuguese", "Russian", "Serbian", "Spanish", "Swedish", "Thai", "Turkish", "Ukrainian",
    "Vietnamese"};

// Loads the configuration afresh for each test: cfg is the whole document and theme a separate
// copy of its "themeConf" part. Both are deliberately not const, because indexing a missing key
// then yields null, which the checks report as a mismatch; on a const json object the same lookup
// is undefined.
class ThemeContent : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(resourceDir().empty()) << "TG_RESOURCE_DIR is not set";
    cfg = readJson(resourceDir() / "Assets/Cars/config.json");
    // Must come before the lookup by key on the next line, which would throw if the file held an
    // array or a plain value.
    ASSERT_TRUE(cfg.is_object()) << "Assets/Cars/config.json is missing or not an object";
    ASSERT_TRUE(cfg["themeConf"].is_object());
    theme = cfg["themeConf"];
  }
  json cfg, theme;
};

// An entry that is not a text becomes a marker and is not dropped or thrown on, so the result
// keeps the list's length and positions and a comparison shows which entry is wrong. A null list
// gives an empty vector.
std::vector<std::string> strings(const json& list) {
  std::vector<std::string> out;
  for (const auto& v : list) out.push_back(v.is_string() ? v.get<std::string>() : "<not a text>");
  return out;
}

// The vectors are compared position by position, so a moved entry fails just as a missing or an
// added one does. The set built afterwards serves only the lookup of base names.
TEST_F(ThemeContent, VehicleListsInTheirOrder) {
  EXPECT_EQ(strings(theme["puzzles"]), kPuzzles);
  EXPECT_EQ(strings(theme["spin_puzzles"]), kSpinPuzzles);
  const std::set<std::string> base(kPuzzles.begin(), kPuzzles.end());
  for (const auto& id : strings(theme["spin_puzzles"])) {
    // Keeps size() - 3 from wrapping around, which would make substr() throw, and leaves at least
    // one character for the base name. An id "taxi_v2" has 7 characters: the last three are the
    // suffix and the first four, "taxi", are looked up.
    ASSERT_GT(id.size(), 3u);
    EXPECT_EQ(id.substr(id.size() - 3), "_v2") << id;
    EXPECT_TRUE(base.count(id.substr(0, id.size() - 3))) << id << " is no spin of a base puzzle";
  }
}

TEST_F(ThemeContent, JigsawEntries) {
  // One expected entry of the list. A negative topx stands for an entry without a top layer, in
  // which case topy is not read.
  struct Entry {
    const char* name;
    int x, y, topx, topy;  // topx < 0: no top layer
  };
  const Entry expected[] = {
      {"taxi", 290, 158, -1, 0},         {"forklift", 43, 214, -1, 0},     {"airplane", 61, 14, -1, 0},
      {"cementmixer", 139, 115, 594, 190}, {"roller-skates", 496, 336, -1, 0}, {"conveyor-belt", 87, 262, -1, 0},
      {"submarine", 178, 24, 314, 251},  {"sledge", 266, 135, -1, 0},      {"hot-air-balloon", 360, 11, -1, 0},
      {"doubledecker", 327, 280, -1, 0}, {"scooter", 397, 259, -1, 0},     {"schoolbus", 9, 318, -1, 0},
      {"train", 137, 14, -1, 0},         {"lifeboat", 534, 410, -1, 0},    {"fire-engine", 4, 240, -1, 0},
      {"police", 462, 263, -1, 0}};
  const json& list = theme["jigsaw"];
  ASSERT_TRUE(list.is_array());
  // Has to stop the test on a mismatch, since the loop runs to list.size() and uses the same index
  // for expected.
  ASSERT_EQ(list.size(), std::size(expected));
  for (size_t i = 0; i < list.size(); ++i) {
    const json& e = list[i];
    const Entry& want = expected[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(e.value("name", ""), want.name);
    // The types are checked before the values because value("x", 0) converts to int: 290.5 would
    // be cut to 290 and pass, and a text would throw.
    ASSERT_TRUE(e.value("x", json()).is_number_integer() && e.value("y", json()).is_number_integer())
        << "x and y are numbers";
    EXPECT_EQ(e.value("x", 0), want.x);
    EXPECT_EQ(e.value("y", 0), want.y);
    if (want.topx < 0) {
      // Neither key may be there; an entry with only one of the two fails as well.
      EXPECT_FALSE(e.contains("topx") || e.contains("topy"));
    } else {
      // The null default makes a missing key an ordinary mismatch with the expected number.
      EXPECT_EQ(e.value("topx", json()), want.topx);
      EXPECT_EQ(e.value("topy", json()), want.topy);
    }
  }
}

// Checks the rules that hold for any slide first, then compares the first three slides in full. A
// fourth or later slide may be added freely as long as it follows the general rules.
TEST_F(ThemeContent, ShadowSlides) {
  const json& slides = theme["shadow_slides"];
  ASSERT_TRUE(slides.is_object());
  ASSERT_GE(slides.size(), 3u);
  // Keys run "slide1", "slide2", ... without a gap: the shadow menu makes one page per key.
  for (size_t i = 1; i <= slides.size(); ++i) EXPECT_TRUE(slides.contains("slide" + std::to_string(i))) << i;

  const std::set<std::string> base(kPuzzles.begin(), kPuzzles.end());
  // Accepts "0" and "71" but not "071", "-5", "7.0" or an empty text. The whole text has to match,
  // so std::stoi() further down never meets a text without digits or with something left over
  // after them.
  const std::regex whole("0|[1-9][0-9]*");
  for (const auto& [key, slide] : slides.items()) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(slide.is_object() && slide.contains("Background"));
    EXPECT_EQ(slide.value("Background", json()),
              json({{"name", "Background.jpg"}, {"x", 0}, {"y", 0}, {"layer", 0}}));
    // The count includes the "Background" entry, so 3 means the backdrop and two vehicles.
    ASSERT_GE(slide.size(), 3u) << "a slide shows at least two vehicles";
    for (const auto& [id, item] : slide.items()) {
      // The backdrop has been compared in full above. It holds its position as numbers and has no
      // size, so the vehicle checks below would reject it.
      if (id == "Background") continue;
      SCOPED_TRACE(id);
      EXPECT_TRUE(base.count(id)) << "the silhouette is a base puzzle's Solution picture";
      EXPECT_EQ(item.value("name", ""), id + ".png");
      // Filled in the order of fields: x, y, w, h. The right edge is therefore v[0] + v[2] and the
      // bottom edge v[1] + v[3]. For the sports car of slide 2 they are 672 + 365 = 1037 and 306 +
      // 140 = 446, both inside the backdrop.
      int v[4] = {};
      const char* fields[4] = {"x", "y", "w", "h"};
      for (int k = 0; k < 4; ++k) {
        // A missing field comes back as null, which is not a string, so the assertion below
        // reports it by name.
        const json f = item.value(fields[k], json());
        ASSERT_TRUE(f.is_string() && std::regex_match(f.get<std::string>(), whole))
            << fields[k] << " is a decimal text of a whole number";
        v[k] = std::stoi(f.get<std::string>());
      }
      // The pattern lets "0" through, which is a fine position but no usable width or height.
      EXPECT_GT(v[2], 0);
      EXPECT_GT(v[3], 0);
      EXPECT_LE(v[0] + v[2], 1104) << "inside the 1104 x 768 backdrop";
      EXPECT_LE(v[1] + v[3], 768) << "inside the 1104 x 768 backdrop";
      // Kept as json so that the type counts too: a missing layer is null and a text "1" is not
      // the number 1, and both fail.
      const json layer = item.value("layer", json());
      EXPECT_TRUE(layer == 1 || layer == 2) << layer;
    }
  }

  // The first three slides as the shadow game was designed around them.
  auto item = [](const char* name, const char* x, const char* y, const char* w, const char* h, int layer) {
    // Takes position and size as text and the layer as a number, the same types the general checks
    // demand. The types matter here, because json holds "253" and 253 to be different.
    return json({{"name", name}, {"x", x}, {"y", y}, {"w", w}, {"h", h}, {"layer", layer}});
  };
  const json bg = {{"name", "Background.jpg"}, {"x", 0}, {"y", 0}, {"layer", 0}};
  // Whole objects are compared, so an extra vehicle or field fails as well as a changed one, while
  // the order of the keys plays no part. A missing slide is read as null and shows as a mismatch.
  EXPECT_EQ(slides.value("slide1", json()), json({{"Background", bg},
                                    {"skateboard", item("skateboard.png", "71", "514", "253", "137", 1)},
                                    {"tricycle", item("tricycle.png", "371", "138", "214", "227", 1)},
                                    {"stroller", item("stroller.png", "765", "226", "225", "205", 1)},
                                    {"bicycle", item("bicycle.png", "600", "297", "275", "356", 2)}}));
  EXPECT_EQ(slides.value("slide2", json()), json({{"Background", bg},
                                    {"sportscar", item("sportscar.png", "672", "306", "365", "140", 1)},
                                    {"formula-one-car", item("formula-one-car.png", "309", "435", "412", "199", 1)},
                                    {"bike", item("bike.png", "717", "140", "249", "140", 1)}}));
  EXPECT_EQ(slides.value("slide3", json()), json({{"Background", bg},
                                    {"ship", item("ship.png", "324", "169", "435", "265", 1)},
                                    {"boat", item("boat.png", "828", "370", "193", "221", 1)},
                                    {"yacht", item("yacht.png", "301", "481", "410", "165", 1)}}));
}

TEST_F(ThemeContent, BalloonsNameShippedPictures) {
  const json& list = theme["baloons"];
  ASSERT_TRUE(list.is_array());
  // Guards the indexing in the loop, where reading past the end of a const json array is
  // undefined.
  ASSERT_EQ(list.size(), 10u);
  for (int n = 1; n <= 10; ++n) {
    const std::string want = "Assets/Cars/baloons/v" + std::to_string(n) + ".png";
    // Names count from 1 and the array from 0, so v1 stands at index 0 and v10 at index 9. The
    // order is by number; a list sorted as text would put v10 right after v1 and fail.
    EXPECT_EQ(list[n - 1], want);
    EXPECT_TRUE(fs::exists(resourceDir() / want)) << want;
  }
  // The same 100 x 100 at which kPictures binds the balloon pictures, so a change of size has to
  // be made in both places.
  EXPECT_EQ(theme["baloon_width"], 100);
  EXPECT_EQ(theme["baloon_height"], 100);
}

TEST_F(ThemeContent, TitlesAreTheWordTablesTitles) {
  const json& titles = cfg["titles"];
  ASSERT_TRUE(titles.is_object());
  std::vector<std::string> keys;
  for (const auto& [k, v] : titles.items()) {
    keys.push_back(k);
    ASSERT_TRUE(v.is_string()) << k;
    const std::string t = v.get<std::string>();
    EXPECT_FALSE(t.empty()) << k;
    EXPECT_EQ(t.find('\n'), std::string::npos) << k << ": one line";
  }
  std::vector<std::string> want = kTitleKeys;
  // Both lists are sorted because kTitleKeys starts with English while json hands out its keys in
  // its own order. Only the set of languages is compared, and a surplus key fails like a missing
  // one.
  std::sort(keys.begin(), keys.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(keys, want);
  // The titles are copied from the word tables' source; the two must not drift apart.
  const fs::path words = sourceDir() / "content/words/titles.json";
  ASSERT_TRUE(fs::exists(words)) << words;
  // Covers the titles' text and not just the languages, so a title edited in one of the two files
  // alone fails here.
  EXPECT_EQ(titles, readJson(words)) << "content/theme/config.json and content/words/titles.json disagree";
}

// The whole text must match, with at least three parts joined by dots: the group after the first
// part has to occur twice or more. Each part starts with a small letter; digits may follow, and
// underscores only from the second part on. Capitals and hyphens are refused.
bool reverseDomain(const std::string& s) {
  return std::regex_match(s, std::regex("[a-z][a-z0-9]*(\\.[a-z][a-z0-9_]*){2,}"));
}

// Our own addresses only: every host lies under the reserved ".example" domain.
bool ourAddress(const std::string& url, const std::string& scheme) {
  // The first group catches the host. After it only a path starting with "/" may follow, so an
  // address with a port or a user name does not match at all.
  const std::regex form(scheme + "://([a-z0-9.-]+)(/[^\\s]*)?");
  std::smatch m;
  if (!std::regex_match(url, m, form)) return false;
  const std::string host = m[1];
  // The length test demands something in front of the eight characters of ".example" and keeps
  // size() - 8 from wrapping around on a shorter host. Comparing only the end refuses a host that
  // merely contains ".example" further forward.
  return host.size() > 8 && host.compare(host.size() - 8, 8, ".example") == 0;
}

TEST_F(ThemeContent, HouseAdBannersAndStoreSettings) {
  const json& banners = cfg["app_banners"];
  ASSERT_TRUE(banners.is_array());
  ASSERT_EQ(banners.size(), 10u);
  // Sets drop repeated values, so a size of 10 after the loop over ten banners proves that no app
  // and no picture is used twice.
  std::set<std::string> apks, images;
  const std::string prefix = "common/Images/scene-info/appdata/";
  for (const auto& b : banners) {
    ASSERT_TRUE(b.is_object());
    const std::string image = b.value("image", ""), apk = b.value("apk", "");
    // A search backwards from position 0 can only match at the very start, so this tests for the
    // prefix; a path with the folder further in gives npos.
    EXPECT_EQ(image.rfind(prefix, 0), 0u) << image;
    EXPECT_EQ(fs::path(image).extension(), ".jpg") << image;
    EXPECT_GT(decode(resourceDir() / image).w, 0) << image << " is missing or does not decode";
    EXPECT_TRUE(reverseDomain(apk)) << apk;
    EXPECT_NE(apk, cfg.value("apkID", "")) << "a house ad advertises another app";
    apks.insert(apk);
    images.insert(image);
  }
  EXPECT_EQ(apks.size(), 10u) << "every banner advertises its own app";
  EXPECT_EQ(images.size(), 10u);

  EXPECT_TRUE(reverseDomain(cfg.value("apkID", ""))) << cfg["apkID"];
  // This id and the two after it are checked for their form only, so other values of the same form
  // can be put in without touching the test. A missing key is read as an empty text and fails.
  EXPECT_TRUE(std::regex_match(cfg.value("appID", ""), std::regex("[0-9]{9}"))) << cfg["appID"];
  EXPECT_TRUE(std::regex_match(cfg.value("admob_id", ""), std::regex("a[0-9a-f]{14}"))) << cfg["admob_id"];
  EXPECT_TRUE(std::regex_match(cfg.value("flurry_id", ""), std::regex("[A-Z0-9]{20}"))) << cfg["flurry_id"];
  // A missing key gives an empty text, which ourAddress() refuses because it has no scheme.
  for (const char* key : {"app_more_apps_url", "store_page_url", "social_page_url"})
    EXPECT_TRUE(ourAddress(cfg.value(key, ""), "https")) << key << ": " << cfg[key];
  // The default "?" tells a missing key from an empty one: the key has to be present and its text
  // empty.
  EXPECT_EQ(cfg.value("speech_pack_url", "?"), "") << "no server: the packs built with the app are the source";
  // The test for an empty text comes first because back() on an empty string is undefined.
  auto endsWith = [](const std::string& s, char c) { return !s.empty() && s.back() == c; };
  EXPECT_TRUE(endsWith(cfg.value("store_page_url", ""), '=')) << "the package id is appended";
  EXPECT_TRUE(std::regex_match(cfg.value("social_app_link", ""), std::regex("[a-z-]+://page/[0-9]+")))
      << cfg["social_app_link"];
  EXPECT_TRUE(std::regex_match(cfg.value("support_mail", ""), std::regex("[a-z0-9.]+@[a-z0-9-]+\\.example")))
      << cfg["support_mail"];
}

// The app's own loader reads the shipped file: the globals its readers index are all set.
class ThemeContentLoad : public testsupport::HeadlessTest {
 protected:
  // The globals are cleared before loading, so values left by an earlier test in the same process
  // cannot satisfy the checks. load() takes no path, which is why the resource directory is handed
  // to start() beforehand.
  void SetUp() override {
    ASSERT_FALSE(resourceDir().empty()) << "TG_RESOURCE_DIR is not set";
    resetGlobals();
    start(320, 240, resourceDir());
  }
  // Clears the globals again so that the shipped theme does not leak into tests that run later,
  // then lets the base class finish its own clean-up.
  void TearDown() override {
    resetGlobals();
    testsupport::HeadlessTest::TearDown();
  }
};

TEST_F(ThemeContentLoad, GlobalsComeFromTheShippedFile) {
  // Fatal, because the checks below mean nothing if the globals were not filled.
  ASSERT_TRUE(Assets::Cars::config::load());
  Globals& g = G();
  EXPECT_EQ(g.themeConf["puzzles"].size(), 60u);
  EXPECT_EQ(g.themeConf["spin_puzzles"].size(), 23u);
  EXPECT_EQ(g.themeConf["jigsaw"].size(), 16u);
  EXPECT_EQ(g.themeConf["baloons"].size(), 10u);
  // A lower limit and not a fixed count, in line with the ShadowSlides test, which allows further
  // slides.
  EXPECT_GE(g.themeConf["shadow_slides"].size(), 3u);
  // One title for each of the 31 names in kTitleKeys.
  EXPECT_EQ(g.titles.size(), 31u);
  EXPECT_EQ(g.titles["English"], "Toy Garage");
  EXPECT_EQ(g.app_banners.size(), 10u);
  for (const std::string* s : {&g.apkID, &g.appID, &g.app_more_apps_url, &g.admob_id, &g.flurry_id})
    EXPECT_FALSE(s->empty());
  EXPECT_TRUE(can_show_spin()) << "spin puzzles are there to win";
}

// --- the privacy page ---

TEST(PrivacyText, IsAShortPageForTheWebView) {
  // A plain TEST has no fixture to check the variable, so the test does it itself.
  ASSERT_FALSE(resourceDir().empty()) << "TG_RESOURCE_DIR is not set";
  const std::string html = slurp(resourceDir() / "Privacy.txt");
  ASSERT_FALSE(html.empty()) << "Privacy.txt is missing";
  const auto blocks = engine::htmlToBlocks(html);
  // Fatal, because blocks[0] is read next.
  ASSERT_GE(blocks.size(), 6u);
  EXPECT_EQ(blocks[0].kind, engine::HtmlBlock::Kind::Heading);
  EXPECT_EQ(blocks[0].level, 1);
  // Headings of any level count, the title included, so the limit of 3 asks for the title and two
  // sections. Words are runs of characters between white space, taken from headings and body text
  // alike.
  int headings = 0, words = 0;
  for (const auto& b : blocks) {
    if (b.kind == engine::HtmlBlock::Kind::Heading) ++headings;
    std::istringstream in(b.text);
    for (std::string w; in >> w;) ++words;
  }
  EXPECT_GE(headings, 3) << "sections a parent can scan";
  EXPECT_LT(words, 700) << "short enough to read on a phone";

  // The page names the same support address as the parents area's mail links.
  const json cfg = readJson(resourceDir() / "Assets/Cars/config.json");
  const std::string mail = cfg.value("support_mail", "");
  // Needed for the search below: an empty text is found in any string, so without this check a
  // missing address would count as named.
  ASSERT_FALSE(mail.empty());
  bool named = false;
  // Looks through one block's text at a time, so the address has to stand unbroken within a single
  // block.
  for (const auto& b : blocks) named = named || b.text.find(mail) != std::string::npos;
  EXPECT_TRUE(named) << "Privacy.txt does not give " << mail;
}

}  // namespace
