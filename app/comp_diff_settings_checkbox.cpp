/*
 * Builds a two-state box and turns finished touches into onStateChanged events. Both states go
 * through show(), which keeps state_ and the two pictures in step. Calling on() or off() from code
 * dispatches nothing, so an owner can set a box without hearing back from it.
 */
#include "comp_diff_settings_checkbox.h"

#include "engine/display/image.h"

namespace comp_diff_settings {

namespace {

engine::DisplayObjectPtr tickPicture(const char* file) {
  auto picture = engine::Image::create(file, CheckBox::kTickSize, CheckBox::kTickSize);
  if (!picture) return nullptr;
  picture->setAnchor(0, 0);
  picture->setVisible(false);
  return picture;
}

}  // namespace

std::shared_ptr<CheckBox> CheckBox::create() {
  auto box = std::make_shared<CheckBox>();
  box->area_ = box->insert(engine::Rect::create(kSize, kSize));
  box->area_->setAnchor(0, 0);
  box->area_->setVisible(false);
  box->area_->setHitTestable(true);

  box->tick_ = box->insert(engine::Group::create());
  box->tick_->setPosition(kTickX, kTickY);
  if ((box->onPicture_ = tickPicture(kOnPicture))) box->tick_->insert(box->onPicture_);
  if ((box->offPicture_ = tickPicture(kOffPicture))) box->tick_->insert(box->offPicture_);

  // The box owns the area and the area holds this listener, so a strong pointer would form a
  // cycle.
  std::weak_ptr<CheckBox> weak = box;
  box->area_->addTouchListener([weak](const engine::TouchEvent& e) {
    auto self = weak.lock();
    if (!self || self->isRemoved()) return true;
    if (e.phase == "ended") {
      // Ticks before dispatching, so listeners already see the new state.
      self->toggle();
      self->dispatchEvent({{"name", "onStateChanged"}});
    }
    return true;
  });
  return box;
}

void CheckBox::show(bool ticked) {
  // A missing picture is skipped, yet state_ still changes below.
  if (onPicture_) onPicture_->setVisible(ticked);
  if (offPicture_) offPicture_->setVisible(!ticked);
  state_ = ticked ? "on" : "off";
}

void CheckBox::on() { show(true); }
void CheckBox::off() { show(false); }

void CheckBox::toggle() {
  if (state_ == "off") on();
}

}  // namespace comp_diff_settings
