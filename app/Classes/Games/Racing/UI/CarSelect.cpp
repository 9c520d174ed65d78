/*
 * Shows one car at a time on a panel and lets the player change it by the arrow buttons, the dots
 * or a swipe. Each of these ends in showCar, which alone changes selected_, swaps the car picture
 * and lights the matching dot, so the three cannot disagree. selected_ counts from 1 while kCars
 * counts from 0. Listeners hold the object weakly and do nothing once it is gone.
 */
#include "Classes/Games/Racing/UI/CarSelect.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "common/comp_sound-control.h"

namespace Classes::Games::Racing::UI {
namespace {

// Returns null when the picture cannot be made. onTouchEnd accepts that, so a button without its
// picture simply gets no listener.
engine::ImagePtr picture(const engine::GroupPtr& parent, const std::string& name, float w, float h, float x = 0,
                         float y = 0) {
  auto img = engine::Image::create(std::string(kFolder) + name + ".png", w, h);
  if (!img) return nullptr;
  img->setAnchor(0, 0);
  img->setPosition(x, y);
  return parent->insert(img);
}

// Calls act when a touch ends on the object (and takes that end); the touch's other phases pass.
void onTouchEnd(const engine::DisplayObjectPtr& object, std::function<void()> act) {
  if (!object) return;
  object->addTouchListener([act = std::move(act)](const engine::TouchEvent& e) {
    if (e.phase != "ended") return false;
    act();
    return true;
  });
}

}  // namespace

// The order matters: the panel goes in first and the controls above it, then showCar slips the car
// between them and sets dots that must already exist. An unknown name selects the first car.
std::shared_ptr<CarSelect> CarSelect::construct(const std::string& carName) {
  auto self = std::make_shared<CarSelect>();
  self->panel = picture(self, "Car-Select-Panel", kPanelWidth, kPanelHeight);
  self->buildControls();
  self->listenForSwipes();
  const auto found =
      std::find_if(kCars.begin(), kCars.end(), [&](const Car& c) { return carName == c.name; });
  self->showCar(found == kCars.end() ? 1 : static_cast<int>(found - kCars.begin()) + 1);
  return self;
}

std::string CarSelect::getSelectedCar() const { return kCars[selected_ - 1].name; }

void CarSelect::showPrevious() { showCar(selected_ == 1 ? static_cast<int>(kCars.size()) : selected_ - 1); }

void CarSelect::showNext() { showCar(selected_ == static_cast<int>(kCars.size()) ? 1 : selected_ + 1); }

void CarSelect::showCar(int position) {
  // Clamped so that kCars[selected_ - 1] stays in range for this call and for getSelectedCar.
  selected_ = std::clamp(position, 1, static_cast<int>(kCars.size()));
  if (car) car->removeSelf();
  const Car& c = kCars[selected_ - 1];
  // Bottom centre on the panel's centre; inserted above the panel, under the controls.
  if ((car = engine::Image::create(std::string(kFolder) + c.name + ".png", c.width / 2, c.height / 2))) {
    car->setAnchor(0.5f, 1);
    car->setPosition(kPanelWidth / 2, kPanelHeight / 2);
    // Index 0 is the panel when there is one, so the car takes 1 and pushes the controls up.
    // Without a panel the car goes to the bottom.
    insert(panel ? 1 : 0, car);
  }
  for (size_t i = 0; i < dots.size(); ++i) {
    const bool lit = static_cast<int>(i) + 1 == selected_;
    if (dots[i].full) dots[i].full->setVisible(lit);
    if (dots[i].empty) dots[i].empty->setVisible(!lit);
  }
}

void CarSelect::buildControls() {
  controls = insert(engine::Group::create());
  // The listeners hang on children this object owns, so a strong pointer in them would keep it
  // alive forever.
  std::weak_ptr<CarSelect> weak = std::static_pointer_cast<CarSelect>(shared_from_this());
  // A press plays "button", then shows the car it stands for.
  auto press = [weak](std::function<void(CarSelect&)> show) {
    return [weak, show = std::move(show)] {
      if (auto self = weak.lock()) {
        common::playSoundKey("button");
        show(*self);
      }
    };
  };
  prevButton = picture(controls, "btn-prev", kButtonWidth, kButtonHeight);
  onTouchEnd(prevButton, press([](CarSelect& s) { s.showPrevious(); }));
  constexpr float kGap = 5, kAfterButton = 10, kLower = 5;
  float x = kButtonWidth + kAfterButton;
  for (size_t i = 0; i < kCars.size(); ++i, x += kDotSize + kGap) {
    // The listener sits on the group, so one serves both pictures whichever of them is showing.
    Dot dot{controls->insert(engine::Group::create()), nullptr, nullptr};
    dot.empty = picture(dot.group, "pg-empty", kDotSize, kDotSize, x, kLower);
    dot.full = picture(dot.group, "pg-full", kDotSize, kDotSize, x, kLower);
    const int position = static_cast<int>(i) + 1;
    onTouchEnd(dot.group, press([position](CarSelect& s) { s.showCar(position); }));
    dots.push_back(dot);
  }
  // The loop leaves x one gap past the last dot. Taking off that 5 and adding 10 puts the next
  // button as far from the dots as the previous one.
  const float nextX = x - kGap + kAfterButton;
  nextButton = picture(controls, "btn-next", kButtonWidth, kButtonHeight, nextX);
  onTouchEnd(nextButton, press([](CarSelect& s) { s.showNext(); }));
  const float rowWidth = nextX + kButtonWidth;
  controls->setPosition((kPanelWidth - rowWidth) / 2, kPanelHeight / 2 + 80);
}

// Start points are kept by touch id, so several fingers can be followed at once. An end without a
// recorded start is passed on.
void CarSelect::listenForSwipes() {
  if (!panel) return;
  std::weak_ptr<CarSelect> weak = std::static_pointer_cast<CarSelect>(shared_from_this());
  panel->addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self) return false;
    auto& starts = self->swipeStarts_;
    if (e.phase == "began") {
      starts[e.id] = {e.xStart, e.yStart};
      return true;
    }
    if (e.phase != "ended" && e.phase != "cancelled") return false;
    const auto it = starts.find(e.id);
    if (it == starts.end()) return false;
    // Only the touch that began here: a later touch of the same id began elsewhere.
    const bool sameTouch = it->second.x == e.xStart && it->second.y == e.yStart;
    // Erased before the phase is tested, so a cancelled touch leaves no entry behind either.
    starts.erase(it);
    if (e.phase != "ended" || !sameTouch) return false;
    const float across = e.x - e.xStart;
    // A move of exactly kSwipe or less changes nothing, yet the touch still counts as handled.
    if (std::fabs(across) <= kSwipe) return true;
    common::playSoundKey("swipe");
    // Dragging right goes back and dragging left goes on: from x 300 to x 100, across is -200, and
    // if that exceeds kSwipe the next car appears.
    across > 0 ? self->showPrevious() : self->showNext();
    return true;
  });
}

}  // namespace Classes::Games::Racing::UI
