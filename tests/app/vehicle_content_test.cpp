// The picture puzzle's content in the built resource tree (TG_RESOURCE_DIR): every vehicle's
// layout module and pictures, the rules the boards and menus rely on, and the thumbnail sheet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sheet/image_sheet.h"
#include "app/fixtures/theme_lists.h"
#include "support/content_files.h"
#include "support/headless.h"

namespace {

namespace fs = std::filesystem;

// Gives an empty path when the variable is not set; the fixtures' SetUp turns that into a fatal
// failure before a test body runs.
fs::path resourceDir() {
  const char* dir = std::getenv("TG_RESOURCE_DIR");
  return dir ? fs::path(dir) : fs::path();
}

// With an empty resource folder this becomes a path relative to the working directory.
fs::path puzzlesDir() { return resourceDir() / "Assets" / "Cars" / "Puzzles"; }

// Every vehicle with a layout, by number of pieces.
const std::map<int, std::vector<std::string>> kVehiclesByPieces = {
    {3, {"canoe", "skateboard", "sledge"}},
    {4, {"airplane", "bicycle", "bike", "cycle-rickshaw", "dumptruck", "fighter-jet", "formula-one-car",
         "hot-air-balloon", "jet-ski", "kayak", "lifeboat", "motorboat", "rocket", "satellite", "ship", "space-shuttle",
         "sportscar", "tricycle", "ufo", "wheelchair", "yacht"}},
    {5, {"ambulance", "auto-rickshaw", "boat", "bulldozer", "bus", "car", "cementmixer", "conveyor-belt", "crane",
         "escalator", "excavator", "fire-engine", "forklift", "golfcart", "helicopter", "horsecart", "hovercraft",
         "jeep", "limousine", "parachute", "racecar", "roller-skates", "schoolbus", "scooter", "shoppingcart",
         "shoppingcart_v2", "stroller", "tank", "towtruck", "tractor", "train", "tram", "van"}},
    {6, {"airplane_v2", "ambulance_v2", "bicycle_v2", "bike_v2", "boat_v2", "car_v2", "doubledecker",
         "doubledecker_v2", "elevator", "helicopter_v2", "police", "rocket_v2", "scooter_v2", "submarine", "taxi",
         "train_v2", "tricycle_v2", "truck", "truck_v2"}},
    {7, {"police_v2", "roller-skates_v2", "ship_v2", "sportscar_v2"}},
    {8, {"fire-engine_v2", "skateboard_v2", "tractor_v2", "van_v2"}},
    {10, {"schoolbus_v2"}},
};

using apptest::kPuzzles;
using apptest::kSpinPuzzles;

// A rectangle in layout units. The right and bottom edges are exclusive: the airplane picture
// {464, 374, 1120, 788} ends at 1584 and 1162. Equality compares all four fields, which the exact
// layout checks rely on.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  int right() const { return x + w; }
  int bottom() const { return y + h; }
  bool operator==(const Rect&) const = default;
};

// Lets the test framework print a rectangle's numbers when a comparison fails, instead of its raw
// bytes.
std::ostream& operator<<(std::ostream& o, const Rect& r) {
  return o << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
}

// The shared area, or 0 when the rectangles are apart or only touch. Airplane pieces 1 and 2 share
// 865 - 837 = 28 across and 812 - 694 = 118 down, so 3304. Both sides are tested for being
// positive because two negative ones would multiply to a positive area.
long overlap(const Rect& a, const Rect& b) {
  const int w = std::min(a.right(), b.right()) - std::max(a.x, b.x);
  const int h = std::min(a.bottom(), b.bottom()) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? long{w} * h : 0;
}

// One row of a layout module. r is the home rectangle; sx and sy are the start point, which only
// pieces have, so they stay empty for the picture and its silhouette.
struct Entry {
  std::string name;
  std::optional<int> sx, sy;
  Rect r;
};
using Layout = std::vector<Entry>;

// A layout value: a whole number written as a decimal string.
std::optional<int> whole(const nlohmann::json& e, const char* key) {
  // A missing key and a malformed value both come back empty. A caller that has to tell them apart
  // must also ask whether the key exists, as readLayout does for sx and sy.
  const auto it = e.find(key);
  if (it == e.end() || !it->is_string()) return std::nullopt;
  const std::string& s = it->get_ref<const std::string&>();
  // stoi alone would accept "12px" as 12, so a text with any other character, such as a space or a
  // decimal point, is refused beforehand.
  if (s.empty() || s.find_first_not_of("-0123456789") != std::string::npos) return std::nullopt;
  return std::stoi(s);
}

