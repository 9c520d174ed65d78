// Whole builds on small content made in a scratch folder: outputs, the incremental rules, the
// checks that fail a build, and speech packs.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "build.h"
#include "checks.h"
#include "image.h"

using namespace assetgen;
using nlohmann::json;

namespace {

// The stream is a temporary, so it is flushed and closed by the end of the statement and a build
// that follows reads the whole text. An existing file is replaced.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// The viewBox equals the size, so one unit is one pixel at scale 1. The space left around the
// rectangle is the transparent margin that trimming has to find.
std::string rectSvg(int w, int h, int x, int y, int rw, int rh, const char* colour = "#e1e10f") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
         "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\"><rect x=\"" + std::to_string(x) +
         "\" y=\"" + std::to_string(y) + "\" width=\"" + std::to_string(rw) + "\" height=\"" + std::to_string(rh) +
         "\" fill=\"" + colour + "\"/></svg>";
}

// Frame a's size and trim repeat the numbers SetUp draws a.svg with, and must change together with
// them. The failing cases further down edit this text by searching for pieces such as "[20, 10]",
// so its spelling matters too.
const char* kSheet = R"({"sheet": "S/sheet", "scales": [1, 2], "padding": 2, "maxWidth": 64, "frameOrder": "bytes",
  "frames": [{"name": "a", "svg": "a.svg", "size": [20, 10], "trim": [4, 2, 12, 6]},
             {"name": "b", "svg": "b.svg", "size": [8, 8]}]})";

// Both parameters change one thing only: firstFreq touches the first sound alone and withTwo adds
// or drops the second, so a test can tell which sound a build reacted to.
json soundsRecipe(bool withTwo, double firstFreq = 440) {
  json sounds = json::array();
  sounds.push_back({{"out", "S/one.mp3"}, {"layers", {{{"type", "tone"}, {"freq", firstFreq}, {"length", 0.1}}}}});
  if (withTwo) sounds.push_back({{"out", "S/two.mp3"}, {"layers", {{{"type", "noise"}, {"length", 0.1}}}}});
  return {{"sounds", sounds}};
}

// Gives each test its own small content tree and output folder. A test edits files and calls
// build() again on the same folders, so what one build left behind is the starting point of the
// next.
class AssetgenBuild : public ::testing::Test {
 protected:
  void SetUp() override {
    // The scratch folder can be moved with an environment variable. The test's name is added to
    // it, so tests do not write over each other.
    const char* base = std::getenv("ASSETGEN_TEST_TMP");
    root_ = fs::path(base ? base : fs::temp_directory_path().string()) /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Cleared before the test and not after, so the files of a failed test stay to be looked at
    // until its next run.
    fs::remove_all(root_);
    content_ = root_ / "content";
    // One level down inside "out", because packs are written beside the resources, under
    // out/packs.
    out_ = root_ / "out" / "resources";
    write(content_ / "art/a.svg", rectSvg(20, 10, 4, 2, 12, 6));
    write(content_ / "art/b.svg", rectSvg(8, 8, 0, 0, 8, 8, "#1515e0"));
    write(content_ / "art/s.sheet.json", kSheet);
    write(content_ / "art/p.pictures.json",
          R"({"pictures": [{"svg": "b.svg", "out": "P/p.png", "size": [8, 8], "scales": [1, 2, 4]}]})");
    write(content_ / "sfx.sounds.json", soundsRecipe(true).dump());
  }

  BuildReport build() {
    BuildOptions o;
    o.content = content_;
    o.out = out_;
    o.threads = 4;
    return runBuild(o);
  }

  // Lets a test compare several rebuilt names without depending on the order in which the report
  // lists them.
  static std::vector<std::string> sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  // Joined into one text for assertion messages, so a failed build says which recipe went wrong
  // and why.
  static std::string errorsOf(const BuildReport& r) {
    std::string s;
    for (const auto& e : r.errors) s += e.recipe + ": " + e.message + "\n";
    return s;
  }

  fs::path root_, content_, out_;
};

