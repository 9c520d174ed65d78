/*
 * Runs modal alerts as a queue feeding a single shown slot. showAlert appends to the queue, and
 * showNext moves the front entry into shown_, builds its display objects and starts listening for
 * keys. A button tap, the back key and a cancel of the shown alert all meet in close, which tears
 * the alert down before calling its callback and then asks showNext for the next one. closing_
 * counts the callbacks in progress; while it is above zero showNext returns at once, so an alert
 * requested from a callback just joins the queue.
 */
#include "engine/native/alert_dialog.h"

#include <algorithm>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/input/input.h"
#include "engine/native/native_layer.h"

namespace engine {
namespace {

constexpr Color kPanel{0.98f, 0.98f, 0.98f, 1};
constexpr Color kTitle{0.10f, 0.10f, 0.10f, 1};
constexpr Color kMessage{0.25f, 0.25f, 0.25f, 1};
constexpr Color kButton{0.16f, 0.47f, 0.87f, 1};
constexpr Color kButtonDown{0.09f, 0.31f, 0.62f, 1};

void paint(DisplayObject& obj, const Color& c) { obj.setFillColor(c.r, c.g, c.b, c.a); }

TextPtr makeText(const std::string& s, const char* font, float size, float wrap, TextAlign align, const Color& c) {
  TextOptions o;
  o.text = s;
  o.font = font;
  o.size = size;
  o.width = wrap;
  o.align = align;
  auto t = Text::create(std::move(o));
  paint(*t, c);
  return t;
}

}  // namespace

AlertDialog::AlertDialog(Runtime& rt)
    : rt_(rt), input_(rt.service<Input>()), layer_(rt.service<NativeLayer>()) {}

AlertDialog::~AlertDialog() {
  // No callback runs from here on: the runtime is going away.
  if (keyListener_) input_.removeKeyListener(keyListener_);
  // The root was inserted into the native layer, so it has to be taken out there as well as
  // released here.
  if (shown_ && shown_->root) shown_->root->removeSelf();
  shown_.reset();
  queue_.clear();
}

AlertHandle AlertDialog::showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                                   AlertCallback callback) {
  if (buttons.empty()) buttons.emplace_back("OK");
  auto alert = std::make_unique<Alert>();
  // Incremented before use, so the first id is 1 and 0 stays free to mean "no alert" in
  // AlertHandle.
  alert->handle = AlertHandle{++nextId_};
  alert->title = std::move(title);
  alert->message = std::move(message);
  alert->buttons = std::move(buttons);
  alert->callback = std::move(callback);
  // Copied out now, because the push below moves the alert away and leaves this pointer null.
  const AlertHandle handle = alert->handle;
  queue_.push_back(std::move(alert));
  showNext();
  return handle;
}

AlertHandle AlertDialog::current() const { return shown_ ? shown_->handle : AlertHandle{}; }

bool AlertDialog::cancelAlert(AlertHandle handle) {
  if (!handle) return false;
  if (shown_ && shown_->handle == handle) {
    close(handle.id, 0);
    return true;
  }
  auto it = std::find_if(queue_.begin(), queue_.end(), [&](const auto& a) { return a->handle == handle; });
  if (it == queue_.end()) return false;
  // Taken out before the erase destroys the alert. The callback may itself change queue_, so the
  // iterator must be finished with before the call.
  auto callback = std::move((*it)->callback);
  queue_.erase(it);
  ++closing_;
  if (callback) callback(0);
  --closing_;
  showNext();
  return true;
}

void AlertDialog::showNext() {
  if (shown_ || closing_ > 0 || queue_.empty()) return;
  shown_ = std::move(queue_.front());
  queue_.pop_front();
  build(*shown_);
  // Added at each showing, so it is the newest key listener and hears the back key first.
  keyListener_ = input_.addKeyListener([this](const KeyEvent& e) { return onKey(e.keyName, e.phase); });
}