// Reads a layout module; records a failure (naming the id) for every malformed value.
Layout readLayout(const std::string& id) {
  // Failures here are recorded without stopping, and an unreadable module gives an empty layout,
  // so one run reports the problems of all vehicles.
  std::ifstream in(puzzlesDir() / id / (id + ".json"));
  if (!in) {
    ADD_FAILURE() << id << ": no layout module";
    return {};
  }
  std::stringstream text;
  text << in.rdbuf();
  // The last argument turns exceptions off. Broken text then yields a discarded value, which is no
  // array and so ends in the report below.
  const auto j = nlohmann::json::parse(text.str(), nullptr, false);
  if (!j.is_array()) {
    ADD_FAILURE() << id << ": the layout is not a JSON list";
    return {};
  }
  Layout layout;
  for (const auto& e : j) {
    Entry entry;
    entry.name = e.value("name", "");
    const auto x = whole(e, "x"), y = whole(e, "y"), w = whole(e, "w"), h = whole(e, "h");
    if (!x || !y || !w || !h) ADD_FAILURE() << id << " " << entry.name << ": x, y, w, h must be whole-number strings";
    // A missing number has been reported by now and is read as 0, so the entry stays in the list
    // and the positions of the entries after it keep their meaning.
    entry.r = {x.value_or(0), y.value_or(0), w.value_or(0), h.value_or(0)};
    entry.sx = whole(e, "sx");
    entry.sy = whole(e, "sy");
    // Both sides are false for an absent key and both true for a good value. They differ only when
    // the key is there but its value could not be read.
    if (e.contains("sx") != entry.sx.has_value() || e.contains("sy") != entry.sy.has_value())
      ADD_FAILURE() << id << " " << entry.name << ": sx, sy must be whole-number strings";
    layout.push_back(entry);
  }
  return layout;
}

struct Size {
  int w = 0, h = 0;
  bool operator==(const Size&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Size& s) { return o << s.w << " x " << s.h; }

// The size in a PNG's header; 0 × 0 when the file is missing or not a PNG.
Size pngSize(const fs::path& p) {
  // The 24 bytes cover the 8-byte signature, the first chunk's length and type, and then the width
  // at offset 16 and the height at 20. No picture data is decoded, so checking every file stays
  // cheap.
  std::ifstream in(p, std::ios::binary);
  unsigned char b[24] = {};
  if (!in.read(reinterpret_cast<char*>(b), sizeof b) || b[1] != 'P' || b[12] != 'I') return {};
  // PNG stores numbers with the high byte first: the bytes 0, 0, 4, 96 give 4 * 256 + 96 = 1120.
  auto be = [&](int o) { return (b[o] << 24) | (b[o + 1] << 16) | (b[o + 2] << 8) | b[o + 3]; };
  return {be(16), be(20)};
}

using testsupport::Pixels;
Pixels decode(const fs::path& p) { return testsupport::decodePicture(p); }

// Tests on the layout modules and pictures. The layouts are read once for the whole suite and
// shared; tests reach them only through the const accessor, so none can change what another sees.
class VehicleContent : public ::testing::Test {
 protected:
  // Runs once, before the first test's SetUp. Each listed id gets a map entry even when its module
  // cannot be read, so at(id) does not throw later and the vehicle merely has an empty layout.
  static void SetUpTestSuite() {
    for (const auto& [n, ids] : kVehiclesByPieces)
      for (const auto& id : ids) layouts_[id] = readLayout(id);
  }
  void SetUp() override { ASSERT_FALSE(resourceDir().empty()) << "TG_RESOURCE_DIR is not set"; }

  static const std::map<std::string, Layout>& layouts() { return layouts_; }
  // Skips the first two entries, the picture and its silhouette, and keeps the list's order, which
  // is the stacking order. The pointers lead into the layout passed in, so that must outlive the
  // result.
  static std::vector<const Entry*> pieces(const Layout& l) {
    std::vector<const Entry*> out;
    for (size_t i = 2; i < l.size(); ++i) out.push_back(&l[i]);
    return out;
  }

