/*
 * Supplies the pieces that several menu scenes are put together from, as free functions that keep
 * no state of their own. The first three work on groups the caller hands in or receives; the tap
 * rule stores its state in the thumbnail's own data. entered() and left() change the global
 * back-key stack and advertising panel and are meant as a pair: what the first shows, the second
 * hides. Each global service is tested before use, so a menu also works where one is absent.
 */
#include "Scenes/game-menu.h"

#include <cmath>

#include "Classes/BackButton.h"
#include "Classes/MoreAppsButton.h"
#include "Classes/Util/Director.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "engine/display/image.h"
#include "globals.h"

namespace Scenes::game_menu {

CornerButtons cornerButtons(const engine::GroupPtr& view, const std::string& moreAppsScene) {
  const std::string home = G().Director ? G().Director->home : "Scenes.landing";
  return {Classes::BackButton::construct(view, home, {{"name", "button-home"}}),
          Classes::MoreAppsButton::construct(view, moreAppsScene)};
}

engine::MaskedGroupPtr framedClip(const engine::DisplayObjectPtr& content, const std::string& frame, float frameW,
                                  float frameH, const std::string& clip, float clipScale) {
  auto clipped = engine::MaskedGroup::create();
  // Content goes in before the frame picture so that the frame covers its edges. A null content or
  // a picture that cannot be created is left out, and the group is still returned.
  if (content) clipped->insert(content);
  if (auto picture = engine::Image::create(frame, frameW, frameH)) {
    picture->setAnchor(0, 0);
    picture->setPosition(0, 0);
    clipped->insert(picture);
  }
  if (auto mask = engine::Mask::create(clip)) {
    clipped->setMask(mask);
    // The frame hangs from its top-left corner, so its centre is at half its size: a 200 by 120
    // frame puts the mask at (100, 60).
    auto& place = clipped->maskPlacement();
    place.x = frameW / 2;
    place.y = frameH / 2;
    place.scaleX = place.scaleY = clipScale;
  }
  return clipped;
}

engine::ListenerId addThumbTap(const engine::GroupPtr& thumb, float limit, std::function<void()> fn) {
  // The listener is stored on the thumbnail itself, so a strong pointer here would form a cycle
  // and keep the thumbnail alive.
  std::weak_ptr<engine::Group> weak = thumb;
  return thumb->addTouchListener([weak, limit, fn = std::move(fn)](const engine::TouchEvent& e) {
    auto t = weak.lock();
    if (!t) return false;
    auto& d = t->data();
    if (e.phase == "began") {
      d["hasBegan"] = true;
      d["xStart"] = e.x;
    } else if (e.phase == "ended" && d.contains("xStart")) {
      // With a limit of 30, a touch from x = 100 to 129 is a tap and one to 130 is not. An end
      // without xStart belongs to a touch that began elsewhere and is ignored. The data is erased
      // before fn runs, as fn may leave the scene.
      const bool tap = std::abs(e.x - d["xStart"].get<float>()) < limit;
      d.erase("hasBegan");
      d.erase("xStart");
      if (tap) fn();
    }
    return false;
  });
}

void entered(engine::SceneManager& manager, bool showPanel) {
  manager.removeHidden();
  if (auto& bb = G().backbutton) {
    bb->reset();
    // The Director is looked up when the key is pressed, so the handler uses the home scene set at
    // that moment.
    bb->push([] {
      if (auto& director = G().Director) director->animateBottomTo(director->home);
    });
  }
  if (showPanel)
    if (auto& ads = G().ads) ads->showPanel();
}

void left(const Classes::SliderPtr& slider) {
  if (slider) slider->clean();
  if (auto& ads = G().ads) {
    ads->hidePanel();
    ads->loadPanel();
  }
}

}  // namespace Scenes::game_menu
