/*
 * Builds a size button that unfolds a ring of choices and writes the chosen size into
 * main_old::state() and the preferences. RadialMenu does the unfolding and folding; this code
 * hands it the buttons and their angles, and asks isOut or isReady before acting on a touch. A
 * choice changes state, preference and colours at once, while the event and the folding wait for a
 * timer. The callbacks hold the menu weakly and check it when they run, so a pending one does not
 * keep it alive.
 */
#include "Classes/Jigsaw/SizeMenu.h"

#include <numbers>

#include "common/comp_sound-control.h"
#include "common/picture_or_blank.h"
#include "engine/core/runtime.h"
#include "engine/tween/timers.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Classes::Jigsaw {

namespace {
constexpr double kDegree = std::numbers::pi / 180;

// The centre anchor lets a circle and a label inserted at the same group origin share one centre.
engine::ImagePtr tinted(const std::string& file, float w, float h) {
  auto image = common::pictureOrBlank(file, w, h);
  image->setAnchor(0.5f, 0.5f);
  image->setFillColor(SizeMenu::kTintR, SizeMenu::kTintG, SizeMenu::kTintB);
  return image;
}
}  // namespace

std::string SizeMenu::labelPicture(const std::string& label) { return kLabelFolder + label + ".png"; }

// The span of 112.5° is divided by n, not n − 1, so the last button stops one step short of its
// end. With n = 4 the step is 28.125°: button 0 stands at about −133.1° and button 3 at about
// −48.7°. n must not be 0; open calls this from inside its loop over the sizes, so there is at
// least one.
double SizeMenu::angle(size_t k, size_t n) {
  return -1.45 - 50 * kDegree + static_cast<double>(k) * (2.5 * std::numbers::pi / 4 / static_cast<double>(n));
}

engine::Record SizeMenu::toRecord(const main_old::SizeRecord& size) {
  return engine::Record{{"label", size.label}, {"x", size.x}, {"y", size.y}, {"node", size.node},
                        {"lscalex", size.lscalex}};
}

std::shared_ptr<SizeMenu> SizeMenu::construct(float x, float y) {
  auto m = std::make_shared<SizeMenu>();
  m->x_ = x;
  m->y_ = y;
  m->menu_ = RadialMenu::create(m);
  m->button_ = m->insert(engine::Group::create());
  m->button_->setPosition(x, y);
  auto picture = m->button_->insert(common::pictureOrBlank(kButtonPicture, kButtonW, kButtonH));
  picture->setAnchor(0.5f, 0.5f);
  m->update_label();
  std::weak_ptr<SizeMenu> weak = m;
  onTouchEnd(m->button_, [weak] {
    auto self = weak.lock();
    if (!self || self->isRemoved()) return;
    // A touch while the picker is out but not ready matches neither branch and is ignored.
    if (!self->menu_->isOut()) self->open();
    else if (self->menu_->isReady()) self->menu_->close(RadialMenu::Cause::Touch);
  });
  return m;
}

void SizeMenu::update_label() {
  // label_ is still null when construct makes the first call; later calls take the old picture out
  // before the new one goes in.
  if (label_) label_->removeSelf();
  label_ = button_->insert(tinted(labelPicture(main_old::state().selected_size.label), kLabelW, kLabelH));
  label_->setScale(kLabelScale, kLabelScale);
}

void SizeMenu::open() {
  common::playSoundKey(kClick);
  std::weak_ptr<SizeMenu> weak = std::static_pointer_cast<SizeMenu>(shared_from_this());
  const auto& sizes = main_old::size_conf();
  std::vector<engine::DisplayObjectPtr> buttons;
  std::vector<double> angles;
  for (size_t k = 0; k < sizes.size(); ++k) {
    auto b = engine::Group::create();
    b->insert(tinted(kSizeCircle, kSizeButton, kSizeButton));
    b->insert(tinted(labelPicture(sizes[k].label), kSizeLabelW, kSizeLabelH));
    onTouchEnd(b, [weak, k] {
      if (auto self = weak.lock(); self && !self->isRemoved() && self->menu_->isReady()) self->pick(k);
    });
    buttons.push_back(b);
    angles.push_back(angle(k, sizes.size()));
  }
  menu_->open({{x_, y_}, kCirclePicture, kCircle, kRadius}, std::move(buttons), angles, [weak] {
    auto self = weak.lock();
    if (!self) return;
    engine::transition().cancelAll();
    self->menu_->close(RadialMenu::Cause::BackKey);
  });
  // paint finds the buttons through menu_, so the colours are set after menu_->open has received
  // them.
  for (size_t k = 0; k < sizes.size(); ++k) paint(k, sizes[k] == main_old::state().selected_size);
  button_->toFront();
}

void SizeMenu::paint(size_t k, bool selected) {
  const auto& buttons = menu_->buttons();
  if (k >= buttons.size()) return;
  auto b = std::static_pointer_cast<engine::Group>(buttons[k]);
  if (b->numChildren() < 2) return;
  // White pictures, tinted: the selected size white on black, the others dark on white.
  const auto& circle = b->child(0);
  const auto& label = b->child(1);
  if (selected) {
    circle->setFillColor(0, 0, 0);
    label->setFillColor(1, 1, 1);
  } else {
    circle->setFillColor(1, 1, 1);
    label->setFillColor(kTintR, kTintG, kTintB);
  }
}

bool SizeMenu::looksSelected(size_t k) const {
  const auto& buttons = menu_->buttons();
  if (k >= buttons.size()) return false;
  auto b = std::static_pointer_cast<engine::Group>(buttons[k]);
  return b->numChildren() >= 2 && b->child(0)->fillColor() == engine::Color{0, 0, 0, 1};
}

// Makes record k the selected one. Choosing the size that is already selected runs the same steps,
// including the save and the event.
void SizeMenu::pick(size_t k) {
  const auto& sizes = main_old::size_conf();
  if (k >= sizes.size()) return;
  common::playSoundKey(kClick);
  // A reference into the shared state: the assignment below changes what update_label and the next
  // open read. The loop has to compare against the old value first, or it would clear the new
  // choice and leave the previous one highlighted.
  auto& selected = main_old::state().selected_size;
  for (size_t i = 0; i < sizes.size(); ++i)
    if (sizes[i] == selected) paint(i, false);
  selected = sizes[k];
  savePref("selected_size", toRecord(selected));
  paint(k, true);
  update_label();
  menu_->hold();
  std::weak_ptr<SizeMenu> weak = std::static_pointer_cast<SizeMenu>(shared_from_this());
  engine::timer().performWithDelay(kPickDelayMs, [weak] {
    auto self = weak.lock();
    if (!self || self->isRemoved()) return;
    // Listeners hear of the choice before the picker folds. The locked pointer keeps the menu
    // alive through both calls, even if a listener drops its own reference.
    self->dispatchEvent(engine::Record{{"name", kSelected}});
    self->menu_->close(RadialMenu::Cause::Touch);
  });
}


}  // namespace Classes::Jigsaw