 private:
  static inline std::map<std::string, Layout> layouts_;
};

TEST_F(VehicleContent, EveryVehicleHasItsLayoutEntriesAndPicturesAtBothSizes) {
  int total = 0;
  for (const auto& [n, ids] : kVehiclesByPieces)
    for (const auto& id : ids) {
      const Layout& l = layouts().at(id);
      // The n pieces plus picture and silhouette. Fatal on failure, because the lines below index
      // the first two entries.
      ASSERT_EQ(static_cast<int>(l.size()), n + 2) << id;
      EXPECT_EQ(l[0].name, "Solution") << id;
      EXPECT_EQ(l[1].name, "Shadow") << id;
      // This asks whether a start point is present, not whether it is zero; the same holds for the
      // pieces below, where a start at 0 would count.
      EXPECT_FALSE(l[0].sx || l[1].sx) << id << ": only pieces have start points";
      std::vector<std::string> order, ascending;
      for (const Entry* p : pieces(l)) {
        order.push_back(p->name);
        EXPECT_TRUE(p->sx && p->sy) << id << " " << p->name << ": a piece has a start point";
      }
      // Pieces are named "1" to n from the bottom of the stack up, and the canoe alone lists them
      // downwards as 3, 2, 1. The names are built in counting order and not sorted as text, so
      // "10" follows "9".
      for (int k = 1; k <= n; ++k) ascending.push_back(std::to_string(k));
      if (id == "canoe") std::reverse(ascending.begin(), ascending.end());
      EXPECT_EQ(order, ascending) << id << ": stacking order";
      for (const Entry& e : l) {
        const fs::path dir = puzzlesDir() / id;
        EXPECT_EQ(pngSize(dir / (e.name + "-hd.png")), (Size{e.r.w, e.r.h})) << id << " " << e.name << "-hd.png";
        // Odd sizes round up: the canoe's 1001 x 608 picture has a base file of 501 x 304.
        EXPECT_EQ(pngSize(dir / (e.name + ".png")), (Size{(e.r.w + 1) / 2, (e.r.h + 1) / 2}))
            << id << " " << e.name << ".png is half the layout size, rounded";
      }
      total += n;
    }
  // An id entered twice in the table would merge in the map and make this smaller than 85. The
  // piece total is 3*3 + 21*4 + 33*5 + 19*6 + 4*7 + 4*8 + 1*10 = 442.
  EXPECT_EQ(layouts().size(), 85u);
  EXPECT_EQ(total, 442);
}

TEST_F(VehicleContent, EveryListedIdHasALayoutAndThePieceCountsOfItsList) {
  // The table turned round, from id to number of pieces.
  std::map<std::string, int> count;
  for (const auto& [n, ids] : kVehiclesByPieces)
    for (const auto& id : ids) count[id] = n;
  for (const auto& id : kPuzzles) {
    // Must be fatal and come before count[id]: indexing an unknown id would insert it with 0 and
    // falsify the count.size() check further down.
    ASSERT_TRUE(count.count(id)) << id;
    EXPECT_TRUE(count[id] >= 3 && count[id] <= 6) << id;
  }
  std::map<int, int> spin;
  for (const auto& id : kSpinPuzzles) {
    ASSERT_TRUE(count.count(id)) << id;
    ++spin[count[id]];
  }
  // How many spin puzzles have each number of pieces: 1 + 13 + 4 + 4 + 1 = 23. Together with the
  // 60 base puzzles and the two vehicles on neither list this gives the 85 layouts.
  EXPECT_EQ(spin, (std::map<int, int>{{5, 1}, {6, 13}, {7, 4}, {8, 4}, {10, 1}}));
  EXPECT_EQ(count.size(), kPuzzles.size() + kSpinPuzzles.size() + 2) << "plus motorboat and racecar";
  EXPECT_TRUE(count.count("motorboat") && count.count("racecar"));
}

TEST_F(VehicleContent, AirplaneAndCanoeKeepTheirFixedLayouts) {
  struct Row {
    std::string name;
    std::optional<int> sx, sy;
    Rect r;
  };
  // Literal copies of two layouts, in list order. Empty braces for sx and sy demand that the value
  // is absent, not that it is zero.
  const std::map<std::string, std::vector<Row>> fixed = {
      {"airplane",
       {{"Solution", {}, {}, {464, 374, 1120, 788}},
        {"Shadow", {}, {}, {464, 374, 1120, 788}},
        {"1", 1541, 853, {464, 694, 401, 298}},
        {"2", 915, 992, {837, 374, 513, 438}},
        {"3", 243, 297, {577, 772, 743, 396}},
        {"4", 119, 931, {1180, 568, 409, 365}}}},
      {"canoe",
       {{"Solution", {}, {}, {524, 464, 1001, 608}},
        {"Shadow", {}, {}, {524, 464, 1001, 608}},
        {"3", 318, 171, {1245, 464, 285, 547}},
        {"2", 401, 1087, {811, 599, 484, 383}},
        {"1", 1509, 777, {524, 699, 466, 379}}}},
  };
  for (const auto& [id, rows] : fixed) {
    const Layout& l = layouts().at(id);
    ASSERT_EQ(l.size(), rows.size()) << id;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(l[i].name, rows[i].name) << id;
      EXPECT_EQ(l[i].sx, rows[i].sx) << id << " " << rows[i].name;
      EXPECT_EQ(l[i].sy, rows[i].sy) << id << " " << rows[i].name;
      EXPECT_EQ(l[i].r, rows[i].r) << id << " " << rows[i].name;
    }
  }
}

