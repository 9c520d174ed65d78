/*
 * Builds level and parallax JSON from a recipe's rules, with random choices that repeat for the
 * same seed. The ground is laid from left to right as a list of points, and jumps, obstacles and
 * sinkholes record their elements as the ground beneath them is laid. Decorations, coin rows and
 * flags are set afterwards, on the finished surface. Draws for a level come from one engine in
 * sequence, so adding, removing or reordering a draw changes what is drawn after it. As y grows
 * downward, raising something means subtracting.
 */
#include "level_generator.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace assetgen {
namespace {

using nlohmann::json;
namespace L = level_limits;

// Portable draws from a seeded engine (the standard distributions differ between libraries).
class Rng {
 public:
  explicit Rng(uint64_t seed) : gen_(seed) {}
  // The top 53 bits, as many as a double holds exactly, are scaled to a fraction from 0 up to but
  // not including 1.
  double uniform(double a, double b) { return a + (b - a) * static_cast<double>(gen_() >> 11) * 0x1.0p-53; }
  // Both ends can come up, so b must not be less than a. For 20 to 30 there are 11 values: a draw
  // of 5000 leaves 6 and gives 26.
  int integer(int a, int b) { return a + static_cast<int>(gen_() % static_cast<uint64_t>(b - a + 1)); }

 private:
  std::mt19937_64 gen_;
};

double round2(double v) { return std::round(v * 100) / 100; }

json element(const LevelPicture& p, double x, double y) {
  return {{"name", p.name()}, {"src", p.src}, {"width", p.w}, {"height", p.h},
          {"x", round2(x)},   {"y", round2(y)}, {"rotation", 0}};
}

// The surface as it is laid, and the stretches that carry coin rows and decorations.
struct Track {
  // Parallel lists with one x and one y per point. x() and y() read the last point, so one must
  // have been laid before they are called.
  std::vector<double> xs, ys;
  std::vector<std::pair<double, double>> hills;  // x ranges of rolling ground
  double x() const { return xs.back(); }
  double y() const { return ys.back(); }
  // Later steps start from the stored, rounded values, so rounding errors do not add up along the
  // track.
  void push(double x, double y) {
    xs.push_back(std::round(x));
    ys.push_back(std::round(y * 10) / 10);
  }
  double yAt(double x) const {
    if (x <= xs.front()) return ys.front();
    for (size_t i = 1; i < xs.size(); ++i)
      if (x <= xs[i]) return xs[i] == xs[i - 1] ? ys[i] : ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
    return ys.back();
  }
};

constexpr double kBaseY = 500;
constexpr double kStartFlagX = 300;
constexpr double kStartFlat = 760;   // the car stands and starts on flat ground
constexpr int kEndPoints = 46;       // at 20 apart at least, 920 of flat track
constexpr double kEndFlagInset = 160;
constexpr double kShelfMargin = 100;  // flat ground either side of an obstacle or sinkhole
constexpr double kCoinLift = 30;      // coins float this far above the surface
// The extra lift of an arc at its middle, on top of kCoinLift, so the middle coin floats about 90
// above the line from lip to foot.
constexpr double kArcPeak = 60;

struct Feature {
  enum Kind { Obstacle, Jump, Sinkhole } kind;
  std::string name;  // obstacles
  double length = 0; // x the feature spans (estimated for jumps)
};

// Lays out a single level; the track, the flag position and the collected elements build up in its
// members, so each level needs a new object.
class LevelLayout {
 public:
  LevelLayout(const GameRules& g, size_t index)
      : g_(g), spec_(g.levels.at(index)), index_(index), rng_(g.seed * 7919 + index * 104729 + 17) {
    // Level 1 gets 0.4 of the limit because checkLevelSet allows it half. The others stay at 0.85,
    // which leaves room for rounding: 0.05 in y over a step of 20 shifts a slope by 0.0025.
    slope_ = g.maxSlope * (index == 0 ? 0.4 : 0.85);
    lambda1_ = rng_.uniform(700, 1300), lambda2_ = rng_.uniform(260, 420);
    phase1_ = rng_.uniform(0, 2 * M_PI), phase2_ = rng_.uniform(0, 2 * M_PI);
  }

  json build() {
    // A hand-made surface gets no jumps, obstacles or sinkholes, and without rolling stretches it
    // has no coin rows or decorations either. Flags and big coins are still placed.
    if (spec_.surface) layHandSurface();
    else layTrack();
    return assemble();
  }

