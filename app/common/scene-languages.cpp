/*
 * Shows the languages in two columns, stores the one picked and moves on to another scene. create
 * decides where to go and builds the list and close button; a pick or the close button then leaves
 * for target_, while the back key leaves for kMainMenu. All exits pass through leave, which lets
 * reachable replace an unregistered scene. Touch listeners are added in create and the key
 * listener in show, and stopListening removes them all when hiding begins.
 */
#include "common/scene-languages.h"

#include "common/comp_sound-control.h"
#include "common/picture_or_blank.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace common::scene_languages {

namespace {
constexpr float kCloseSize = 42;
constexpr float kCheckW = 19, kCheckH = 18;
}  // namespace

// Gives the fallback also when there is no current runtime. The info scene leaves through this
// function too.
std::string reachable(const std::string& target) {
  auto* rt = engine::Runtime::current();
  return rt && rt->service<engine::SceneManager>().hasScene(target) ? target : kFallback;
}

void EarlierLanguagesScene::create(const engine::Record& params) {
  target_ = kMainMenu;
  // A missing or non-string coming_from leaves the main menu as the target.
  if (const auto it = params.find("coming_from"); it != params.end() && it->is_string())
    target_ = it->get<std::string>();

  auto& content = engine::Runtime::current()->content();
  close_ = view()->insert(pictureOrBlank(kClose, kCloseSize, kCloseSize));
  close_->setAnchor(0, 0);
  close_->setPosition(10, content.visibleHeight() - 10 - kCloseSize);
  closeListener_ = close_->addTouchListener([this](const engine::TouchEvent& e) {
    if (e.phase == "ended") {
      playSoundKey("buttons-click");
      leave(target_, "slideUp");
    }
    return true;
  });

  list_ = view()->insert(engine::Group::create());
  std::vector<LanguageEntry> entries;
  if (G().localization) entries = G().localization->the_lang_list();
  for (size_t i = 0; i < entries.size(); ++i) {
    // The entry at index kFirstColumnRows starts the second column at row 0; all later ones stay
    // in that column.
    const bool first = i < kFirstColumnRows;
    const size_t row = first ? i : i - kFirstColumnRows;
    auto text = list_->insert(engine::Text::create(
        {.text = entries[i].value, .font = kFont, .size = kTextSize, .width = kTextWidth, .align = engine::TextAlign::Left}));
    text->setPosition(first ? 0 : kSecondColumnX, kRowGap * static_cast<float>(row));
    Name name{entries[i], text, 0};
    // The listener needs its own copy, because entries is gone when create returns.
    const LanguageEntry entry = entries[i];
    name.listener = text->addTouchListener([this, entry](const engine::TouchEvent& e) {
      if (e.phase == "ended") pick(entry);
      return true;
    });
    if (entry.name == G().language) {
      check_ = list_->insert(pictureOrBlank(kCheck, kCheckW, kCheckH));
      // Set 15 units left of the text's own left edge, level with its row.
      check_->setPosition(text->x() + text->localRect().xMin - 15, text->y());
    }
    names_.push_back(std::move(name));
  }
  list_->setPosition(content.width() / 2 + 25, content.height() / 2);
}

// The globals and saved preferences change before construct runs, so anything it reads of them is
// already the new choice, and the next scene opens after that.
void EarlierLanguagesScene::pick(const LanguageEntry& entry) {
  playSoundKey("buttons-click");
  Globals& g = G();
  g.language = entry.name;
  g.language_name = entry.value;
  savePref("language", g.language);
  savePref("language_name", g.language_name);
  if (g.localization) g.localization->construct();
  leave(target_, "slideUp");
}

void EarlierLanguagesScene::leave(const std::string& target, const char* effect) {
  manager().gotoScene(reachable(target), engine::Record::object(), effect, kSlideMs);
}

void EarlierLanguagesScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  manager().removeHidden();
  // Added only once the scene is fully shown. The down of the back key is claimed and sets
  // downPress, and the up leaves only if that flag is set; other keys are passed on.
  keyListener_ = engine::Runtime::current()->service<engine::Input>().addKeyListener([this](const engine::KeyEvent& e) {
    engine::logInfo("onBackButtonPressed langs");
    if (e.keyName != "back") return false;
    if (e.phase == "down") {
      G().downPress = true;
      return true;
    }
    if (e.phase == "up" && G().downPress) {
      leave(kMainMenu, "slideDown");
      return true;
    }
    return false;
  });
}

// Each id is set to 0 once removed, so calling this again does nothing.
void EarlierLanguagesScene::stopListening() {
  for (auto& name : names_)
    if (name.listener) {
      name.text->removeTouchListener(name.listener);
      name.listener = 0;
    }
  if (closeListener_) close_->removeTouchListener(closeListener_);
  closeListener_ = 0;
  if (keyListener_) engine::Runtime::current()->service<engine::Input>().removeKeyListener(keyListener_);
  keyListener_ = 0;
}

void EarlierLanguagesScene::hide(engine::ScenePhase phase) {
  if (phase == engine::ScenePhase::Will) stopListening();
}

void EarlierLanguagesScene::destroy() {
  for (auto& name : names_) name.text->removeSelf();
  if (close_) close_->removeSelf();
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<EarlierLanguagesScene>(kName);
}

}  // namespace common::scene_languages