TEST_F(VehicleContent, TheSilhouetteCoversThePictureExceptTheTwoAnomalies) {
  for (const auto& [id, l] : layouts()) {
    const Rect pic = l[0].r, shadow = l[1].r;
    if (id == "bicycle_v2") {
      // The silhouette starts one unit higher but ends at the same bottom edge, 311 + 952 = 310 +
      // 953 = 1263, and it reaches one unit further to the right.
      EXPECT_EQ(pic, (Rect{694, 311, 654, 952}));
      EXPECT_EQ(shadow, (Rect{694, 310, 655, 953})) << "one unit larger and one higher";
    } else if (id == "racecar") {
      EXPECT_EQ(shadow, (Rect{pic.x, pic.y, pic.w, pic.h + 2})) << "two units taller";
    } else {
      EXPECT_EQ(shadow, pic) << id;
    }
  }
}

TEST_F(VehicleContent, EveryLayoutMeetsThePictureAndPieceRules) {
  for (const auto& [id, l] : layouts()) {
    const Rect pic = l[0].r;
    EXPECT_TRUE(pic.w >= 653 && pic.w <= 1224 && pic.h >= 397 && pic.h <= 1032) << id << " picture " << pic;
    // The learning games size the 60 base puzzles' pictures within a narrower range.
    if (std::find(kPuzzles.begin(), kPuzzles.end(), id) != kPuzzles.end()) {
      EXPECT_TRUE(pic.w >= 690 && pic.w <= 1224 && pic.h >= 397 && pic.h <= 1020) << id << " base picture " << pic;
    }
    // Pictures are centred on 1024, half of the 2048 units of width. Dividing by 2.0 keeps half
    // units: the canoe's centre is 524 + 500.5 = 1024.5, which is 0.5 off.
    EXPECT_LE(std::abs(pic.x + pic.w / 2.0 - 1024), 14) << id << " centre x";
    EXPECT_TRUE(pic.y + pic.h / 2.0 >= 742 && pic.y + pic.h / 2.0 <= 817.5) << id << " centre y";
    EXPECT_GE(l[1].r.bottom(), 967) << id << ": the silhouette's bottom edge";
    const auto ps = pieces(l);
    for (const Entry* p : ps) {
      const Rect& r = p->r;
      const std::string what = id + " piece " + p->name;
      EXPECT_TRUE(r.w >= 120 && r.w <= 743 && r.h >= 114 && r.h <= 710) << what << " " << r;
      // Pieces may stick out a little past the picture. The canoe's piece 3 ends at 1245 + 285 =
      // 1530 while the picture ends at 1525, an overhang of 5.
      EXPECT_TRUE(r.x >= pic.x - 6 && r.y >= pic.y - 6 && r.right() <= pic.right() + 6 && r.bottom() <= pic.bottom() + 6)
          << what << " " << r << " overhangs the picture " << pic << " by more than 6";
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.right() <= 2048 && r.bottom() <= 1536) << what;
      // Every piece must share some area with another one; edges that only touch give an overlap
      // of 0 and do not count. The piece itself is left out by comparing pointers.
      EXPECT_TRUE(std::any_of(ps.begin(), ps.end(), [&](const Entry* q) { return q != p && overlap(r, q->r) > 0; }))
          << what << " overlaps no other piece";
      // Too close means less than 40 away on both axes at once, so a start 10 to the right of home
      // but 300 below it is fine.
      EXPECT_FALSE(std::abs(*p->sx - r.x) < 40 && std::abs(*p->sy - r.y) < 40)
          << what << " starts within snapping distance of home";
    }
  }
}