TEST_F(AssetgenBuild, FirstRunWritesEveryOutputAndASecondRunDoesNothing) {
  const BuildReport first = build();
  ASSERT_TRUE(first.errors.empty()) << errorsOf(first);
  // Jobs are counted, not files: the sheet is one job with four files and the picture one job with
  // three.
  EXPECT_EQ(first.rebuilt.size(), 4u);  // sheet, picture, two sounds
  for (const char* p : {"S/sheet.png", "S/sheet.json", "S/sheet-hd.png", "S/sheet-hd.json", "P/p.png", "P/p-hd.png",
                        "P/p-ipadhd.png", "S/one.mp3", "S/two.mp3"})
    EXPECT_TRUE(fs::is_regular_file(out_ / p)) << p;
  // 8 pixels at scale 4.
  EXPECT_EQ(pngSize(out_ / "P/p-ipadhd.png"), std::make_pair(32, 32));

  const json d = json::parse(readFile(out_ / "S/sheet.json"));
  const auto& a = d["sheet"]["frames"][0];
  // frameIndex counts from 1, while the frames array is read from 0: frame a is index 1 and
  // element 0.
  EXPECT_EQ(d["frameIndex"]["a"], 1);
  // The stored width is that of the trimmed part, 12 of 20. sourceX and sourceWidth say where that
  // part sat in the full box.
  EXPECT_EQ(a["width"], 12);
  EXPECT_EQ(a["sourceX"], 4);
  EXPECT_EQ(a["sourceWidth"], 20);
  EXPECT_FALSE(d["sheet"]["frames"][1].contains("sourceX"));  // b fills its box
  // The packed picture holds frame a's pixels where the descriptor says.
  const Image sheet = readPng(out_ / "S/sheet.png");
  // The top left pixel of the trimmed frame belongs to the rectangle. A position too far up or
  // left would hit transparent padding instead.
  EXPECT_EQ(Image::alpha(sheet.at(a["x"].get<int>(), a["y"].get<int>())), 255);
  const Image hd = readPng(out_ / "S/sheet-hd.png");
  EXPECT_EQ(hd.width, 2 * sheet.width);

  // Nothing was touched in between, so an empty list shows that finished outputs are recognised as
  // up to date.
  const BuildReport second = build();
  EXPECT_TRUE(second.errors.empty()) << errorsOf(second);
  EXPECT_TRUE(second.rebuilt.empty());
}

// The steps build on each other: each expects exactly one cause of change since the build before
// it, so they cannot be reordered or left out singly.
TEST_F(AssetgenBuild, OnlyWhatChangedOrWentMissingIsRebuilt) {
  ASSERT_TRUE(build().errors.empty());

  // Only the colour changes. Size and trim stay as the sheet recipe states them, or the build
  // would fail instead of rebuilding.
  write(content_ / "art/a.svg", rectSvg(20, 10, 4, 2, 12, 6, "#d70000"));
  EXPECT_EQ(build().rebuilt, std::vector<std::string>{"sheet:S/sheet"});

  // Here no input changes; the missing file alone makes the job run. The job is redone as a whole,
  // though only one of its three files was gone.
  fs::remove(out_ / "P/p-hd.png");
  EXPECT_EQ(build().rebuilt, std::vector<std::string>{"picture:P/p.png"});
  EXPECT_TRUE(fs::exists(out_ / "P/p-hd.png"));

  // The recipe file changes, yet S/two.mp3 is not rebuilt: a sound depends on its own part of the
  // recipe and not on the whole file.
  write(content_ / "sfx.sounds.json", soundsRecipe(true, 660).dump());
  EXPECT_EQ(build().rebuilt, std::vector<std::string>{"sound:S/one.mp3"});

  // A sound taken out of its recipe takes its file with it.
  write(content_ / "sfx.sounds.json", soundsRecipe(false, 660).dump());
  // The first sound keeps 660 Hz so that nothing is left to rebuild, which shows that removing an
  // old output is not reported as a rebuild.
  const BuildReport r = build();
  EXPECT_TRUE(r.errors.empty()) << errorsOf(r);
  EXPECT_TRUE(r.rebuilt.empty());
  EXPECT_FALSE(fs::exists(out_ / "S/two.mp3"));
  EXPECT_TRUE(fs::exists(out_ / "S/one.mp3"));
}

