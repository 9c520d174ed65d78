#pragma once
// "common.scene-languages": the earlier language choice, which nothing in the app opens. It lists
// every offered language by its native name ("Helvetica" 22, 150 wide, left-aligned) in two
// columns 45 apart: the first five at x 0 from y 0 down, every later one at x 225 from y 0 down
// (that column has no limit, so with many languages it runs off the bottom of the screen). The
// group of names stands with its origin at half the content width plus 25 and half the content
// height. The current language has the check mark 15 units left of its name's left edge.
//
// A touch that ends on a name plays "buttons-click" (bound to nothing, so silent), makes that
// language current (`language`, `language_name`, both saved; nothing else: no speech pack is
// asked for, lang_dir and lang_path stay), reloads the word table and slides up (400 ms) to the
// return target, through the scene manager itself. The close picture (42 × 42, its left edge at
// x 10 and its bottom edge 10 above the visible bottom) does the same without a pick.
//
// The return target is the scene parameters' `coming_from`, else "scene-main-menu"; a target no
// scene is registered under (as "scene-main-menu" is not) leads to "Scenes.landing" instead.
//
// The scene listens to the keys itself, not through the back-key stack: every key event writes
// "onBackButtonPressed langs" to the console; a press of the back key sets `downPress` and is
// taken, and its release after a press slides down (400 ms) to "scene-main-menu" (so to the home
// scene). Entering frees every other scene; leaving drops the touch and key handling.
#include <string>
#include <vector>

#include "common/comp_localization.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/scene/scene.h"

namespace common::scene_languages {

constexpr const char* kName = "common.scene-languages";
constexpr const char* kMainMenu = "scene-main-menu";
constexpr const char* kFallback = "Scenes.landing";
constexpr const char* kClose = "common/Images/close.png";
constexpr const char* kCheck = "common/Images/check.png";
constexpr const char* kFont = "Helvetica";
constexpr float kTextSize = 22, kTextWidth = 150, kRowGap = 45, kSecondColumnX = 225;
constexpr size_t kFirstColumnRows = 5;
constexpr double kSlideMs = 400;

// The scene a change to `target` reaches: the target when a scene is registered under it, else
// the home scene.
std::string reachable(const std::string& target);

class EarlierLanguagesScene : public engine::Scene {
 public:
  struct Name {
    LanguageEntry entry;
    engine::TextPtr text;
    engine::ListenerId listener = 0;
  };
  const std::vector<Name>& names() const { return names_; }
  const engine::GroupPtr& list() const { return list_; }
  const engine::ImagePtr& check() const { return check_; }
  const engine::ImagePtr& closeButton() const { return close_; }
  const std::string& returnTarget() const { return target_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;
  void destroy() override;

 private:
  void pick(const LanguageEntry& entry);
  void leave(const std::string& target, const char* effect);
  void stopListening();

  std::string target_;
  std::vector<Name> names_;
  engine::GroupPtr list_;
  engine::ImagePtr check_, close_;
  engine::ListenerId closeListener_ = 0, keyListener_ = 0;
};

void registerScene();

}  // namespace common::scene_languages