TEST_F(VehicleContent, StartPointsMeetTheirStatisticsOverAllLayouts) {
  // The extremes begin far outside the layout space, so the first start point replaces all four of
  // them.
  int inside = 0, minSx = 1 << 20, maxSx = -(1 << 20), minSy = 1 << 20, maxSy = -(1 << 20);
  std::set<std::string> leftOfSpace, pastRightEdge, offVertically;
  std::map<std::string, int> sxOf;
  for (const auto& [id, l] : layouts()) {
    const Rect pic = l[0].r;
    for (const Entry* p : pieces(l)) {
      const int sx = *p->sx, sy = *p->sy;
      const std::string key = id + "/" + p->name;
      sxOf[key] = sx;
      // Counts the top left corner of the piece at its start, edges included. For the airplane,
      // pieces 1 (1541, 853) and 2 (915, 992) lie within 464 to 1584 by 374 to 1162, while pieces
      // 3 and 4 start to the left of it, so it adds 2.
      inside += sx >= pic.x && sx <= pic.right() && sy >= pic.y && sy <= pic.bottom() ? 1 : 0;
      minSx = std::min(minSx, sx), maxSx = std::max(maxSx, sx);
      minSy = std::min(minSy, sy), maxSy = std::max(maxSy, sy);
      if (sx < 0) leftOfSpace.insert(key);
      if (sx + p->r.w > 2048) pastRightEdge.insert(key);
      if (sy < 0 || sy + p->r.h > 1536) offVertically.insert(key);
    }
  }
  EXPECT_EQ(inside, 63) << "start corners inside their picture's rectangle";
  EXPECT_EQ(minSx, -12);
  EXPECT_EQ(maxSx, 1786);
  EXPECT_EQ(minSy, 95);
  EXPECT_EQ(maxSy, 1273);
  EXPECT_EQ(sxOf["bike_v2/1"], -12);
  EXPECT_EQ(sxOf["car_v2/1"], -1);
  EXPECT_EQ(leftOfSpace, (std::set<std::string>{"bike_v2/1", "car_v2/1"}));
  EXPECT_EQ(pastRightEdge, (std::set<std::string>{"sportscar_v2/1", "van_v2/3"}));
  // The message is evaluated only when the check fails, and the set then has a first element to
  // name.
  EXPECT_TRUE(offVertically.empty()) << *offVertically.begin();
}

TEST_F(VehicleContent, TheSilhouetteIsTheWholePictureFilledFlat) {
  // Where the picture is drawn the silhouette is, in one flat brown.
  for (const auto& [id, l] : layouts()) {
    if (l[0].r != l[1].r) continue;  // the anomalies are drawn a unit apart
    const Pixels pic = decode(puzzlesDir() / id / "Solution.png");
    const Pixels shadow = decode(puzzlesDir() / id / "Shadow.png");
    // Fatal on failure, because the loop reads both pictures with the same coordinates.
    ASSERT_TRUE(pic.w > 0 && pic.w == shadow.w && pic.h == shadow.h) << id;
    int mismatched = 0, coloured = 0, opaque = 0;
    for (int y = 0; y < pic.h; ++y)
      for (int x = 0; x < pic.w; ++x) {
        const uint8_t* a = pic.at(x, y);
        const uint8_t* b = shadow.at(x, y);
        // Compares the alpha of both pictures, with 8 of 255 allowed for edge smoothing. It comes
        // before the skip below, so half-transparent edges still count as part of the shape.
        mismatched += std::abs(a[3] - b[3]) > 8 ? 1 : 0;
        // Colour is judged only on nearly opaque pixels; the soft edge is left out of both the
        // colour check and the opaque count.
        if (b[3] < 250) continue;
        ++opaque;
        coloured += std::abs(b[0] - 150) > 2 || std::abs(b[1] - 105) > 2 || std::abs(b[2] - 60) > 2 ? 1 : 0;
      }
    EXPECT_EQ(mismatched, 0) << id << ": silhouette and picture cover different pixels";
    EXPECT_EQ(coloured, 0) << id << ": the silhouette is not flat brown";
    // Two fully transparent pictures would pass both checks above, so at least a twentieth must be
    // drawn: more than 560 * 394 / 20 = 11032 pixels for the airplane.
    EXPECT_GT(opaque, pic.w * pic.h / 20) << id << ": the picture is nearly empty";
  }
}

