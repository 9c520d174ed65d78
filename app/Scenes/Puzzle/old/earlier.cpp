/*
 * Shared helpers for the older puzzle scenes: changing scene under old or new names, building the
 * backdrop, back button and shadow pictures, and listening for the back key. Most of them check
 * for a running engine first and do without it where they can. A scene keeps the id from
 * listenToBackKey and hands it to stopListening when it is done.
 */
#include "Scenes/Puzzle/old/earlier.h"

#include <utility>

#include "Scenes/Puzzle/main-menu.h"
#include "Scenes/Puzzle/scene-puzzle-pieces.h"
#include "common/picture_or_blank.h"
#include "engine/core/runtime.h"
#include "engine/files/file_areas.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace Scenes::Puzzle::old {

std::string target(const std::string& name) {
  // Two old names lead to the same menu. A name not listed here passes through unchanged, so full
  // scene names work as well.
  if (name == "scene-main-menu" || name == "scene1") return Scenes::Puzzle::main_menu::kName;
  if (name == "scene-puzzle-pieces") return Scenes::Puzzle::scene_puzzle_pieces::kName;
  return name;
}

void leave(const std::string& name, engine::Record params, const char* effect) {
  if (auto* rt = engine::Runtime::current())
    rt->service<engine::SceneManager>().gotoScene(target(name), std::move(params), effect, kSlideMs);
}

engine::ImagePtr backdrop() {
  auto* rt = engine::Runtime::current();
  const std::string themed = "Assets/" + G().current_teheme + "/Background.jpg";
  // Checked first so that a theme without its own background falls back to the common picture.
  const bool ships = rt && rt->service<engine::FileAreas>().exists(engine::Area::Resources, themed);
  const float w = rt ? rt->content().visibleWidth() : 0, h = rt ? rt->content().visibleHeight() : 0;
  auto picture = common::pictureOrBlank(ships ? themed : "Assets/interface/Background.jpg", w, h);
  picture->setAnchor(0, 0);
  picture->setPosition(0, 0);
  return picture;
}

engine::ImagePtr backButton() {
  auto* rt = engine::Runtime::current();
  auto back = common::pictureOrBlank("Assets/interface/back.png", kBackW, kBackH);
  back->setAnchor(1, 1);
  // The anchor is the bottom-right corner, so the inset is the gap to the right and bottom edges.
  if (rt) back->setPosition(rt->content().visibleWidth() - kBackInset, rt->content().visibleHeight() - kBackInset);
  return back;
}

engine::ImagePtr dropShadow(const std::string& source) {
  auto shadow = engine::Image::create(source);
  if (!shadow) return nullptr;
  // One unit right and down, so that a rim shows beside a picture placed at the origin; an alpha
  // of 64 / 255 is about a quarter.
  shadow->setPosition(1, 1);
  shadow->setFillColor(0, 0, 0);
  shadow->setAlpha(64 / 255.f);
  shadow->setBlendMode(engine::BlendMode::Multiply);
  return shadow;
}

// Returns the id to give to stopListening, or 0 when there is no engine. takeAll decides the
// answer for events not handled here: true claims other keys too, false lets them pass.
engine::ListenerId listenToBackKey(std::function<void()> onBack, bool takeAll) {
  auto* rt = engine::Runtime::current();
  if (!rt) return 0;
  return rt->service<engine::Input>().addKeyListener([onBack = std::move(onBack), takeAll](const engine::KeyEvent& e) {
    if (e.keyName != "back") return takeAll;
    if (e.phase == "down") {
      G().downPress = true;
      return true;
    }
    // A release calls onBack only once a press has been noted; otherwise it falls through to
    // takeAll.
    if (e.phase == "up" && G().downPress) {
      onBack();
      return true;
    }
    return takeAll;
  });
}

void stopListening(engine::ListenerId& id) {
  if (!id) return;
  if (auto* rt = engine::Runtime::current()) rt->service<engine::Input>().removeKeyListener(id);
  // Zero means no listener, so a repeated call does nothing.
  id = 0;
}

}  // namespace Scenes::Puzzle::old