void AlertDialog::build(Alert& alert) {
  const ContentArea& area = rt_.content();
  const float vw = area.visibleWidth(), vh = area.visibleHeight();
  // On a 1080 by 1920 area u is 1.5, so pad is 42, panelW is min(864, 930) = 864 and innerW is
  // 780.
  const float u = std::min(vw, vh) / 720.0f;  // sizes follow the screen, as a phone's dialog does
  const float pad = 28 * u, gap = 14 * u, buttonH = 64 * u;
  const float panelW = std::min(vw * 0.8f, 620 * u);
  const float innerW = panelW - 2 * pad;
  // The tap listeners capture this id rather than the alert, so a late tap on a closed alert fails
  // the check in close instead of closing the one shown after it.
  const uint64_t id = alert.handle.id;

  auto root = Group::create();
  root->setName("alert");
  // The blocker: takes every touch and tap that misses the panel's buttons.
  auto blocker = root->insert(Rect::create(vw, vh));
  blocker->setAnchor(0, 0);
  blocker->setFillColor(0, 0, 0, 0.35f);
  blocker->setHitTestable(true);
  blocker->addTouchListener([](const TouchEvent&) { return true; });
  blocker->addTapListener([](const TapEvent&) { return true; });

  auto box = root->insert(Group::create());
  // The height of 10 is provisional. The real one is known once the text and buttons are laid out,
  // and setHeight applies it at the end.
  auto panel = box->insert(RoundedRect::create(panelW, 10, 18 * u));
  panel->setAnchor(0, 0);
  paint(*panel, kPanel);

  float y = pad;
  if (!alert.title.empty()) {
    auto t = box->insert(makeText(alert.title, "Roboto-Bold.ttf", 32 * u, innerW, TextAlign::Center, kTitle));
    t->setAnchor(0, 0);
    t->setPosition(pad, y);
    y += t->height() + gap;
  }
  if (!alert.message.empty()) {
    auto t = box->insert(makeText(alert.message, "Roboto-Regular.ttf", 26 * u, innerW, TextAlign::Center, kMessage));
    t->setAnchor(0, 0);
    t->setPosition(pad, y);
    y += t->height() + gap;
  }
  y += gap;

  // Side by side when every label fits its share of the row, else one full-width button a line.
  const size_t n = alert.buttons.size();
  // The labels are made before any button because their measured widths choose between row and
  // column.
  std::vector<TextPtr> labels;
  for (const auto& b : alert.buttons)
    labels.push_back(makeText(b, "Roboto-Bold.ttf", 26 * u, 0, TextAlign::Center, Color{1, 1, 1, 1}));
  // n is at least 1, since showAlert fills in "OK". With innerW 520, gap 14 and two buttons, rowW
  // is (520 - 14) / 2 = 253, and at u = 1 a label up to 229 wide still fits.
  const float rowW = (innerW - gap * static_cast<float>(n - 1)) / static_cast<float>(n);
  const bool row = n <= 3 && std::all_of(labels.begin(), labels.end(),
                                         [&](const TextPtr& t) { return t->width() + 24 * u <= rowW; });
  for (size_t i = 0; i < n; ++i) {
    const float w = row ? rowW : innerW;
    const float bx = row ? pad + static_cast<float>(i) * (rowW + gap) : pad;
    const float by = row ? y : y + static_cast<float>(i) * (buttonH + gap);
    auto button = box->insert(RoundedRect::create(w, buttonH, 12 * u));
    button->setAnchor(0, 0);
    button->setPosition(bx, by);
    paint(*button, kButton);
    auto label = box->insert(labels[i]);
    label->setAnchor(0.5f, 0.5f);
    label->setPosition(bx + w / 2, by + buttonH / 2);

    const int index = static_cast<int>(i) + 1;
    // The button holds this listener, so capturing a strong pointer to it would form a cycle and
    // keep the button alive.
    std::weak_ptr<RoundedRect> weak = button;
    button->addTouchListener([this, weak](const TouchEvent& e) {
      auto b = weak.lock();
      if (!b) return true;
      if (e.phase == "began") input_.setFocus(b, e.id);
      const bool inside = b->contentBounds().contains({e.x, e.y});
      // Dragging off the button restores its normal colour and dragging back darkens it again;
      // phases other than began and moved restore it too.
      paint(*b, e.phase == "began" || (e.phase == "moved" && inside) ? kButtonDown : kButton);
      return true;
    });
    button->addTapListener([this, id, index](const TapEvent&) {
      close(id, index);
      return true;
    });
    alert.buttonShapes.push_back(button);
  }
  // A column has one gap fewer than buttons: four at u = 1 take 4 * 78 - 14 = 298.
  y += row ? buttonH : static_cast<float>(n) * (buttonH + gap) - gap;
  y += pad;

  panel->setHeight(y);
  // A panel taller than the visible area starts at the top edge instead of at a negative offset.
  box->setPosition((vw - panelW) / 2, std::max(0.0f, (vh - y) / 2));
  alert.panel = panel;
  alert.root = layer_.top()->insert(root);
}

void AlertDialog::close(uint64_t id, int index) {
  // A second tap on the same alert, or one that arrives after it closed, stops here, which keeps
  // the callback to one call.
  if (!shown_ || shown_->handle.id != id) return;
  // shown_ is emptied before the callback runs, so inside it isShowing() is false and cancelling
  // the same handle returns false.
  std::unique_ptr<Alert> alert = std::move(shown_);
  if (alert->root) alert->root->removeSelf();
  if (keyListener_) input_.removeKeyListener(keyListener_);
  keyListener_ = 0;
  auto callback = std::move(alert->callback);
  alert.reset();
  ++closing_;
  if (callback) callback(index);
  --closing_;
  showNext();
}

bool AlertDialog::onKey(const std::string& keyName, const std::string& phase) {
  if (keyName != "back" || !shown_) return false;
  // The button count equals the 1-based index of the last button. The press is consumed too but
  // closes nothing.
  if (phase == "up") close(shown_->handle.id, static_cast<int>(shown_->buttons.size()));
  return true;
}

std::vector<Bounds> AlertDialog::buttonBounds() const {
  std::vector<Bounds> out;
  if (!shown_) return out;
  for (const auto& ref : shown_->buttonShapes)
    if (auto b = ref.lock()) out.push_back(b->contentBounds());
  return out;
}

Bounds AlertDialog::panelBounds() const {
  if (!shown_) return {};
  auto p = shown_->panel.lock();
  return p ? p->contentBounds() : Bounds{};
}

}  // namespace engine