// The pieces laid "over" one another at their home points, in stacking order, as premultiplied
// RGBA of the whole picture's rectangle at layout size.
std::vector<float> composeAtHomes(const std::string& id, const Layout& l, bool& ok) {
  const Rect pic = l[0].r;
  // Starts fully transparent, with four floats per layout unit, row by row.
  std::vector<float> out(static_cast<size_t>(pic.w) * pic.h * 4, 0.f);
  ok = true;
  for (size_t k = 2; k < l.size(); ++k) {
    const Entry& e = l[k];
    const Pixels p = decode(puzzlesDir() / id / (e.name + "-hd.png"));
    // A piece of another size would land in the wrong place, so it is left out and ok tells the
    // caller not to compare the incomplete result. The loop goes on, to report further bad pieces
    // as well.
    if (p.w != e.r.w || p.h != e.r.h) {
      ADD_FAILURE() << id << " piece " << e.name << "-hd.png is not " << e.r.w << " x " << e.r.h;
      ok = false;
      continue;
    }
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        // From the piece's own pixel to the picture's corner as origin. The airplane's piece 4
        // begins at column 1180 - 464 = 716 and is 409 wide, so its last 5 columns fall beyond
        // column 1119 and are dropped.
        const int cx = e.r.x - pic.x + x, cy = e.r.y - pic.y + y;
        if (cx < 0 || cy < 0 || cx >= pic.w || cy >= pic.h) continue;  // the overhang past the picture
        const uint8_t* s = p.at(x, y);
        const float a = s[3] / 255.f;
        float* d = &out[(static_cast<size_t>(cy) * pic.w + cx) * 4];
        // The piece file holds straight alpha, so its colour is multiplied by a here, while what
        // lies below is already premultiplied. A full channel at a = 0.5 over 0.4 gives 0.5 + 0.4
        // * 0.5 = 0.7.
        for (int c = 0; c < 3; ++c) d[c] = s[c] / 255.f * a + d[c] * (1 - a);
        d[3] = a + d[3] * (1 - a);
      }
  }
  return out;
}

// How many pixels of a stored picture (straight alpha) are off by more than a quarter of the
// range in any channel from a premultiplied composite of w × h. A smaller picture is compared
// with the composite's mean over each pixel's footprint, as the picture was rendered to its size.
int differingPixels(const Pixels& got, const std::vector<float>& want, int w, int h) {
  // Composite units per stored pixel: 1 for the "-hd" file and about 2 for the base one. Odd sizes
  // give no whole ratio, as 1001 / 501 is roughly 1.998, which is why the footprints below need
  // fractional weights.
  const double fx = static_cast<double>(w) / got.w, fy = static_cast<double>(h) / got.h;
  int bad = 0;
  for (int y = 0; y < got.h; ++y)
    for (int x = 0; x < got.w; ++x) {
      double acc[4] = {0, 0, 0, 0}, weight = 0;
      const double x0 = x * fx, x1 = (x + 1) * fx, y0 = y * fy, y1 = (y + 1) * fy;
      for (int sy = static_cast<int>(y0); sy < std::min(h, static_cast<int>(std::ceil(y1))); ++sy)
        for (int sx = static_cast<int>(x0); sx < std::min(w, static_cast<int>(std::ceil(x1))); ++sx) {
          // The part of this composite cell that lies inside the footprint. At the ratio 1.998,
          // pixel 1 spans 1.998 to 3.996 and takes about 0.002 of cell 1, all of cell 2 and 0.996
          // of cell 3 across.
          const double cover = (std::min<double>(x1, sx + 1) - std::max<double>(x0, sx)) *
                               (std::min<double>(y1, sy + 1) - std::max<double>(y0, sy));
          const float* v = &want[(static_cast<size_t>(sy) * w + sx) * 4];
          for (int c = 0; c < 4; ++c) acc[c] += v[c] * cover;
          // The covered area, which turns the sums into a mean. Footprints cut short at the right
          // or bottom edge are thus still averaged correctly.
          weight += cover;
        }
      const uint8_t* g = got.at(x, y);
      const double ga = g[3] / 255.0;
      double worst = std::abs(ga - acc[3] / weight);
      // The stored colour is multiplied by its alpha to match the premultiplied composite, so
      // whatever colour a transparent pixel carries makes no difference.
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(g[c] / 255.0 * ga - acc[c] / weight));
      bad += worst > 0.25 ? 1 : 0;
    }
  return bad;
}