TEST_F(AssetgenBuild, ABoundValueThatIsOffFailsTheBuildAndLeavesNoOutput) {
  struct Case {
    const char* what;
    std::string recipe;
    const char* message;
  };
  const std::string sheet = kSheet;
  // When the text is not found, replace() throws for the position past the end, so a changed
  // kSheet shows up as an error and not as a case that tests the unedited recipe.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string s = sheet;
    s.replace(s.find(from), from.size(), to);
    return s;
  };
  // Each case breaks one value: a height of 11 against a drawing of 10, a trim height of 7 against
  // a drawn 6, "A" (65) after "a" (97) in byte order, and a repeated name.
  const std::vector<Case> cases = {
      {"drawn at another size", replaced("[20, 10]", "[20, 11]"), "must be drawn at 20x11"},
      {"trim differs", replaced("[4, 2, 12, 6]", "[4, 2, 12, 7]"), "trims to 4,2 12x6"},
      {"names out of order", replaced(R"("name": "b")", R"("name": "A")"), "byte order"},
      {"a name twice", replaced(R"("name": "b")", R"("name": "a")"), "listed twice"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case without outputs, so the checks for missing files below speak of this build
    // alone.
    fs::remove_all(root_ / "out");
    write(content_ / "art/s.sheet.json", c.recipe);
    const BuildReport r = build();
    // Exactly one error also shows that the picture and sounds beside the broken sheet raise none
    // of their own.
    ASSERT_EQ(r.errors.size(), 1u) << errorsOf(r);
    EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << r.errors[0].message;
    EXPECT_FALSE(fs::exists(out_ / "S/sheet.json"));
    EXPECT_FALSE(fs::exists(out_ / "S/sheet.png"));
  }
}

// A banner 48x16: opaque red, then nothing, then half-transparent black, in 16-pixel bands (whole
// JPEG blocks, so the colours survive compression where they are sampled).
const char* kBannerSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="16" viewBox="0 0 48 16">
  <rect x="0" y="0" width="16" height="16" fill="#d70000"/>
  <rect x="32" y="0" width="16" height="16" fill="#000000" fill-opacity="0.5"/></svg>)";

// Plain ints, so that the differences taken when comparing colours can go below zero.
struct Rgb {
  int r, g, b;
};

// Decodes with SDL2_image, as the app does; the colour at (x, y), or nullopt when it does not load.
std::optional<std::pair<std::pair<int, int>, Rgb>> decodeAt(const fs::path& file, int x, int y) {
  SDL_Surface* raw = IMG_Load(file.c_str());
  if (!raw) return std::nullopt;
  // RGBA32 means the bytes lie in memory as red, green, blue, alpha on every platform, which the
  // px[0], px[1], px[2] below count on.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  if (!s) return std::nullopt;
  // Rows are stepped by pitch, as a surface's rows may be longer than width * 4 bytes.
  const uint8_t* px = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch + x * 4;
  // The size and colour are copied out before the surface that holds them is freed.
  const auto out = std::make_pair(std::make_pair(s->w, s->h), Rgb{px[0], px[1], px[2]});
  SDL_FreeSurface(s);
  return out;
}

std::string firstBytes(const fs::path& file, size_t n) { return readFile(file).substr(0, n); }