 private:
  std::string what() const { return "level " + std::to_string(index_ + 1); }
  // Whole numbers well inside the 10 to 40 that the level check accepts.
  double step() { return rng_.integer(20, 30); }

  void flatFor(double length) {
    // The last step may run past the asked length by less than 30: 760 from x 0 ends between 760
    // and 789.
    const double until = t_.x() + length;
    while (t_.x() < until) t_.push(t_.x() + step(), t_.y());
  }

  void hillsFor(int count) {
    const double from = t_.x();
    for (int i = 0; i < count; ++i) {
      const double dx = step(), x = t_.x() + dx;
      // Two waves of different length, weighted 0.65 and 0.35, so the target stays within
      // spec_.hills of the base height.
      const double target = kBaseY + spec_.hills * (0.65 * std::sin(2 * M_PI * x / lambda1_ + phase1_) +
                                                    0.35 * std::sin(2 * M_PI * x / lambda2_ + phase2_));
      // Limits the move to the allowed slope. After a feature that ended far from the wave, the
      // ground climbs back over several steps: with slope 0.34 and a step of 20 it moves 6.8 at
      // most.
      const double dy = std::clamp(target - t_.y(), -slope_ * dx, slope_ * dx);
      t_.push(x, t_.y() + dy);
    }
    if (count > 0) t_.hills.emplace_back(from, t_.x());
  }

  // A kicker: up at a steady slope, then down past where it began; coins arc from its lip to
  // the foot of the far side.
  void jump() {
    // The fall is 40 more than the rise, so the foot lies below where the jump began. That puts
    // lower ground under the arc's coins than at the lip, which the check for high coins asks for.
    const double s = g_.maxSlope * 0.8, rise = rng_.uniform(50, 90), drop = rise + 40;
    for (double risen = 0; risen < rise;) {
      const double dx = step(), dy = std::min(s * dx, rise - risen);
      t_.push(t_.x() + dx, t_.y() - dy);
      risen += dy;
    }
    const double lipX = t_.x(), lipY = t_.y();
    for (double fallen = 0; fallen < drop;) {
      const double dx = step(), dy = std::min(s * dx, drop - fallen);
      t_.push(t_.x() + dx, t_.y() + dy);
      fallen += dy;
    }
    const double footX = t_.x(), footY = t_.y(), span = footX - lipX;
    std::vector<json> arc;
    for (double d = 0; d <= span; d += 30) {
      // u runs from 0 at the lip to 1 at the foot, and 4u(1 - u) is 0 at both ends and 1 halfway.
      // The end coins therefore float 30 above the line and the middle one 90.
      const double u = d / span, line = lipY + (footY - lipY) * u;
      arc.push_back(element(g_.coin, lipX + d, line - kCoinLift - kArcPeak * 4 * u * (1 - u)));
    }
    arcs_.push_back(arc);
    flatFor(60);  // land on level ground
  }

  void obstacle(const std::string& name) {
    // Used without a test because layTrack has already refused unknown names.
    const auto it = g_.obstacles.find(name);
    const ObstacleKind& k = it->second;
    // Taken before flatFor moves the end of the track, so the obstacle starts 100 into its shelf
    // and has at least 100 of flat ground behind it.
    const double x = t_.x() + kShelfMargin;
    flatFor(k.picture.w + 2 * kShelfMargin);
    const double bottom = t_.y() - (k.sleeping ? 2 : 0);
    obstacles_.push_back(element(k.picture, x, bottom - k.picture.h));
  }

  void sinkhole() {
    const LevelPicture& p = g_.sinkhole;
    const double x = t_.x() + kShelfMargin;
    flatFor(p.w + 2 * kShelfMargin);
    // Centred on the surface: half of the zone is above the ground and half below.
    sensors_.push_back(element(p, x, t_.y() - p.h / 2));
  }

