#pragma once
// "Scenes.landing": the home scene, the root of the app. Twelve home cards, four a page on a
// three-page carousel, under the app's title in the current language and above the footer.
//
// Built each time it is entered (every scene frees the others when entered): the "scene_enter"
// "Landing" analytics event, the backdrop, the pages of cards, the carousel opened at once on the
// page of the last card tapped in this run, the title, the footer. Entering frees every other
// scene and empties the back-key stack without pushing a handler, so the back key quits the app
// here.
//
// A card takes a tap when a touch that began on it ends on it less than 30 units sideways from
// where it began (a longer movement swipes the carousel): it plays "button", logs
// "main_menu_selection" with its scene's name, remembers that scene and slides down to it. Its
// frame, a sheet button, also plays "button" at the end of every touch, so a tap sounds twice.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/scene.h"

namespace engine {
class Runtime;
}
namespace Classes {
class Slider;
class Footer;
class Text;
}  // namespace Classes

namespace Scenes::landing {

constexpr const char* kName = "Scenes.landing";
constexpr int kCardsPerPage = 4;
constexpr float kTapLimit = 30;  // sideways movement from which a touch on a card is a swipe

struct HomeCard {
  const char* scene;
  const char* picture;  // under "Assets/" + current_teheme
};
// The twelve cards in page order.
const std::array<HomeCard, 12>& homeCards();

// The page (1 to 3) of the card that opens this scene; 1 for nothing or an unknown scene.
int pageOf(const std::optional<std::string>& scene);

// What the home screen keeps for the rest of the run: the scene of the last card tapped
// (_G_LAST_SCENE, never saved) and the carousel of the latest build (the global `Slider`). A
// service of the runtime, so it ends with the run.
struct HomeMemory {
  explicit HomeMemory(engine::Runtime&) {}
  std::optional<std::string> _G_LAST_SCENE;
  std::weak_ptr<Classes::Slider> Slider;
};
HomeMemory& memory();

class LandingScene : public engine::Scene {
 public:
  const std::shared_ptr<Classes::Slider>& slider() const { return slider_; }
  // The twelve cards, in card order (each a group scaled by globalScale).
  const std::vector<engine::GroupPtr>& cards() const { return cards_; }
  const std::shared_ptr<Classes::Text>& title() const { return title_; }
  const std::shared_ptr<Classes::Footer>& footer() const { return footer_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;

 private:
  engine::GroupPtr makeCard(size_t index);
  void makeTitle();

  std::shared_ptr<Classes::Slider> slider_;
  std::vector<engine::GroupPtr> cards_;
  std::shared_ptr<Classes::Text> title_;
  std::shared_ptr<Classes::Footer> footer_;
};

// The title's text for a language: its entry of `titles`, else the English one.
std::string titleFor(const std::string& language);

void registerScene();

}  // namespace Scenes::landing
