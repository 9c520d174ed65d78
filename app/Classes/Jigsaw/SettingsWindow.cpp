/*
 * Shows music, sound and the jigsaw options as switches in two columns over a veil, and applies
 * each change at once. A released switch dispatches kRelease; its row turns that into
 * kOptionUpdate with the option's key, and the listener added in build() passes it to apply(),
 * which updates G() and the sound controls. Closing is a request: a touch or the back key
 * dispatches kClose, and removal is left to close(). These paths share handlerPushed_, so that the
 * back-key handler is not popped twice.
 */
#include "Classes/Jigsaw/SettingsWindow.h"

#include "Classes/Jigsaw/Settings.h"
#include "Classes/Jigsaw/SettingsMenu_radial.h"
#include "common/comp_backbutton.h"
#include "common/comp_sound-control.h"
#include "common/picture_or_blank.h"
#include "engine/core/runtime.h"
#include "engine/display/text.h"
#include "globals.h"

namespace Classes::Jigsaw {

namespace {
constexpr float kColumnX[] = {20, 120}, kColumnY = 40;
constexpr float kSwitchLeft[] = {45, 70}, kSwitchShift = 20, kSwitchTop = -10;
// An empty font name is the platform's own default face.
constexpr const char* kSystemFont = "";

// Only "off" makes music or sound start off; an unset music value counts as on. An option without
// a config field starts on as well.
bool startsOn(const std::string& option) {
  const auto& g = G();
  if (option == "music") return g.music.value_or("") != "off";
  if (option == "sound") return g.sound != "off";
  const bool* field = configField(option);
  return !field || *field;
}
}  // namespace

const std::vector<SettingsWindow::Row>& SettingsWindow::rows() {
  static const std::vector<Row> list{{"Music:", "music", 1},       {"Sound:", "sound", 1},
                                     {"Background:", "overlay", 2}, {"Border:", "border", 2},
                                     {"Autosnap:", "autosnap", 2},  {"Hint:", "hint", 2}};
  return list;
}

std::shared_ptr<SettingsWindow> SettingsWindow::construct(const engine::GroupPtr& parent) {
  auto w = std::make_shared<SettingsWindow>();
  if (parent) parent->insert(w);
  w->build();
  return w;
}

void SettingsWindow::build() {
  auto* rt = engine::Runtime::current();
  if (!rt) return;
  const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
  std::weak_ptr<SettingsWindow> weak = std::static_pointer_cast<SettingsWindow>(shared_from_this());
  auto closer = [weak] {
    if (auto self = weak.lock(); self && !self->isRemoved()) self->closeByTouch();
  };

  veil_ = insert(engine::Rect::create(W, H));
  veil_->setAnchor(0, 0);
  veil_->setPosition(0, 0);
  veil_->setFillColor(0, 0, 0);
  veil_->setAlpha(0.75f);
  onTouchEnd(veil_, closer);

  panel_ = insert(engine::Group::create());
  backdrop_ = panel_->insert(common::pictureOrBlank(kBackdropPicture, kPanelW, kPanelH));
  backdrop_->setAnchor(0, 0);
  backdrop_->setAlpha(kPanelAlpha);
  // Without these listeners, touches on the backdrop would fall through to the veil and close the
  // window.
  backdrop_->addTouchListener([](const engine::TouchEvent&) { return true; });
  backdrop_->addTapListener([](const engine::TapEvent&) { return true; });
  close_ = panel_->insert(common::pictureOrBlank(kClosePicture, kCloseSize, kCloseSize));
  close_->setAnchor(1, 0);
  close_->setPosition(kCloseRight, kCloseTop);
  onTouchEnd(close_, closer);

  engine::GroupPtr columns[2];
  for (int c = 0; c < 2; ++c) {
    columns[c] = panel_->insert(engine::Group::create());
    columns[c]->setPosition(kColumnX[c], kColumnY);
  }
  int indexIn[2] = {0, 0};
  for (const auto& row : rows()) {
    const int c = row.column == 2 ? 1 : 0;
    auto node = columns[c]->insert(get_node(row));
    // Each column counts for itself and from 1, so its first row sits one row height plus the gap
    // below the column's top.
    const float i = static_cast<float>(++indexIn[c]);
    node->setPosition(kRowX, i * (node->height() + kRowGap));
    node->addEventListener(kOptionUpdate, [weak](const engine::Record& e) {
      auto self = weak.lock();
      if (self && !self->isRemoved()) self->apply(e.value("action", ""), e.value("value", false));
      return false;
    });
  }

  // Centred on the visible area by the panel's own extent (the close button reaches beyond the
  // backdrop); a wide screen shows it larger.
  const auto b = panel_->boundsIn(engine::Affine{});
  // Subtracting xMin and yMin centres the measured extent rather than the panel's origin. For W =
  // 480, a width of 300 and xMin = −10, x is 90 + 10 = 100.
  panel_->setPosition((W - b.width()) / 2 - b.xMin, (H - b.height()) / 2 - b.yMin);
  const auto& aspect = G().aspect;
  if (aspect == "wi" || aspect == "wi4") {
    panel_->setScale(kWideScale, kWideScale);
    panel_->setX((W - b.width()) / 2 - kWideShift);
  }

  if (auto& back = G().backbutton) {
    back->push([weak] {
      auto self = weak.lock();
      if (!self || self->isRemoved()) return;
      // The back-key service pops this handler right after it runs.
      self->handlerPushed_ = false;
      // The flag has to be clear by now: a listener that answers with close() would otherwise pop
      // a handler again.
      self->dispatchEvent(engine::Record{{"name", kClose}});
    });
    handlerPushed_ = true;
  }
}

engine::GroupPtr SettingsWindow::get_node(const Row& row) {
  auto node = engine::Group::create();
  auto label = node->insert(engine::Text::create(row.label, kSystemFont, kLabelSize));
  label->setAnchor(0, 0);
  label->setPosition(0, 0);
  label->setFillColor(1, 1, 1);
  const int c = row.column == 2 ? 1 : 0;
  auto toggle = node->insert(OnOffSwitch::create(startsOn(row.option)));
  toggle->setScale(kSwitchScale, kSwitchScale);
  // The switch lands at x = 45 − 20 = 25 in the left column and 70 − 20 = 50 in the right, where
  // the labels are longer.
  toggle->setPosition(kSwitchLeft[c] - kSwitchShift, kSwitchTop);
  std::weak_ptr<engine::Group> weakNode = node;
  toggle->addEventListener(OnOffSwitch::kRelease, [weakNode, option = row.option](const engine::Record& e) {
    if (auto n = weakNode.lock(); n && !n->isRemoved())
      n->dispatchEvent(engine::Record{{"name", kOptionUpdate}, {"action", option}, {"value", e.value("isOn", false)}});
    return false;
  });
  rows_.push_back({row.option, node, toggle});
  return node;
}

OnOffSwitchPtr SettingsWindow::switchOf(const std::string& option) const {
  for (const auto& r : rows_)
    if (r.option == option) return r.toggle;
  return nullptr;
}

engine::GroupPtr SettingsWindow::rowOf(const std::string& option) const {
  for (const auto& r : rows_)
    if (r.option == option) return r.row;
  return nullptr;
}

void SettingsWindow::apply(const std::string& option, bool value) {
  common::playSoundKey(kClick);
  auto& g = G();
  const auto& sounds = g.sound_controls;
  // configField() does not know "music" and "sound", so they are handled before it. The config
  // flags are set even when sound_controls is null.
  if (option == "music") {
    g.config.music = value;
    if (!value) {
      if (sounds) sounds->stop_music();
    } else {
      g.music = "on";
      if (sounds) sounds->play_music();
    }
    return;
  }
  if (option == "sound") {
    g.config.sound = value;
    savePref("sound", value);
    if (sounds) {
      if (value) sounds->enable_sounds();
      else sounds->disable_sounds();
    }
    return;
  }
  if (bool* field = configField(option)) {
    *field = value;
    savePref(option, value);
  }
}

// Drops the handler before dispatching, so a listener that calls close() finds handlerPushed_
// false and nothing is popped twice.
void SettingsWindow::closeByTouch() {
  dropBackHandler();
  dispatchEvent(engine::Record{{"name", kClose}});
}

void SettingsWindow::dropBackHandler() {
  if (!handlerPushed_) return;
  handlerPushed_ = false;
  if (auto& back = G().backbutton) back->pop();
}

// Also serves an owner that closes the window unprompted: the handler is then still on the stack
// and is popped here. pop() takes the top handler, so any pushed later must be gone first.
void SettingsWindow::close() {
  dropBackHandler();
  removeSelf();
}

}  // namespace Classes::Jigsaw
