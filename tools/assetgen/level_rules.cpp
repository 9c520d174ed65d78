/*
 * Turns a recipe's JSON into GameRules, checking form as it goes: the base folder, then obstacles,
 * pictures, parallax rows and levels. Keys read with at() must be present or the JSON library
 * throws, while those read with value() fall back to a default. Whether a level can be laid out by
 * these rules is not decided here.
 */
#include "level_rules.h"

namespace assetgen {
namespace {

using nlohmann::json;

// `what` names the picture in the error message. Both sizes must be above 0, so [12, 0] is
// refused.
LevelPicture pictureOf(const json& j, const std::string& what) {
  if (!j.is_object() || !j.contains("src") || !j.contains("size") || j.at("size").size() != 2)
    throw BuildError(what + ": a picture needs \"src\" and \"size\" [w, h]");
  LevelPicture p;
  p.src = j.at("src").get<std::string>();
  p.w = j.at("size").at(0).get<double>();
  p.h = j.at("size").at(1).get<double>();
  if (p.src.empty() || p.w <= 0 || p.h <= 0) throw BuildError(what + ": a picture needs a path and a size above 0");
  return p;
}

}  // namespace

GameRules parseGameRules(const json& r) {
  GameRules g;
  g.base = r.at("base").get<std::string>();
  // The slash matters because the job id is made by joining "Levels/" straight onto base.
  if (g.base.empty() || g.base.back() != '/') throw BuildError("\"base\" must be a folder ending in /");
  g.seed = r.value("seed", 1u);
  g.maxSlope = r.at("maxSlope").get<double>();
  g.passHeight = r.at("passHeight").get<double>();
  g.treesOnly = r.value("treesOnly", false);
  g.hillsBand = r.value("hillsBand", true);
  g.obstacleTable = r.at("obstacleTable").get<std::string>();
  for (const auto& [name, o] : r.at("obstacles").items()) {
    ObstacleKind k;
    k.picture = pictureOf(o, "obstacle " + name);
    k.passable = o.value("passable", std::string());
    k.spring = o.value("spring", false);
    k.sleeping = o.value("sleeping", false);
    g.obstacles[name] = k;
  }
  const json& pics = r.at("pictures");
  g.coin = pictureOf(pics.at("coin"), "coin");
  g.bigCoin = pictureOf(pics.at("bigCoin"), "bigCoin");
  g.startFlag = pictureOf(pics.at("startFlag"), "startFlag");
  g.endFlag = pictureOf(pics.at("endFlag"), "endFlag");
  g.sinkhole = pictureOf(pics.at("sinkhole"), "sinkhole");
  for (const auto& d : r.value("decorations", json::array())) g.decorations.push_back(pictureOf(d, "decoration"));
  // The three rows are required in every recipe, hills too when hillsBand is true and that row is
  // not drawn.
  for (const char* layer : {"clouds", "hills", "pattern"}) {
    const json& row = r.at("parallax").at(layer);
    ParallaxRow p;
    for (const auto& pic : row.at("pictures")) p.pictures.push_back(pictureOf(pic, layer));
    p.y = row.value("y", 0.0);
    const auto gap = row.value("gap", std::vector<double>{0, 0});
    // [40, 300] passes and [300, 40] is refused; without the key, [0, 0] puts the pictures edge to
    // edge.
    if (gap.size() != 2 || gap[0] < 0 || gap[1] < gap[0]) throw BuildError(std::string(layer) + ": \"gap\" is [min, max]");
    p.gapMin = gap[0], p.gapMax = gap[1];
    g.parallax[layer] = p;
  }
  for (const auto& l : r.at("levels")) {
    LevelSpec s;
    s.points = l.at("points").get<int>();
    s.hills = l.value("hills", 0.0);
    s.jumps = l.value("jumps", 0);
    s.sinkholes = l.value("sinkholes", 0);
    s.bigCoins = l.value("bigCoins", 0);
    s.obstacles = l.value("obstacles", std::vector<std::string>{});
    // Without the key, s.surface stays unset and the ground is generated. An empty list still sets
    // it, to a surface of no points.
    if (l.contains("surface")) {
      std::vector<std::pair<double, double>> pts;
      for (const auto& p : l.at("surface")) pts.emplace_back(p.at(0).get<double>(), p.at(1).get<double>());
      s.surface = pts;
    }
    g.levels.push_back(s);
  }
  return g;
}

}  // namespace assetgen
