#pragma once
// Classes.Games.Racing.Stage: the world of one race, a display group built from one level file and
// the mode's parallax file. Back to front it holds the parallax layers "clouds", "hills" and
// "pattern", the level's own layers other than "obsticles" in file order, the streamed ground
// (LevelPolygon), the finish bar and picture, "obsticles", "fobsticles" and "carfobsticles". Every
// level object a car can touch carries a body and its tag in data()["myName"]: coins "coin", big
// coins "bcoin", the end flag and finish bar "endflag", other objects of "coins" their own name,
// obstacles "obsticle" (Obstacle.h), sensor zones "s" followed by their name, the ground "ground".
//
// Every layer with bodies lies at the stage's origin and only the bodiless parallax layers move,
// so bodies and pictures share the stage's coordinates and moving the stage moves no body. Every
// picture is placed by its top-left corner, whatever the default anchor is.
//
// construct refuses a level or parallax file it cannot use (StageFiles.h): it returns nothing,
// gives the reason and logs the file with it, and builds nothing at all.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Games/Racing/LevelPolygon.h"
#include "Classes/Games/Racing/Obstacle.h"
#include "Classes/Games/Racing/StageFiles.h"
#include "engine/core/record.h"
#include "engine/display/group.h"

namespace Classes::Games::Racing {

inline constexpr char kRacingBase[] = "Assets/Cars/Games/Racing/";
inline constexpr char kRacingObstacles[] = "Assets.Cars.Games.Racing.Physics.o-farm";

class Stage : public engine::Group {
 public:
  struct StartPoint {
    double x = 150, y = 300;
  };

  static std::shared_ptr<Stage> construct(int level, const std::string& baseFolder = kRacingBase,
                                          const std::string& obstacleTable = kRacingObstacles,
                                          std::string* error = nullptr);
  // The same with the obstacle shapes given.
  static std::shared_ptr<Stage> construct(int level, const std::string& baseFolder, const ObstacleShapes& shapes,
                                          std::string* error = nullptr);

  // Places the stage, scrolls the parallax layers at their own rates, then streams the ground.
  void moveTo(double x, double y);
  void moveBy(double dx, double dy) { moveTo(x() + dx, y() + dy); }
  std::pair<double, double> getXY() const { return {x(), y()}; }
  int getCoinsCount() const { return coins_; }
  StartPoint getStartPoint() const { return start_; }
  // The outline's first and last x (the camera's limits).
  std::pair<double, double> getBounds() const { return poly_layer->getBounds(); }
  // Stops listening to the ground, cleans it and drops the level data.
  void clean();

  // The layer of that name (the later of two alike), or null.
  engine::GroupPtr layer(const std::string& name) const;
  const engine::Record& levelData() const { return level_; }

  LevelPolygonPtr poly_layer;
  engine::GroupPtr fobsticles, carfobsticles, sensor_layer;
  engine::DisplayObjectPtr finishBar, finishPicture;
  std::vector<Spring> springs;
  engine::GroupPtr car;  // set by the mode
  double lastX = 0, lastY = 0, lastScale = 1;

 private:
  void initCoins(const ObstacleShapes& shapes);
  void onChunk(double x, double xmax);
  void fillLayer(const engine::GroupPtr& group, const LevelLayer& layer);
  void addHillsBand(const engine::GroupPtr& hills);
  void addPatchStrip();

  std::string base_;
  RacingMode mode_ = RacingMode::Racing;
  std::map<std::string, engine::GroupPtr> layers_;
  StartPoint start_;
  int coins_ = 0;
  std::array<engine::GroupPtr, 3> parallax_;  // "clouds", "hills", "pattern", as layer() finds them
  engine::Record level_;
  engine::ListenerId chunkListener_ = 0;
};

using StagePtr = std::shared_ptr<Stage>;

}  // namespace Classes::Games::Racing
