/*
 * Turns a display object into a press-and-tint button. attach hangs one touch listener on it,
 * which follows a press from began through moved to ended or cancelled using a small shared record
 * of the touch id and starting x. setTint paints and clears the pressed look along the way, and
 * tinted reads it back.
 */
#include "common/comp_tint_button.h"

#include <cmath>
#include <memory>
#include <optional>

#include "engine/core/runtime.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/input/input.h"

namespace common::comp_tint_button {

namespace {

// Visible with all its ancestors: a hidden button (or one on a hidden page) takes no touches,
// even when it is a transparent stand-in flagged hit-testable.
bool shown(const engine::DisplayObject& object) {
  if (!object.isVisible()) return false;
  for (auto p = object.parent(); p; p = p->parent())
    if (!p->isVisible()) return false;
  return true;
}

// Clearing sets plain white, so any other fill colour the target had is replaced; a target already
// gone is skipped.
void setTint(const std::weak_ptr<engine::DisplayObject>& weak, bool on) {
  if (auto t = weak.lock()) {
    if (on) t->setFillColor(kTintR, kTintG, kTintB);
    else t->setFillColor(1, 1, 1);
  }
}

}  // namespace

engine::ListenerId attach(const engine::DisplayObjectPtr& object, const engine::DisplayObjectPtr& tinted,
                          Insets insets, Handlers handlers) {
  if (!object) return 0;
  struct Press {
    int id = 0;
    float x = 0;
  };
  // Keeps the press between calls of the listener and is empty when no press is under way.
  auto press = std::make_shared<std::optional<Press>>();
  std::weak_ptr<engine::DisplayObject> self = object;
  std::weak_ptr<engine::DisplayObject> tint = tinted ? tinted : object;
  return object->addTouchListener([self, tint, insets, press, handlers = std::move(handlers)](const engine::TouchEvent& e) {
    auto button = self.lock();
    if (!button || button->isRemoved()) return false;
    if (e.phase == "began") {
      if (!shown(*button)) return false;
      *press = Press{e.id, e.x};
      if (auto* rt = engine::Runtime::current()) rt->service<engine::Input>().setFocus(button, e.id);
      setTint(tint, true);
      if (handlers.onDown) handlers.onDown();
      return true;
    }
    // Without a press, or for another finger's id, the event is claimed but changes nothing.
    if (!*press || (*press)->id != e.id) return true;
    if (e.phase == "moved") {
      const auto b = button->contentBounds();
      const bool inside = e.x > b.xMin + insets.left && e.x < b.xMax - insets.right && e.y > b.yMin + insets.top &&
                          e.y < b.yMax - insets.bottom;
      setTint(tint, inside);
      return true;
    }
    if (e.phase == "ended" || e.phase == "cancelled") {
      // downX is copied before reset empties the record. The press is closed and the tint cleared
      // before onAct runs, so the handler finds the button at rest. Down at x 100, a lift at 114
      // acts and one at 115 does not.
      const float downX = (*press)->x;
      press->reset();
      setTint(tint, false);
      if (std::abs(e.x - downX) < kActLimit && handlers.onAct) handlers.onAct();
    }
    return true;
  });
}

engine::DisplayObjectPtr picture(const std::string& file, float w, float h) {
  if (auto img = engine::Image::create(file, w, h)) {
    img->setAnchor(0, 0);
    return img;
  }
  auto standIn = engine::Rect::create(w, h);
  standIn->setAnchor(0, 0);
  standIn->setAlpha(0);
  standIn->setHitTestable(true);
  return standIn;
}

// Exact float comparison works because setTint writes these same constants.
bool tinted(const engine::DisplayObject& object) {
  const auto& c = object.fillColor();
  return c.r == kTintR && c.g == kTintG && c.b == kTintB;
}

}  // namespace common::comp_tint_button