TEST_F(AssetgenBuild, JpegNamedPicturesAreJpegFlattenedOverTheirBackground) {
  write(content_ / "art/banner.svg", kBannerSvg);
  // The outer scales apply to the two JPEGs, while alpha.png sets its own. The capital ".JPEG"
  // checks that the extension is known in either case and is kept as written in the -hd name.
  write(content_ / "art/j.pictures.json", R"({"scales": [1, 2], "pictures": [
      {"svg": "banner.svg", "out": "J/white.jpg", "size": [48, 16]},
      {"svg": "banner.svg", "out": "J/blue.JPEG", "size": [48, 16], "background": "#1515e0"},
      {"svg": "banner.svg", "out": "J/alpha.png", "size": [48, 16], "scales": [1]}]})");
  const BuildReport r = build();
  ASSERT_TRUE(r.errors.empty()) << errorsOf(r);

  struct Case {
    const char* file;
    int scale;
    Rgb empty, half;  // the transparent band over the background, and half black over it
  };
  const Rgb white{255, 255, 255}, blue{0x15, 0x15, 0xe0};
  // Half black halves each channel of the background: 255 becomes about 128, 0x15 about 0x0b and
  // 0xe0 becomes 0x70.
  const Rgb whiteHalf{128, 128, 128}, blueHalf{0x0b, 0x0b, 0x70};
  for (const Case& c : {Case{"J/white.jpg", 1, white, whiteHalf}, Case{"J/white-hd.jpg", 2, white, whiteHalf},
                        Case{"J/blue.JPEG", 1, blue, blueHalf}, Case{"J/blue-hd.JPEG", 2, blue, blueHalf}}) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(firstBytes(out_ / c.file, 3), "\xff\xd8\xff");
    const int s = c.scale;
    // 8, 24 and 40 are the middles of the three bands, as far as possible from the edges where
    // JPEG blurs colours together. They are multiplied by the scale to hit the same spots in the
    // -hd files.
    const auto red = decodeAt(out_ / c.file, 8 * s, 8 * s);
    // Checked once for each file; the two later decodes of the same file use their result without
    // asking again.
    ASSERT_TRUE(red) << IMG_GetError();
    EXPECT_EQ(red->first, std::make_pair(48 * s, 16 * s));
    // Allows 8 steps in each channel for JPEG's losses, far less than the distance between any two
    // of the colours expected in one file.
    auto near = [](Rgb got, Rgb want) {
      return std::abs(got.r - want.r) <= 8 && std::abs(got.g - want.g) <= 8 && std::abs(got.b - want.b) <= 8;
    };
    EXPECT_TRUE(near(red->second, {0xd7, 0, 0})) << red->second.r << "," << red->second.g << "," << red->second.b;
    const Rgb empty = decodeAt(out_ / c.file, 24 * s, 8 * s)->second;
    EXPECT_TRUE(near(empty, c.empty)) << empty.r << "," << empty.g << "," << empty.b;
    const Rgb half = decodeAt(out_ / c.file, 40 * s, 8 * s)->second;
    EXPECT_TRUE(near(half, c.half)) << half.r << "," << half.g << "," << half.b;
  }
  // Every other name stays PNG, alpha and all.
  EXPECT_EQ(firstBytes(out_ / "J/alpha.png", 8), "\x89PNG\r\n\x1a\n");
  // x = 24 lies in the empty band, which must stay clear here where the JPEGs show their
  // background.
  EXPECT_EQ(Image::alpha(readPng(out_ / "J/alpha.png").at(24, 8)), 0);
}

