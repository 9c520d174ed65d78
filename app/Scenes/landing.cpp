#include "Scenes/landing.h"

#include "common/comp_backbutton.h"
#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace Scenes::landing {
namespace {

std::string title() {
  const auto it = G().titles.find(G().language);
  if (it != G().titles.end() && it->is_string()) return it->get<std::string>();
  return "Toy Garage";
}

class LandingScene : public engine::Scene {
  void create(const engine::Record&) override {
    auto& content = engine::Runtime::current()->content();
    const float w = content.visibleWidth(), h = content.visibleHeight();
    auto sky = view()->insert(engine::Rect::create(w, h));
    sky->setPosition(w / 2, h / 2);
    sky->setFillColor(0.55f, 0.82f, 1);
    auto text = view()->insert(engine::Text::create(title(), "Roboto-Bold.ttf", content.height() * 0.14f));
    text->setPosition(w / 2, h * 0.3f);
    text->setTextColor(0x82 / 255.f, 0x29 / 255.f, 0xb0 / 255.f);
  }

  void show(engine::ScenePhase phase, const engine::Record&) override {
    if (phase != engine::ScenePhase::Did) return;
    manager().removeHidden();
    // The home scene pushes no handler: the back key quits the app here.
    if (auto& bb = G().backbutton) bb->reset();
  }
};

}  // namespace

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<LandingScene>(kName);
}

}  // namespace Scenes::landing