TEST_F(VehicleContent, PiecesAtTheirHomesMakeUpTheWholePictureAtBothSizes) {
  // One row per vehicle: its pieces composed at their home points against its Solution pictures
  // ("-hd" at layout size, the base picture at half). Only anti-aliased seams may differ.
  for (const auto& [id, l] : layouts()) {
    bool ok = false;
    const auto composed = composeAtHomes(id, l, ok);
    // The failure has been recorded by composeAtHomes; comparing an incomplete composite would
    // only add misleading ones.
    if (!ok) continue;
    const Rect pic = l[0].r;
    for (const char* file : {"Solution-hd.png", "Solution.png"}) {
      const Pixels solution = decode(puzzlesDir() / id / file);
      ASSERT_GT(solution.w, 0) << id << " " << file;
      const int bad = differingPixels(solution, composed, pic.w, pic.h);
      // Fewer than one pixel in 500 may differ. For the airplane that is a limit of 1765 at 1120 x
      // 788 and of 441 at 560 x 394.
      EXPECT_LT(bad, solution.w * solution.h / 500)
          << id << " " << file << ": " << bad << " pixels differ from the pieces composed at their homes";
    }
  }
}

// Frame numbers: byte order of the ids, except four spin pictures numbered before their base.
std::map<std::string, int> expectedFrameNumbers() {
  std::vector<std::string> ids;
  for (const auto& [n, list] : kVehiclesByPieces) ids.insert(ids.end(), list.begin(), list.end());
  std::sort(ids.begin(), ids.end());
  // In byte order a name comes before the same name with "_v2" added, so for these four the next
  // entry is the spin picture and swapping neighbours is enough. "doubledecker" moves from 21 to
  // 22 and its "_v2" takes 21. A new id sorting between such a pair would break this.
  for (const char* base : {"doubledecker", "police", "schoolbus", "sportscar"}) {
    const auto a = std::find(ids.begin(), ids.end(), std::string(base));
    std::iter_swap(a, a + 1);
  }
  std::map<std::string, int> out;
  // Frame numbers begin at 1, list positions at 0.
  for (size_t i = 0; i < ids.size(); ++i) out[ids[i]] = static_cast<int>(i) + 1;
  return out;
}

// Runs a small headless engine on the built resource tree, so the sheets are loaded by the
// engine's own loader and not just parsed. The folder check is fatal and comes first, so the
// engine never starts on an empty path.
class ThumbnailSheet : public testsupport::HeadlessTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(resourceDir().empty()) << "TG_RESOURCE_DIR is not set";
    start(320, 240, resourceDir());
  }
};

TEST_F(ThumbnailSheet, LoadsThroughTheEngineWithItsNumberingAndFrames) {
  auto sheet = engine::ImageSheet::load("Assets/Cars/Puzzles/MainMenu/mainmenu.json");
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(sheet->texture());
  EXPECT_EQ(sheet->contentWidth(), 1105);
  EXPECT_EQ(sheet->contentHeight(), 992);
  ASSERT_EQ(sheet->frameCount(), 85);
  // Numbers written out by hand, independent of expectedFrameNumbers, so a mistake in that rule
  // cannot confirm itself. They include both members of each swapped pair.
  for (const auto& [name, number] : std::map<std::string, int>{{"airplane", 1},
                                                                {"doubledecker_v2", 21},
                                                                {"doubledecker", 22},
                                                                {"motorboat", 43},
                                                                {"police_v2", 45},
                                                                {"police", 46},
                                                                {"racecar", 47},
                                                                {"schoolbus_v2", 53},
                                                                {"schoolbus", 54},
                                                                {"sportscar_v2", 65},
                                                                {"sportscar", 66},
                                                                {"yacht", 85}})
    EXPECT_EQ(sheet->frameNumber(name), number) << name;
  EXPECT_EQ(sheet->frameIndex().size(), 85u);
  for (const auto& [name, number] : expectedFrameNumbers()) EXPECT_EQ(sheet->frameNumber(name), number) << name;

  const engine::SheetFrame& first = sheet->frame(1);
  EXPECT_EQ((Rect{first.x, first.y, first.width, first.height}), (Rect{125, 282, 125, 89}));
  std::vector<Rect> rects;
  for (int n = 1; n <= 85; ++n) {
    const engine::SheetFrame& f = sheet->frame(n);
    // Seventeen frames carry the trimmed mark: 1 to 20 without 4, 5 and 12.
    const bool trimmed = n <= 20 && n != 4 && n != 5 && n != 12;
    EXPECT_EQ(f.trimmed, trimmed) << "frame " << n;
    if (f.trimmed) {
      // The mark has no visible effect on these frames: the offset is zero and the source size
      // equals the frame, so nothing was really cut away.
      EXPECT_EQ(f.sourceX, 0) << n;
      EXPECT_EQ(f.sourceY, 0) << n;
      EXPECT_EQ(f.sourceWidth, f.width) << n;
      EXPECT_EQ(f.sourceHeight, f.height) << n;
    }
    EXPECT_TRUE(f.width >= 86 && f.width <= 134 && f.height >= 65 && f.height <= 125)
        << "frame " << n << " is " << f.width << " x " << f.height;
    const Rect r{f.x, f.y, f.width, f.height};
    // Compared only with the frames before it, which covers each pair once. Frames may touch, as a
    // shared edge has no area.
    for (const Rect& o : rects) EXPECT_EQ(overlap(r, o), 0) << "frame " << n << " overlaps another";
    rects.push_back(r);
  }
}

