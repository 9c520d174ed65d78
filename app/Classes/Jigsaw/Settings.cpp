/*
 * Builds the options panel and turns touches on it into changes of the shared state in G().
 * construct() lays down the veil, the panel, the sizes, the toggles and the close button, showing
 * the values G() holds at that moment. A touch that ends on a size reaches choose(), and one that
 * ends on a toggle row reaches toggle(); both redraw the control, save the preference and write to
 * G(). The listeners that act hold weak pointers and check isRemoved(), so a touch arriving after
 * removal changes nothing.
 */
#include "Classes/Jigsaw/Settings.h"

#include "common/comp_tint_button.h"
#include "engine/core/runtime.h"
#include "engine/render/effects.h"
#include "globals.h"

namespace Classes::Jigsaw {

namespace {

constexpr const char* kDir = "Assets/jigsaw/Settings/";
constexpr float kOptionW = 149.6f, kOptionH = 47.6f, kBox = 47.6f;
constexpr float kToggleGap = 10, kTouchW = 250;

struct Label {
  const char* file;
  float w, h;
  const char* value;
};
// Each value is compared with selected_size.label, saved as the preference and looked up in
// possible_sizes, so its spelling has to suit all three uses.
constexpr Label kSizes[] = {{"3x3.png", 65, 34, "3x3"},
                            {"4x3.png", 65, 34, "4x3"},
                            {"4x4.png", 65, 34, "4x4"},
                            {"5x4.png", 65, 34, "5x4"}};
constexpr Label kToggles[] = {{"Background.png", 206, 40, "overlay"},
                              {"Border.png", 119, 32, "border"},
                              {"Autosnap.png", 162, 38, "autosnap"},
                              {"Hint.png", 75, 33, "hint"}};

std::string file(const char* name) { return std::string(kDir) + name; }

// A touch that ends on the object runs fn; every touch is taken.
void onTouchEnd(const engine::DisplayObjectPtr& object, std::function<void()> fn) {
  object->addTouchListener([fn = std::move(fn)](const engine::TouchEvent& e) {
    if (e.phase == "ended") fn();
    return true;
  });
}

}  // namespace

// The pointer leads straight into the global config, so a write through it changes the running
// setting. "music" and "sound" are not keys here and give nullptr, which callers must test for.
bool* configField(const std::string& option) {
  auto& c = G().config;
  if (option == "overlay") return &c.overlay;
  if (option == "border") return &c.border;
  if (option == "autosnap") return &c.autosnap;
  if (option == "hint") return &c.hint;
  return nullptr;
}

void SizeOption::on() {
  if (highlight) highlight->setVisible(true);
}
void SizeOption::off() {
  if (highlight) highlight->setVisible(false);
}
bool SizeOption::isOn() const { return highlight && highlight->isVisible(); }

void SizeList::resetButtions() {
  for (const auto& o : options_) o->off();
}
// Only adds a highlight. If another size may be lit, call resetButtions() first; a label that
// matches no option lights nothing.
void SizeList::setSelections(const std::string& label) {
  for (const auto& o : options_)
    if (o->value == label) o->on();
}

void CheckBox::on() {
  on_ = true;
  if (onImage_) onImage_->setVisible(true);
  if (offImage_) offImage_->setVisible(false);
}
void CheckBox::off() {
  on_ = false;
  if (onImage_) onImage_->setVisible(false);
  if (offImage_) offImage_->setVisible(true);
}

std::shared_ptr<Settings> Settings::construct() {
  auto* rt = engine::Runtime::current();
  const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
  auto s = std::make_shared<Settings>();

  s->veil_ = s->insert(engine::Rect::create(W, H));
  s->veil_->setAnchor(0, 0);
  s->veil_->setPosition(0, 0);
  const engine::Color brown{75 / 255.f, 54 / 255.f, 32 / 255.f, 0.75f};
  s->veil_->setFillEffect(engine::FillEffect::radialGradient(brown, {brown.r, brown.g, brown.b, 1}, 0.5f, 0.5f, 0.5f,
                                                            0.75f, 1));
  s->veil_->setBlendMode(engine::BlendMode::Multiply);
  s->veil_->addTouchListener([](const engine::TouchEvent&) { return true; });
  s->veil_->addTapListener([](const engine::TapEvent&) { return true; });

  s->panel_ = s->insert(engine::Group::create());
  // For a visible area of 800 × 480 this gives x = (800 − 531.25) / 2 = 134.375 and y = 240 + 10 −
  // 213.35 = 36.65.
  s->panel_->setPosition((W - kPanelW) / 2, H / 2 + 10 - kPanelH / 2);
  s->panel_->insert(common::comp_tint_button::picture(file("panel.png"), kPanelW, kPanelH));

  s->makeSizeList();
  s->makeToggles();

  s->close_ = s->panel_->insert(common::comp_tint_button::picture(file("close-button.png"), 51, 52.2f));
  s->close_->setPosition(kPanelW - 51 / 2.f, -52.2f / 2);
  std::weak_ptr<Settings> weak = s;
  onTouchEnd(s->close_, [weak] {
    if (auto self = weak.lock(); self && !self->isRemoved()) self->dispatchEvent(engine::Record{{"name", kClose}});
  });
  return s;
}

void Settings::makeSizeList() {
  sizes_ = panel_->insert(std::make_shared<SizeList>());
  sizes_->setPosition(43, 100);
  std::weak_ptr<Settings> weak = std::static_pointer_cast<Settings>(shared_from_this());
  float y = 0;
  for (const auto& l : kSizes) {
    auto option = sizes_->insert(std::make_shared<SizeOption>());
    option->value = l.value;
    option->setPosition(0, y);
    auto highlight = common::comp_tint_button::picture(file("selected-option-bg.png"), kOptionW, kOptionH);
    option->highlight = highlight;
    highlight->setVisible(false);
    // The highlight carries the option's touch listener and is hidden unless its size is selected,
    // so it must take hits while invisible.
    highlight->setHitTestable(true);
    option->insert(highlight);
    auto label = common::comp_tint_button::picture(file(l.file), l.w * kLabelScale, l.h * kLabelScale);
    // For "3x3" the label measures 55.25 × 28.9 after scaling, so it goes to (47.175, 9.35).
    label->setPosition((kOptionW - l.w * kLabelScale) / 2, (kOptionH - l.h * kLabelScale) / 2);
    option->insert(label);
    // The highlight is a child of the option, so a strong pointer in its listener would keep both
    // alive in a cycle.
    std::weak_ptr<SizeOption> weakOption = option;
    onTouchEnd(highlight, [weak, weakOption] {
      auto self = weak.lock();
      auto o = weakOption.lock();
      if (self && o && !self->isRemoved()) self->choose(o);
    });
    sizes_->options_.push_back(option);
    y += kOptionH;
  }
  sizes_->setSelections(G().selected_size.label);
}

void Settings::makeToggles() {
  auto column = panel_->insert(engine::Group::create());
  column->setPosition(240, 100);
  std::weak_ptr<Settings> weak = std::static_pointer_cast<Settings>(shared_from_this());
  float y = 0;
  for (const auto& l : kToggles) {
    auto row = column->insert(engine::Group::create());
    row->setPosition(0, y);
    row->insert(common::comp_tint_button::picture(file(l.file), l.w * kLabelScale, l.h * kLabelScale));
    auto area = row->insert(engine::Rect::create(kTouchW, kOptionH));
    area->setAnchor(0, 0);
    area->setPosition(0, -10);
    // Unseen, but it widens the row's touch target beyond the label and box; the listener itself
    // sits on the row.
    area->setVisible(false);
    area->setHitTestable(true);
    auto box = row->insert(std::make_shared<CheckBox>());
    box->setPosition(220, 15);
    for (auto* target : {&box->onImage_, &box->offImage_}) {
      const bool isOn = target == &box->onImage_;
      *target = engine::Image::create(file(isOn ? "check-on.png" : "check-off.png"), kBox, kBox);
      if (*target) {
        (*target)->setAnchor(0.5f, 0.5f);
        box->insert(*target);
      }
    }
    const bool* field = configField(l.value);
    if (field && *field) box->on();
    else box->off();
    toggles_.push_back({l.value, row, box});
    // The listener keeps an index because a later push_back may move the rows and leave a
    // reference or pointer dangling.
    const size_t at = toggles_.size() - 1;
    row->addTouchListener([weak, at](const engine::TouchEvent& e) {
      if (e.phase != "ended") return true;
      if (auto self = weak.lock(); self && !self->isRemoved() && at < self->toggles_.size())
        self->toggle(self->toggles_[at]);
      return true;
    });
    y += row->height() + kToggleGap;
  }
}

// The old highlight goes first and the new one comes last, so one stays lit even when the current
// size is chosen again. onSelection is dispatched before G().selected_size changes, so a listener
// should read the size from the event's target. A label missing from possible_sizes is still saved
// but leaves selected_size as it was.
void Settings::choose(const SizeOptionPtr& option) {
  sizes_->resetButtions();
  sizes_->dispatchEvent(engine::Record{{"name", "onSelection"}, {"target", option->value}});
  savePref("selected_size", option->value);
  const auto& sizes = G().possible_sizes;
  if (const auto it = sizes.find(option->value); it != sizes.end()) G().selected_size = it->second;
  option->on();
}

// The new value is the opposite of what the box shows, not of the config field.
void Settings::toggle(const ToggleRow& row) {
  const bool now = !row.box->isOn();
  if (now) row.box->on();
  else row.box->off();
  savePref(row.option, now);
  if (bool* field = configField(row.option)) *field = now;
}

}  // namespace Classes::Jigsaw