  void layTrack() {
    const int total = spec_.points - 1;  // the surface, without the bottom-left corner
    std::vector<Feature> features;
    for (const auto& name : spec_.obstacles) {
      const auto it = g_.obstacles.find(name);
      if (it == g_.obstacles.end()) throw BuildError(what() + ": unknown obstacle \"" + name + "\"");
      features.push_back({Feature::Obstacle, name, it->second.picture.w + 2 * kShelfMargin});
    }
    // Jumps and sinkholes go in among the obstacles, which keep their listed order.
    auto insert = [&](Feature f) {
      // The upper bound is the size itself, so a feature can also land after the last one.
      features.insert(features.begin() + rng_.integer(0, static_cast<int>(features.size())), f);
    };
    // An upper estimate, as rise and fall come to at most 90 + 130. For a maxSlope of 0.5 it gives
    // 260 / 0.4 + 60 = 710.
    for (int i = 0; i < spec_.jumps; ++i) insert({Feature::Jump, "", 2 * 130 / (g_.maxSlope * 0.8) + 60});
    for (int i = 0; i < spec_.sinkholes; ++i) insert({Feature::Sinkhole, "", g_.sinkhole.w + 2 * kShelfMargin});

    t_.push(0, kBaseY);
    flatFor(kStartFlat);
    // Assumes the shortest step of 20 and adds two spare points, so a length of 710 reserves 38.
    auto pointsOf = [](const Feature& f) { return static_cast<int>(std::ceil(f.length / 20)) + 2; };
    for (size_t k = 0; k <= features.size(); ++k) {
      // Worked out anew each round, so points that a feature reserved but did not use go to the
      // hills that follow.
      const int left = total - kEndPoints - static_cast<int>(t_.xs.size());
      int reserved = 0;
      for (size_t r = k; r < features.size(); ++r) reserved += pointsOf(features[r]);
      const int gaps = static_cast<int>(features.size() - k) + 1;
      // The free points are shared over the remaining gaps: 400 left with 100 reserved and two
      // features to come gives 100 to each of three. The last stretch takes what is left, which
      // brings the track to exactly the number of points asked for.
      const int hills = k == features.size() ? left : (left - reserved) / gaps;
      if (hills < 0) throw BuildError(what() + ": " + std::to_string(spec_.points) + " points are too few for its jumps, obstacles and sinkholes");
      hillsFor(hills);
      if (k == features.size()) break;
      const Feature& f = features[k];
      if (f.kind == Feature::Obstacle) obstacle(f.name);
      else if (f.kind == Feature::Jump) jump();
      else sinkhole();
    }
    // At least 46 x 20 = 920 of flat ground follows, so no less than 760 remains after the flag.
    endFlagX_ = t_.x() + kEndFlagInset;
    for (int i = 0; i < kEndPoints; ++i) t_.push(t_.x() + step(), t_.y());
  }

  void layHandSurface() {
    for (const auto& [x, y] : *spec_.surface) {
      // Stored directly instead of through push(), so hand-made points keep their exact values.
      t_.xs.push_back(x);
      t_.ys.push_back(y);
    }
    if (t_.xs.empty()) throw BuildError(what() + ": an empty surface");
    endFlagX_ = std::max(kStartFlat, t_.xs.back() - L::kRunOut - 100);
  }

  json coinsLayer() {
    json coins = json::array();
    coins.push_back(element(g_.startFlag, kStartFlagX, t_.yAt(kStartFlagX) - 100));
    int bigLeft = spec_.bigCoins;
    // The middle coin of each arc is a big coin while the level still has big coins to give.
    for (auto& arc : arcs_) {
      const size_t mid = arc.size() / 2;
      for (size_t i = 0; i < arc.size(); ++i) {
        if (i == mid && bigLeft > 0) {
          // A coin's position is its bottom centre, a big coin's its top left corner. For 46 x 58,
          // a coin at (1000, 440) becomes a big coin at (977, 382).
          const double cx = arc[i]["x"], bottom = arc[i]["y"];
          coins.push_back(element(g_.bigCoin, cx - g_.bigCoin.w / 2, bottom - g_.bigCoin.h));
          --bigLeft;
        } else {
          coins.push_back(arc[i]);
        }
      }
    }
    // Rows of five coins along the rolling stretches, one every 600 or so.
    for (const auto& [from, to] : t_.hills) {
      // Keeps 150 free at both ends. A row is 4 x 30 = 120 long, so it stays on its own stretch.
      for (double x = from + 150; x + 150 < to; x += rng_.uniform(500, 700)) {
        // The draw is made only while big coins are left, so changing their number also shifts the
        // rows that follow.
        if (bigLeft > 0 && rng_.uniform(0, 1) < 0.3) {
          coins.push_back(element(g_.bigCoin, x - g_.bigCoin.w / 2, t_.yAt(x) - kCoinLift - g_.bigCoin.h));
          --bigLeft;
          continue;
        }
        for (int c = 0; c < 5; ++c) coins.push_back(element(g_.coin, x + 30 * c, t_.yAt(x + 30 * c) - kCoinLift));
      }
    }
    // Any big coins still to give sit on the start of the run-out, before the flag.
    for (double x = endFlagX_ - 140; bigLeft > 0; --bigLeft, x += 60)
      coins.push_back(element(g_.bigCoin, x, t_.yAt(x) - kCoinLift - g_.bigCoin.h));
    // Two flag heights above the ground, as checkCoins requires.
    coins.push_back(element(g_.endFlag, endFlagX_, t_.yAt(endFlagX_) - 2 * g_.endFlag.h));
    return coins;
  }