TEST_F(ThumbnailSheet, PicturesAndTheDoubleSizeTwinMatchTheDescriptor) {
  const fs::path dir = puzzlesDir() / "MainMenu";
  EXPECT_EQ(pngSize(dir / "mainmenu.png"), (Size{1105, 992}));
  EXPECT_EQ(pngSize(dir / "mainmenu-hd.png"), (Size{2210, 1984}));
  auto base = engine::ImageSheet::load("Assets/Cars/Puzzles/MainMenu/mainmenu.json");
  auto hd = engine::ImageSheet::load("Assets/Cars/Puzzles/MainMenu/mainmenu-hd.json");
  ASSERT_TRUE(base && hd);
  EXPECT_EQ(hd->contentWidth(), 2210);
  EXPECT_EQ(hd->contentHeight(), 1984);
  // Both sheets must give a name the same number, so that a number looked up in one picks the same
  // vehicle in the other.
  EXPECT_EQ(hd->frameIndex(), base->frameIndex());
  // Fatal on failure, because the loop below uses the base sheet's numbers on both sheets.
  ASSERT_EQ(hd->frameCount(), base->frameCount());
  // Each frame holds its thumbnail: mostly drawn, and the sheet around the frames is empty.
  const Pixels pixels = decode(dir / "mainmenu.png");
  ASSERT_EQ(pixels.w, 1105);
  // One mark per sheet pixel, set for all that lie inside some frame. The loop over the frames has
  // to finish before the stray count reads them.
  std::vector<uint8_t> covered(static_cast<size_t>(pixels.w) * pixels.h, 0);
  for (int n = 1; n <= base->frameCount(); ++n) {
    const auto& f = base->frame(n);
    const auto& g = hd->frame(n);
    // Position and size both double: frame 1 at (125, 282) with 125 x 89 becomes (250, 564) with
    // 250 x 178.
    EXPECT_EQ((Rect{g.x, g.y, g.width, g.height}), (Rect{f.x * 2, f.y * 2, f.width * 2, f.height * 2})) << n;
    int drawn = 0;
    for (int y = f.y; y < f.y + f.height; ++y)
      for (int x = f.x; x < f.x + f.width; ++x) {
        drawn += pixels.at(x, y)[3] > 128 ? 1 : 0;
        covered[static_cast<size_t>(y) * pixels.w + x] = 1;
      }
    // More than a tenth of the frame must be at least half opaque; for frame 1 that is more than
    // 125 * 89 / 10 = 1112 pixels.
    EXPECT_GT(drawn, f.width * f.height / 10) << "frame " << n << " is nearly empty";
  }
  // Stricter than the count inside the frames: outside them even the faintest alpha above 0
  // counts.
  int stray = 0;
  for (int y = 0; y < pixels.h; ++y)
    for (int x = 0; x < pixels.w; ++x) stray += !covered[static_cast<size_t>(y) * pixels.w + x] && pixels.at(x, y)[3] > 0;
  EXPECT_EQ(stray, 0) << "pixels drawn outside every frame";
}

}  // namespace
