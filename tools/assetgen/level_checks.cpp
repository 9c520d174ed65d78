/*
 * Validates level and parallax JSON and gathers the problems as text, so that one run can report
 * many. A level's polygon is parsed into points and checked first; only an outline without
 * problems becomes the surface against which flags, coins, obstacles and sinkholes are measured.
 * In these files y grows downward, so a larger y is lower ground, and the gap under an object is
 * the surface's y minus the object's. Obstacle sizes come from a shape table when there is one and
 * from the recipe otherwise, and that choice also decides whether obstacle pictures are looked up.
 */
#include "level_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "level_generator.h"

namespace assetgen {
namespace {

using nlohmann::json;
namespace L = level_limits;
using Points = std::vector<std::pair<double, double>>;

// Stream formatting keeps messages short: 12.5 stays 12.5, where std::to_string would give
// 12.500000. It shows six significant digits, so 12345.67 appears as 12345.7.
std::string num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// "coin.png" becomes "coin", and a name without the ending is returned unchanged. A bare ".png" is
// kept too, so the result is not empty for it.
std::string stem(const std::string& name) {
  return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0 ? name.substr(0, name.size() - 4) : name;
}

// The surface (the outline without its bottom-left corner) as a function of x.
struct Surface {
  // A reference, so the points must outlive this object. They must not be empty and their x must
  // not go back, which checkOutline ensures before run() builds one.
  const Points& p;
  // Interpolates between the two points around x and holds the end heights beyond them. With (0,
  // 500) and (20, 490), x 5 gives 497.5.
  double yAt(double x) const {
    if (x <= p.front().first) return p.front().second;
    for (size_t i = 1; i < p.size(); ++i)
      if (x <= p[i].first)
        return p[i].first == p[i - 1].first ? p[i].second
                                            : p[i - 1].second + (p[i].second - p[i - 1].second) * (x - p[i - 1].first) /
                                                                    (p[i].first - p[i - 1].first);
    return p.back().second;
  }
  // The lowest and the highest y over [a, b].
  std::pair<double, double> range(double a, double b) const {
    // The ground is straight between points, so its extremes lie at the two ends or at points in
    // between; nothing else needs sampling. As y grows downward, the first value returned is the
    // highest ground.
    double lo = std::min(yAt(a), yAt(b)), hi = std::max(yAt(a), yAt(b));
    for (const auto& [x, y] : p)
      if (x > a && x < b) lo = std::min(lo, y), hi = std::max(hi, y);
    return {lo, hi};
  }
  // Allows half a unit between the highest and lowest ground over the whole stretch, not per step,
  // so a long gentle slope is not flat.
  bool flat(double a, double b) const {
    const auto [lo, hi] = range(a, b);
    return hi - lo <= 0.5;
  }
};

// One entry of a layer after its fields have been checked, so the checks can use plain numbers
// without testing for keys.
struct Element {
  std::string name, src;
  double w = 0, h = 0, x = 0, y = 0, rotation = 0;
};

// The drawn elements of a layer; format problems go to `problems`.
std::vector<Element> elementsOf(const json& layer, const std::string& where, std::vector<std::string>& problems) {
  std::vector<Element> out;
  if (!layer.is_object() || !layer.contains("name") || !layer["name"].is_string() || !layer.contains("elements") ||
      !layer["elements"].is_array()) {
    problems.push_back(where + ": a layer needs a \"name\" and an \"elements\" array");
    return out;
  }
  for (const auto& e : layer["elements"]) {
    // A null entry is passed over without a problem.
    if (e.is_null()) continue;
    if (!e.is_object()) {
      problems.push_back(where + ": an element is not an object");
      continue;
    }
    if (!e.contains("width")) continue;  // not drawn
    bool ok = true;
    // The order inside the condition matters: contains() must come before e[f], because indexing a
    // const object with a missing key is undefined. Once ok is false, the later fields are not
    // touched.
    for (const char* f : {"name", "src"}) ok = ok && e.contains(f) && e[f].is_string();
    for (const char* f : {"width", "height", "x", "y", "rotation"}) ok = ok && e.contains(f) && e[f].is_number();
    if (!ok) {
      problems.push_back(where + ": an element with a width needs name, src, width, height, x, y and rotation");
      continue;
    }
    out.push_back({e["name"], e["src"], e["width"], e["height"], e["x"], e["y"], e["rotation"]});
  }
  return out;
}

bool close(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

// Checks one level and collects its problems. It keeps references to the rules, names and lookup
// function, so they must outlive it.
class LevelCheck {
 public:
  LevelCheck(const GameRules& g, size_t index, const ObstacleNames& names, const SrcExists& exists)
      : g_(g), names_(names), exists_(exists), what_("level " + std::to_string(index + 1)) {}

  // A bad config is noted and checking goes on, since nothing later reads it. A missing layer
  // array or a bad outline ends the run, because the placement checks would have nothing sound to
  // measure against.
  std::vector<std::string> run(const json& level) {
    if (!level.is_object() || !level.contains("config") || !level["config"].is_object() ||
        !level["config"].contains("height") || !level["config"]["height"].is_number())
      fail("needs \"config\" with a numeric \"height\"");
    if (!level.contains("level") || !level["level"].is_array()) return fail("needs a \"level\" array of layers"), problems_;
    const auto outline = levelOutline(level);
    if (!outline) return fail("\"polygon\" must be a text of comma-separated x, y numbers, two points at least"), problems_;
    if (!checkOutline(*outline)) return problems_;
    // Drops the first point, the bottom-left corner, which is no part of the ground. The points
    // live in a member because the Surface only refers to them and checkCoins also needs the last
    // one.
    surface_ = Points(outline->begin() + 1, outline->end());
    const Surface s{surface_};
    for (const auto& layer : level["level"]) {
      const auto elements = elementsOf(layer, what_, problems_);
      const std::string name = layer.is_object() ? layer.value("name", std::string()) : std::string();
      for (const auto& e : elements) {
        const bool obstacle = name == "obsticles";
        // Obstacle pictures are looked up only when the names came from the shape table; with
        // names from the recipe a missing obstacle picture is not reported. Other layers are
        // checked either way.
        if ((!obstacle || names_.fromTable) && !exists_(e.src)) fail("missing src \"" + e.src + "\"");
      }
      if (name == "coins") checkCoins(elements, s);
      else if (name == "obsticles") checkObstacles(elements, s);
      else if (name == "sensors") checkSensors(elements, s);
    }
    return problems_;
  }

 private:
  void fail(const std::string& why) { problems_.push_back(what_ + ": " + why); }

  bool checkOutline(const Points& p) {
    // Problems may already hold a complaint about the config, so success means that no new one was
    // added, not that the list is empty.
    const size_t before = problems_.size();
    const auto [x0, y0] = p.front();
    if (x0 != 0) fail("the outline must start at x 0");
    if (p.size() == 1111 || p.size() == 11111) fail("an outline of exactly " + std::to_string(p.size()) + " points ends in an empty track chunk");
    // Tracks the greatest y, which is the lowest ground, hence the start far below any real value.
    double lowest = -1e300;
    for (size_t i = 1; i < p.size(); ++i) {
      const auto [x, y] = p[i];
      const std::string at = "point " + std::to_string(i + 1) + " (" + num(x) + ", " + num(y) + ")";
      if (x < x0) fail(at + " lies left of the first");
      else if (x < p[i - 1].first) fail(at + ": x goes back");
      if (y > y0) fail(at + " lies below the first");
      lowest = std::max(lowest, y);
      // The first surface point sits straight above the corner at x 0, so the step and slope rules
      // begin with the point after it.
      if (i == 1) {
        if (x != 0) fail("the surface must start at x 0");
        continue;
      }
      const double dx = x - p[i - 1].first, dy = y - p[i - 1].second;
      // The slope is looked at only when the step is in range, which also keeps dx from being zero
      // in the division. A step of 20 that rises or falls 10 has slope 0.5; the 1e-9 absorbs
      // rounding at the limit.
      if (dx < L::kStepMin || dx > L::kStepMax) fail(at + " is " + num(dx) + " from the point before (10 to 40)");
      else if (std::fabs(dy / dx) > g_.maxSlope + 1e-9) fail(at + ": slope " + num(std::fabs(dy / dx)) + " is steeper than " + num(g_.maxSlope));
    }
    if (p.size() < 3) fail("the outline needs a surface of two points at least");
    else if (y0 < lowest + L::kBottomBelow) fail("the first point must lie 700 or more below the lowest point of the surface");
    return problems_.size() == before;
  }

  void checkCoins(const std::vector<Element>& elements, const Surface& s) {
    int starts = 0, ends = 0;
    for (const auto& e : elements) {
      const std::string n = stem(e.name);
      if (n == "startflag") {
        ++starts;
        // Positive when the flag's y is above the ground. The generator uses 100, the middle of
        // the allowed range.
        const double gap = s.yAt(e.x) - e.y;
        if (gap < L::kStartGapMin || gap > L::kStartGapMax) fail("the surface lies " + num(gap) + " below the start flag (80 to 120)");
        // The flat stretch runs from the track's start to 200 past the flag's right edge: a flag
        // at x 300 and 60 wide needs flat ground up to 560.
        if (!s.flat(0, e.x + e.w + 200)) fail("the start is not flat");
      } else if (n == "endflag") {
        ++ends;
        // A flag 100 high over ground at y 500 must have y 300, which is where the generator puts
        // it.
        if (!close(e.y + 2 * e.h, s.yAt(e.x), 0.5)) fail("the end flag's y + 2 x its height is not on the surface");
        // The length is tested apart from the flatness, because yAt holds the last height beyond
        // the end and a track that is too short would look flat.
        if (surface_.back().first < e.x + L::kRunOut || !s.flat(e.x - 2 * e.w, e.x + L::kRunOut))
          fail("the end flag needs 700 of flat track after it");
      } else if (n == "coin") {
        if (e.w != L::kCoinW || e.h != L::kCoinH) fail("a coin is 12 x 15, not " + num(e.w) + " x " + num(e.h));
        checkCoinHeight(e.x, e.y, s);  // (x, y) is the coin's bottom centre
      } else if (n == "bcoin") {
        if (e.w != L::kBigCoinW || e.h != L::kBigCoinH) fail("a big coin is 46 x 58, not " + num(e.w) + " x " + num(e.h));
        // A big coin is placed by its top left corner, so its bottom centre is worked out first:
        // 46 x 58 at (100, 412) gives (123, 470).
        checkCoinHeight(e.x + e.w / 2, e.y + e.h, s);
      } else {
        fail("\"" + e.name + "\" has no place in the coins layer");
      }
    }
    if (starts != 1 || ends != 1) fail("needs one start flag and one end flag");
  }

  // 20 to 40 above the surface; higher only in an arc over a jump: then the ground falls away
  // under the coin, and the coin stays within reach of a car flying off the higher ground just
  // behind it.
  void checkCoinHeight(double x, double bottom, const Surface& s) {
    // Here behind is the highest ground in the 150 before the coin. With ground at 600, a coin
    // bottom at 500 and a lip at 520, the gap is 100 and the coin is 20 above the lip; it passes
    // if both are within the arc limits.
    const double ground = s.yAt(x), gap = ground - bottom, behind = s.range(x - 150, x).first;
    const bool arc = gap <= L::kArcGapMax && behind < ground && behind - bottom <= L::kArcAboveLip;
    if (gap < L::kCoinGapMin || (gap > L::kCoinGapMax && !arc))
      fail("a coin at x " + num(x) + " floats " + num(gap) + " above the surface (20 to 40, or an arc over a jump)");
  }

  void checkObstacles(const std::vector<Element>& elements, const Surface& s) {
    for (const auto& e : elements) {
      const std::string n = stem(e.name);
      const std::string at = "obstacle \"" + n + "\" at x " + num(e.x);
      const auto known = names_.sizes.find(n);
      // Without a known size the remaining checks mean nothing, so the obstacle is skipped after
      // this one problem.
      if (known == names_.sizes.end()) {
        fail("unknown obstacle \"" + n + "\"" + (names_.fromTable ? " (not in " + g_.obstacleTable + ")" : ""));
        continue;
      }
      // Searching backwards from position 0 can match only at the start, so this tests for the
      // prefix "tree".
      if (g_.treesOnly && n.rfind("tree", 0) != 0) fail(at + ": this game's obstacles are trees");
      if (!close(e.w, known->second.w, 1) || !close(e.h, known->second.h, 1))
        fail(at + " is " + num(e.w) + " x " + num(e.h) + ", its picture " + num(known->second.w) + " x " + num(known->second.h));
      if (e.rotation != 0) fail(at + " must stand upright");
      if (!s.flat(e.x - 20, e.x + e.w + 20)) fail(at + " does not stand on a flat shelf");
      // The shape table can know a name that the recipe does not. Such an obstacle is treated as
      // not sleeping and as having no passable entry.
      const auto kind = g_.obstacles.find(n);
      const bool sleeping = kind != g_.obstacles.end() && kind->second.sleeping;
      // The distance from the obstacle's bottom to the ground at its middle. A sleeping one needs
      // more than 0 and at most 5, and the generator leaves 2; the others must be within 0.5
      // either way.
      const double under = s.yAt(e.x + e.w / 2) - (e.y + e.h);
      if (sleeping ? (under <= 0 || under > 5) : !close(under, 0, 0.5))
        fail(at + (sleeping ? " must sit just above the surface" : " must stand on the surface"));
      // Being taller than passHeight is accepted only if the recipe gives this obstacle a passable
      // entry.
      if (e.h > g_.passHeight && (kind == g_.obstacles.end() || kind->second.passable.empty()))
        fail(at + " is " + num(e.h) + " high: taller than every car of the game passes (" + num(g_.passHeight) + ")");
    }
  }

  // Sensor names are compared whole, without stripping ".png", and the ground must be flat over
  // exactly the zone's width.
  void checkSensors(const std::vector<Element>& elements, const Surface& s) {
    for (const auto& e : elements) {
      if (e.name != g_.sinkhole.name()) fail("unknown sensor zone \"" + e.name + "\"");
      else if (!s.flat(e.x, e.x + e.w)) fail("a sinkhole at x " + num(e.x) + " is not on flat ground");
    }
  }

  const GameRules& g_;
  const ObstacleNames& names_;
  const SrcExists& exists_;
  std::string what_;
  std::vector<std::string> problems_;
  Points surface_;
};

// Counts raw entries over all layers of that name, including null ones and those without a width
// that elementsOf leaves out.
size_t countIn(const json& level, const std::string& layer) {
  size_t n = 0;
  for (const auto& l : level.value("level", json::array()))
    if (l.is_object() && l.value("name", std::string()) == layer) n += l.value("elements", json::array()).size();
  return n;
}

}  // namespace

std::optional<Points> levelOutline(const json& level) {
  if (!level.is_object() || !level.contains("polygon") || !level["polygon"].is_string()) return std::nullopt;
  std::vector<double> numbers;
  std::istringstream in(level["polygon"].get<std::string>());
  for (std::string piece; std::getline(in, piece, ',');) {
    char* end = nullptr;
    const double v = std::strtod(piece.c_str(), &end);
    // The whole piece must be a number: "0, 500" is read, since strtod skips leading spaces, but
    // "0 ,500" is refused for the space left over. An empty piece between two commas, "nan" and a
    // number too large for a double are refused as well.
    if (piece.empty() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    numbers.push_back(v);
  }
  // Numbers must pair up, and two points are the least that callers can rely on.
  if (numbers.size() % 2 != 0 || numbers.size() < 4) return std::nullopt;
  Points p;
  for (size_t i = 0; i < numbers.size(); i += 2) p.emplace_back(numbers[i], numbers[i + 1]);
  return p;
}

std::optional<std::map<std::string, Size2>> readShapeExtents(const fs::path& table) {
  std::error_code ec;
  // A missing table is a normal case, answered with nothing so that the caller can fall back. Only
  // a table that exists but cannot be understood throws.
  if (!fs::is_regular_file(table, ec)) return std::nullopt;
  std::map<std::string, Size2> out;
  try {
    const json t = json::parse(readFile(table));
    for (const auto& [name, fixtures] : t.at("data").items()) {
      // The bounds start inside out so that the first point sets them all. They span all fixtures
      // of a name: corners (0, 0), (46, 0) and (46, 58) give 46 x 58.
      double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
      for (const auto& f : fixtures) {
        const auto& shape = f.at("shape");
        for (size_t i = 0; i + 1 < shape.size(); i += 2) {
          const double x = shape[i], y = shape[i + 1];
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
      }
      out[name] = {x1 - x0, y1 - y0};
    }
  } catch (const json::exception& e) {
    throw BuildError(table.string() + ": not a shape table: " + e.what());
  }
  return out;
}

// The table wins as a whole when it exists, and recipe sizes are not mixed in, so an obstacle that
// is only in the recipe is then unknown to the checks.
ObstacleNames obstacleNamesFor(const GameRules& rules, const fs::path& tree) {
  ObstacleNames n;
  if (auto table = readShapeExtents(tree / rules.obstacleTable)) {
    n.sizes = std::move(*table);
    n.fromTable = true;
    return n;
  }
  for (const auto& [name, kind] : rules.obstacles) n.sizes[name] = {kind.picture.w, kind.picture.h};
  return n;
}

std::vector<std::string> checkLevelFile(const json& level, const GameRules& rules, size_t index,
                                        const ObstacleNames& names, const SrcExists& exists) {
  return LevelCheck(rules, index, names, exists).run(level);
}

// Looks at the levels side by side. It parses the outlines itself, so it does not depend on
// checkLevelFile having run.
std::vector<std::string> checkLevelSet(const std::vector<json>& levels, const GameRules& rules) {
  std::vector<std::string> problems;
  if (levels.size() != 9) problems.push_back("a game has nine levels, not " + std::to_string(levels.size()));
  size_t before = 0, streaming = 0, sinking = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    const auto outline = levelOutline(levels[i]);
    // A malformed outline counts as zero points, so from the second level on it is also reported
    // as not longer than the one before.
    const size_t n = outline ? outline->size() : 0;
    if (i > 0 && n <= before) problems.push_back("level " + std::to_string(i + 1) + " must be longer than level " + std::to_string(i));
    before = n;
    // Each comparison adds 0 or 1, which counts the levels that meet the condition.
    streaming += n > static_cast<size_t>(L::kStreamingPoints);
    sinking += countIn(levels[i], "sensors") > 0;
  }
  if (!streaming) problems.push_back("one level needs more than 1500 points, so that its ground streams");
  if (!sinking) problems.push_back("no level has a sinkhole");
  if (!levels.empty()) {
    // Level 1 is won by holding forward: nothing to jump or wait for, gentle slopes only.
    if (countIn(levels[0], "obsticles") || countIn(levels[0], "sensors"))
      problems.push_back("level 1 must have no obstacles and no sinkholes");
    if (const auto p = levelOutline(levels[0]))
      for (size_t i = 2; i < p->size(); ++i) {
        const double dx = (*p)[i].first - (*p)[i - 1].first, dy = (*p)[i].second - (*p)[i - 1].second;
        if (dx > 0 && std::fabs(dy / dx) > 0.5 * rules.maxSlope + 1e-9) {
          problems.push_back("level 1 must keep its slopes within half the game's limit");
          // One steep step is enough; without the break a long hill would repeat the same line for
          // every point.
          break;
        }
      }
  }
  return problems;
}

std::vector<std::string> checkParallaxFile(const json& file, const GameRules& rules, double longestX,
                                           const SrcExists& exists) {
  std::vector<std::string> problems;
  const char* const names[] = {"clouds", "hills", "pattern"};
  // The loop below indexes three layers directly, so any other shape has to return here.
  if (!file.is_object() || !file.contains("level") || !file["level"].is_array() || file["level"].size() != 3)
    return {"paralax.json: needs a \"level\" array of three layers"};
  for (size_t i = 0; i < 3; ++i) {
    const json& layer = file["level"][i];
    const auto elements = elementsOf(layer, "paralax.json", problems);
    if (!layer.is_object() || layer.value("name", std::string()) != names[i]) {
      problems.push_back(std::string("paralax.json: layer ") + std::to_string(i + 1) + " must be \"" + names[i] + "\"");
      continue;
    }
    double right = 0;
    for (const auto& e : elements) {
      // The row's reach is its furthest right edge, whatever order the elements are in.
      right = std::max(right, e.x + e.w);
      if (!exists(e.src)) problems.push_back("paralax.json: missing src \"" + e.src + "\"");
    }
    // With hillsBand set, the hills row is excused from the width rule, though its name and
    // pictures are still checked.
    const bool drawn = !(rules.hillsBand && i == 1);
    const double need = parallaxWidthFor(names[i], longestX);
    if (drawn && right <= need)
      problems.push_back(std::string("paralax.json: \"") + names[i] + "\" reaches " + num(right) + ", not past " + num(need));
  }
  return problems;
}

}  // namespace assetgen