  json decorationLayer() {
    json out = json::array();
    if (g_.decorations.empty()) return out;
    for (const auto& [from, to] : t_.hills) {
      for (double x = from + rng_.uniform(40, 200); x + 200 < to; x += rng_.uniform(280, 460)) {
        const LevelPicture& d = g_.decorations[static_cast<size_t>(rng_.integer(0, static_cast<int>(g_.decorations.size()) - 1))];
        const double left = t_.yAt(x), right = t_.yAt(x + d.w);
        if (std::fabs(left - right) > 12) continue;  // stands only on gentle ground
        // Set from the lower of the two corners and sunk by 6, so no gap shows under either:
        // ground at 500 and 508 puts the base at 514.
        out.push_back(element(d, x, std::max(left, right) - d.h + 6));
      }
    }
    return out;
  }

  json assemble() {
    const double lowest = *std::max_element(t_.ys.begin(), t_.ys.end());
    // 720 below the lowest ground, 20 more than the check demands: 563.4 rounds up to 564 and
    // gives 1284.
    const double bottom = std::ceil(lowest) + L::kBottomBelow + 20;
    std::string polygon = "0," + json(bottom).dump();
    for (size_t i = 0; i < t_.xs.size(); ++i) polygon += "," + json(t_.xs[i]).dump() + "," + json(t_.ys[i]).dump();
    json layers = json::array();
    // Decorations draw from the engine before the coins do, so swapping these two lines would move
    // both.
    layers.push_back({{"name", "decoration"}, {"elements", decorationLayer()}});
    layers.push_back({{"name", "coins"}, {"elements", coinsLayer()}});
    layers.push_back({{"name", "obsticles"}, {"elements", obstacles_}});
    if (!sensors_.empty()) layers.push_back({{"name", "sensors"}, {"elements", sensors_}});
    return {{"config", {{"height", bottom}}}, {"level", layers}, {"polygon", polygon}};
  }

  const GameRules& g_;
  const LevelSpec& spec_;
  size_t index_;
  Rng rng_;
  double slope_, lambda1_, lambda2_, phase1_, phase2_;
  Track t_;
  double endFlagX_ = 0;
  std::vector<std::vector<json>> arcs_;
  json obstacles_ = json::array(), sensors_ = json::array();
};

}  // namespace

json generateLevel(const GameRules& rules, size_t index) { return LevelLayout(rules, index).build(); }

// Shared with checkParallaxFile, so the generator and the check agree on the width. For a longest
// x of 30000 the clouds need 3000, the hills 4500 and the pattern 7500.
double parallaxWidthFor(const std::string& layer, double longestX) {
  const double rate = layer == "clouds" ? 0.05 : layer == "hills" ? 0.1 : 0.2;
  return 1500 + rate * longestX;
}

json generateParallax(const GameRules& rules, double longestX) {
  Rng rng(rules.seed * 31 + 5);
  json layers = json::array();
  for (const char* name : {"clouds", "hills", "pattern"}) {
    const ParallaxRow& row = rules.parallax.at(name);
    json elements = json::array();
    // The extra 200 takes the row clearly past the needed width, since the check refuses one that
    // only just reaches it.
    const double width = parallaxWidthFor(name, longestX) + 200;
    size_t k = 0;
    // Pictures repeat in their listed order, and a row without pictures stays empty. A picture's
    // width plus its gap must be positive, or x would not advance and the loop would not end.
    for (double x = 0; !row.pictures.empty() && x < width; ++k) {
      const LevelPicture& p = row.pictures[k % row.pictures.size()];
      // Only clouds vary in height, and the other rows use no draw here.
      elements.push_back(element(p, x, row.y + (name == std::string("clouds") ? rng.uniform(-40, 40) : 0)));
      x += p.w + rng.uniform(row.gapMin, row.gapMax);
    }
    layers.push_back({{"name", name}, {"elements", elements}});
  }
  return {{"level", layers}};
}

}  // namespace assetgen
