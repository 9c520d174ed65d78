#pragma once
// "Scenes.Games.scene-game-sorting": the sorting game on the learning-game frame (no progress
// bar, none of the frame's sound keys). Two runs (Classes/Games/Sorting/Sorting.h) of twelve
// vehicles, six of each of a drawn pair of categories; the pair's first category stands on the
// left 6 times in 10. The first run ends with praise and a smiley while it leaves; the second with
// the full celebration and, 7500 ms later, the replay button.
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Games/Sorting/Sorting.h"
#include "Scenes/Games/learning_frame.h"

namespace Scenes::Games::sorting {

constexpr const char* kName = "Scenes.Games.scene-game-sorting";
constexpr int kRuns = 2;
constexpr size_t kPerCategory = 6;
constexpr double kShowDelayMs = 600, kHideDelayMs = 1500;

// Topic -> category -> ids.
const std::map<std::string, std::map<std::string, std::vector<std::string>>>& sorting_categories();
// Topic -> the pairs a run can show.
const std::map<std::string, std::vector<std::pair<std::string, std::string>>>& category_pairs();
// Category -> topic.
const std::map<std::string, std::string>& category_topics();

// A run's draw: the left and right categories and the twelve items in play order.
struct RunDraw {
  std::string left, right;
  std::vector<Classes::Games::Sorting::SortingItem> items;
};
RunDraw drawRun();

class SortingScene : public LearningScene {
 public:
  SortingScene();

  int runsStarted() const { return runs_; }
  const Classes::Games::Sorting::SortingPtr& run() const { return run_; }

 protected:
  void buildGame() override;

 private:
  void startRun();
  void solved();
  void hidden();

  int runs_ = 0;
  Classes::Games::Sorting::SortingPtr run_;
};

}  // namespace Scenes::Games::sorting
