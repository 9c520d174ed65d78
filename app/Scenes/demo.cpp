/*
 * Draws a toy car from plain shapes on a sky, grass and road backdrop, and keeps it in motion with
 * tweens on x and y. create() lays out the picture and calls drive(), whose completion callback
 * calls drive() again, so the laps repeat until destroy() cancels them. A tap runs bounce(), which
 * works on y alone and therefore overlaps a lap without disturbing it. Sizes follow the visible
 * height, with 720 as the height at which the car has scale 1.
 */
#include "Scenes/demo.h"

#include "engine/core/runtime.h"
#include "engine/display/group.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace Scenes::demo {
namespace {

// Parts are placed around the group's origin, the centre of the body, and later ones lie over
// earlier ones. The tyres reach down to 35 + 30 = 65, which decides how high the car has to stand
// above the road.
GroupPtr makeCar() {
  auto car = Group::create();
  auto body = car->insert(RoundedRect::create(220, 70, 18));
  body->setFillColor(0xd7 / 255.f, 0, 0);
  body->setStrokeColor(0.17f, 0.17f, 0.17f);
  body->setStrokeWidth(5);
  auto cabin = car->insert(RoundedRect::create(120, 60, 16));
  cabin->setPosition(-10, -55);
  cabin->setFillColor(0xd7 / 255.f, 0, 0);
  cabin->setStrokeColor(0.17f, 0.17f, 0.17f);
  cabin->setStrokeWidth(5);
  auto window = car->insert(RoundedRect::create(92, 36, 10));
  window->setPosition(-10, -55);
  window->setFillColor(0.6f, 0.85f, 1);
  for (float x : {-65.f, 65.f}) {
    auto tyre = car->insert(Circle::create(30));
    tyre->setPosition(x, 35);
    tyre->setFillColor(0.25f, 0.25f, 0.25f);
    tyre->setStrokeColor(0.17f, 0.17f, 0.17f);
    tyre->setStrokeWidth(5);
    auto hub = car->insert(Circle::create(11));
    hub->setPosition(x, 35);
    hub->setFillColor(0.85f, 0.85f, 0.85f);
  }
  auto light = car->insert(Circle::create(9));
  light->setPosition(100, -10);
  light->setFillColor(0xe1 / 255.f, 0xe1 / 255.f, 0x0f / 255.f);
  return car;
}

class DemoScene : public Scene {
  void create(const Record&) override {
    Runtime& rt = *Runtime::current();
    const float w = rt.content().visibleWidth(), h = rt.content().visibleHeight();
    auto sky = view()->insert(Rect::create(w, h));
    sky->setPosition(w / 2, h / 2);
    sky->setFillColor(0.55f, 0.82f, 1);
    auto grass = view()->insert(Rect::create(w, h * 0.3f));
    grass->setPosition(w / 2, h * 0.85f);
    grass->setFillColor(0, 0xd0 / 255.f, 0);
    auto road = view()->insert(Rect::create(w, h * 0.08f));
    road->setPosition(w / 2, h * 0.74f);
    road->setFillColor(0.35f, 0.35f, 0.38f);
    auto title = view()->insert(Text::create("Toy Garage", "Roboto-Bold.ttf", h * 0.12f));
    title->setPosition(w / 2, h * 0.2f);
    title->setTextColor(0x82 / 255.f, 0x29 / 255.f, 0xb0 / 255.f);

    car_ = view()->insert(makeCar());
    car_->setScale(h / 720, h / 720);
    // The 60 is scaled like the car. At a height of 720 the road's centre is at 532.8 and the
    // car's origin at 472.8, so the tyres end at about 538, on the road.
    car_->setPosition(w * 0.3f, h * 0.74f - 60 * h / 720);
    drive();
    car_->addTapListener([this](const TapEvent&) {
      bounce();
      return true;
    });
  }

  // The lap's callback holds a raw this and starts a further lap, so the tweens have to end before
  // the scene is freed.
  void destroy() override { transition().cancelAllOf(car_); }

  // Drives off to the right at an even speed, then comes round again from the left.
  void drive() {
    const float w = Runtime::current()->content().visibleWidth();
    const float end = w + 150;
    // A full lap covers w + 300 units in 6000 ms, and a shorter way takes its share of that time.
    // With w = 1280 the first run starts at 384 and takes 6000 * 1046 / 1580, about 3970 ms; later
    // ones start at -150 and take 6000.
    const double ms = 6000.0 * (end - car_->x()) / (w + 300);
    transition().to(car_, {{"x", end}}, {.time = ms, .onComplete = [this] {
                                           car_->setX(-150);
                                           drive();
                                         }});
  }

  void bounce() {
    const float y = car_->y();
    transition().to(car_, {{"y", y - 60}}, {.time = 200, .easing = "outQuad", .tag = "bounce"});
    // The delay equals the rise's 200 ms, so the fall back to the starting y begins when the rise
    // ends.
    transition().to(car_, {{"y", y}}, {.time = 300, .delay = 200, .easing = "outBounce", .tag = "bounce"});
  }

  GroupPtr car_;
};

}  // namespace

void registerScene() { Runtime::current()->service<SceneManager>().registerScene<DemoScene>("Scenes.demo"); }

}  // namespace Scenes::demo
