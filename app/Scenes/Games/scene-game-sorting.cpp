/*
 * Draws the sorting game's runs and steps from one to the next. drawRun picks a topic, a pair of
 * its categories and a random sample of ids for each side; startRun builds a Sorting group from
 * that draw and hooks its two callbacks. Solving the group hides it, and once hidden it is
 * dropped, after which either another run starts or the frame's ending begins. The callbacks hold
 * the scene weakly, so they do nothing once it is gone.
 */
#include "Scenes/Games/scene-game-sorting.h"

#include <algorithm>

#include "Scenes/Puzzle/play_cheer.h"
#include "engine/core/runtime.h"
#include "engine/files/data_utils.h"

namespace Scenes::Games::sorting {

namespace SR = Classes::Games::Sorting;

const std::map<std::string, std::map<std::string, std::vector<std::string>>>& sorting_categories() {
  static const std::map<std::string, std::map<std::string, std::vector<std::string>>> table{
      {"vehicles",
       {{"land", {"ambulance", "bicycle", "sportscar", "bike", "scooter", "car", "schoolbus", "skateboard",
                  "police", "bus", "truck", "taxi", "van", "dumptruck", "excavator", "cementmixer", "towtruck",
                  "jeep", "bulldozer", "crane", "fire-engine", "roller-skates", "formula-one-car"}},
        {"air", {"airplane", "rocket", "ufo", "helicopter", "fighter-jet", "hot-air-balloon", "parachute", "satellite",
                 "space-shuttle"}},
        {"water", {"ship", "boat", "hovercraft", "submarine", "yacht", "jet-ski", "canoe", "kayak", "lifeboat"}}}}};
  return table;
}

const std::map<std::string, std::vector<std::pair<std::string, std::string>>>& category_pairs() {
  // Topic and category names here must also be keys of sorting_categories(), because drawRun looks
  // them up with at(), which throws on a missing key.
  static const std::map<std::string, std::vector<std::pair<std::string, std::string>>> pairs{
      {"vehicles", {{"land", "air"}, {"land", "water"}, {"air", "water"}}}};
  return pairs;
}

const std::map<std::string, std::string>& category_topics() {
  static const std::map<std::string, std::string> topics{{"land", "vehicles"}, {"air", "vehicles"}, {"water", "vehicles"}};
  return topics;
}

RunDraw drawRun() {
  auto& rng = engine::Runtime::current()->random();
  static const std::vector<std::string> topics{"vehicles"};
  const std::string& topic = topics[static_cast<size_t>(rng.range(0, static_cast<int>(topics.size()) - 1))];
  const auto& pairs = category_pairs().at(topic);
  const auto& pair = pairs[static_cast<size_t>(rng.range(0, static_cast<int>(pairs.size()) - 1))];
  RunDraw draw{pair.first, pair.second, {}};
  // A roll of 1 to 4 swaps the sides; 5 to 10 keeps the order of the table.
  if (rng.range(1, 10) < 5) std::swap(draw.left, draw.right);
  for (const auto& category : {draw.left, draw.right}) {
    // A copy, since the shuffle and the cut change it while the shared table must stay whole for
    // the next run.
    auto ids = sorting_categories().at(topic).at(category);
    engine::shuffleList(ids, rng);
    // The min keeps a category with fewer than six ids from being padded with empty ones. "air"
    // has nine, so three are left out of each draw.
    ids.resize(std::min(ids.size(), kPerCategory));
    for (const auto& id : ids) draw.items.push_back({id, category});
  }
  // Without this second shuffle the left category's items would all come before the right's.
  engine::shuffleList(draw.items, rng);
  return draw;
}

SortingScene::SortingScene() : LearningScene({.name = kName}) {}

void SortingScene::buildGame() { startRun(); }

void SortingScene::startRun() {
  auto draw = drawRun();
  dropCelebration();
  std::weak_ptr<engine::Scene> weak = weak_from_this();
  auto wait = [weak](double ms, std::function<void()> step) {
    if (auto* self = static_cast<SortingScene*>(live(weak))) self->after(ms, [step = std::move(step)](LearningScene&) { step(); });
  };
  run_ = view()->insert(SR::Sorting::construct(std::move(draw.items), draw.left, draw.right, wait));
  run_->onSolved = [weak] {
    if (auto* self = live(weak)) static_cast<SortingScene*>(self)->solved();
  };
  run_->onHidden = [weak] {
    if (auto* self = live(weak)) static_cast<SortingScene*>(self)->hidden();
  };
  run_->show(kShowDelayMs);
  // Counts runs started, so solved() sees 1 during the first run.
  ++runs_;
}

void SortingScene::solved() {
  run_->hide(kHideDelayMs);
  if (runs_ == 1) {
    celebrate(false);
    Scenes::Puzzle::play_cheer();
  }
}

void SortingScene::hidden() {
  run_->onSolved = nullptr;
  run_->onHidden = nullptr;
  run_->removeSelf();
  run_.reset();
  // After the first run 1 < 2 starts another; after the second the test fails and the game ends.
  if (runs_ < kRuns) startRun();
  else endQuick();
}

}  // namespace Scenes::Games::sorting