// Calls checkOutput directly on files made by hand, without running a build.
TEST_F(AssetgenBuild, TheOutputCheckRefusesAJpegNameThatDoesNotHoldAJpeg) {
  const fs::path png = out_ / "X/fake.png";
  Image opaque(8, 8);
  for (auto& p : opaque.pixels) p = 0xff808080;
  // A real PNG is written and read back, so the first case is a valid picture that merely has the
  // wrong name.
  writePng(opaque, png);
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const std::string pngBytes = readFile(png);
  // The two cases need two checks: the first is caught by its opening bytes, while the second has
  // the right opening bytes and fails only when the picture is read.
  const std::vector<Case> cases = {
      {"PNG data under a .jpg name", pngBytes, "not a JPEG"},
      {"a JPEG signature and nothing after it", "\xff\xd8\xff\xe0", "not a readable JPEG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path fake = out_ / "X/fake.jpg";
    write(fake, c.bytes);
    try {
      checkOutput(fake);
      // Reached only when nothing was thrown. An exception of another type is not caught here and
      // fails the test as well.
      ADD_FAILURE() << "accepted";
    } catch (const BuildError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

std::vector<std::string> zipEntries(const fs::path& zip) {
  std::vector<std::string> names;
  int err = 0;
  zip_t* z = zip_open(zip.c_str(), ZIP_RDONLY, &err);
  // An archive that cannot be opened gives an empty list, so the comparison in the test fails and
  // shows what was expected.
  if (!z) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) names.push_back(zip_get_name(z, static_cast<zip_uint64_t>(i), 0));
  // Closes the archive without writing anything back.
  zip_discard(z);
  // Sorting hides the archive's own order, so a test about the order has to read the names itself.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(AssetgenBuild, SpeechPackIsSpokenAndZippedUnderItsLanguageFolder) {
  json speech = json::parse(R"({"language": "Testish", "voice": "en-us", "dest": "pack",
      "words": [["hello", "hello"]], "cheers": [["yay", "hooray"], ["wow", "wow"]]})");
  write(content_ / "t.speech.json", speech.dump());
  const BuildReport r = build();
  ASSERT_TRUE(r.errors.empty()) << errorsOf(r);
  const fs::path zip = root_ / "out/packs/Testish.zip";
  // cheer/data.plist is not named in the recipe; it is made from the list of cheers and packed
  // with the recordings.
  EXPECT_EQ(zipEntries(zip), (std::vector<std::string>{"Testish/cheer/data.plist", "Testish/cheer/wow.mp3",
                                                       "Testish/cheer/yay.mp3", "Testish/hello.mp3"}));
  EXPECT_FALSE(fs::exists(out_ / "Assets/Cars/sounds/Speech/Testish"));  // packs are not shipped in the tree

  // json::array is spelled out because a bare {{"yay", "hooray"}} would become an object with the
  // key "yay" instead of a list holding one pair.
  speech["cheers"] = json::array({{"yay", "hooray"}});
  write(content_ / "t.speech.json", speech.dump());
  const BuildReport again = build();
  ASSERT_TRUE(again.errors.empty()) << errorsOf(again);
  // Dropping a cheer changes the list of cheers and the archive. The recordings that remain are
  // not spoken again.
  EXPECT_EQ(sorted(again.rebuilt), (std::vector<std::string>{"pack:Testish", "speech:pack:Testish/cheer/data.plist"}));
  EXPECT_EQ(zipEntries(zip), (std::vector<std::string>{"Testish/cheer/data.plist", "Testish/cheer/yay.mp3",
                                                       "Testish/hello.mp3"}));
}

// A word table as the app reads it: a comment and whitespace between the entries are not entries.
std::string wordTable(const std::vector<std::pair<std::string, std::string>>& words) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- a table -->\n<plist version=\"1.0\">\n<dict>\n";
  // Words go in without escaping, so the test words must not contain "&" or "<".
  for (const auto& [k, v] : words) s += "\t<key>" + k + "</key>\n\t<string>" + v + "</string> <!-- a note -->\n";
  return s + "</dict>\n</plist>\n";
}

TEST_F(AssetgenBuild, SpeechTakesItsWordsFromTheWordTableAndZipsTheMarkerLast) {
  // "airplane" is given another text, "plane", to keep the two roles apart: the key names the file
  // and the text is what is spoken.
  write(content_ / "words/Testish.plist", wordTable({{"airplane", "plane"}, {"bus", "bus"}, {"ufo", "UFO"}}));
  json speech = json::parse(R"({"language": "Testish", "voice": "en-us", "dest": "pack",
      "wordTable": "../words/Testish.plist", "say": {"ufo": {"word": "UFO", "as": "you foe"}},
      "cheers": [["yay", "hooray"]]})");
  // The recipe lies in speech/ and the table in words/, so the "../" in the recipe works only if
  // it is read from the recipe's own folder.
  write(content_ / "speech/t.speech.json", speech.dump());
  const BuildReport r = build();
  ASSERT_TRUE(r.errors.empty()) << errorsOf(r);
  const fs::path zip = root_ / "out/packs/Testish.zip";
  std::vector<std::string> names = zipEntries(zip);
  EXPECT_EQ(names, (std::vector<std::string>{"Testish/airplane.mp3", "Testish/bus.mp3", "Testish/cheer/data.plist",
                                             "Testish/cheer/yay.mp3", "Testish/ufo.mp3"}));
  // In archive order the marker comes last: an unpacking cut short leaves no marker behind.
  int err = 0;
  zip_t* z = zip_open(zip.c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(z, nullptr);
  EXPECT_STREQ(zip_get_name(z, static_cast<zip_uint64_t>(zip_get_num_entries(z, 0) - 1), 0), "Testish/airplane.mp3");
  zip_discard(z);

  // A changed word re-speaks that word alone (and re-zips the pack).
  write(content_ / "words/Testish.plist", wordTable({{"airplane", "plane"}, {"bus", "coach"}, {"ufo", "UFO"}}));
  const BuildReport again = build();
  ASSERT_TRUE(again.errors.empty()) << errorsOf(again);
  // The full list is compared, so a rebuild of another word or of the cheers would fail the test
  // too.
  EXPECT_EQ(sorted(again.rebuilt), (std::vector<std::string>{"pack:Testish", "speech:pack:Testish/bus.mp3"}));

  // A pronunciation written for another word stops the build instead of speaking the old word.
  write(content_ / "words/Testish.plist", wordTable({{"airplane", "plane"}, {"bus", "coach"}, {"ufo", "Saucer"}}));
  const BuildReport stale = build();
  ASSERT_EQ(stale.errors.size(), 1u) << errorsOf(stale);
  EXPECT_NE(stale.errors[0].message.find("\"say\" for \"ufo\""), std::string::npos) << stale.errors[0].message;
}

TEST_F(AssetgenBuild, SpeechRecipesThatCannotBecomeFilesAreRefused) {
  struct Case {
    const char* what;
    std::string table, recipe, message;
  };
  const std::string table = wordTable({{"airplane", "plane"}, {"bus", "bus"}});
  // An unfinished object that ends in a comma; each case adds its last field and the closing
  // brace.
  const std::string head = R"({"language": "Testish", "voice": "en-us", "wordTable": "../words/Testish.plist", )";
  const std::vector<Case> cases = {
      {"a cheer name with a space", table, head + R"("cheers": [["well done", "Well done!"]]})", "cannot be a file name"},
      {"a cheer name out of ASCII", table, head + R"("cheers": [["très-bien", "Très bien !"]]})", "cannot be a file name"},
      {"a cheer twice", table, head + R"("cheers": [["yay", "a"], ["yay", "b"]]})", "listed twice"},
      {"a word also listed by hand", table, head + R"("words": [["bus", "bus"]]})", "listed twice"},
      {"a key twice in the table", wordTable({{"bus", "a"}, {"bus", "b"}}), head + "\"cheers\": []}", "listed twice"},
      {"a key without a value", "<plist><dict><key>bus</key></dict></plist>", head + "\"cheers\": []}", "has no value"},
      {"not a dictionary", "<plist><array/></plist>", head + "\"cheers\": []}", "no dictionary"},
      {"a pronunciation for no word", table, head + R"("say": {"car": {"word": "car", "as": "car"}}})", "does not have"},
      {"no table at all", "", head + "\"cheers\": []}", "Testish.plist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_ / "out");
    // Removes the table of the case before. An empty table in a case means that no file is
    // written, which is how the missing table is tested.
    fs::remove_all(content_ / "words");
    if (!c.table.empty()) write(content_ / "words/Testish.plist", c.table);
    write(content_ / "speech/t.speech.json", c.recipe);
    const BuildReport r = build();
    ASSERT_EQ(r.errors.size(), 1u) << errorsOf(r);
    EXPECT_NE(r.errors[0].message.find(c.message), std::string::npos) << r.errors[0].message;
    // Asks for the whole language folder, so a refused recipe may not leave even the recordings of
    // its valid words there.
    EXPECT_FALSE(fs::exists(out_ / "Assets/Cars/sounds/Speech/Testish"));
  }
}

}  // namespace
