/*
 * Holds the state display objects share: placement, look, numbers reachable by name, listeners,
 * removal and the composing of transforms for drawing. The setters compare before they store and
 * raise one global dirty flag only on a change; the frame loop reads that flag to decide whether
 * to draw. Parent links are weak, so walks towards the root lock each one in turn. Removal runs
 * once per object and takes its descendants first. render() combines the parent's transform and
 * alpha with the object's own, then hands over to drawSelf(), which is empty here for subclasses
 * to override.
 */
#include "engine/display/display_object.h"

#include <algorithm>
#include <atomic>

#include "engine/display/group.h"
#include "engine/render/draw_context.h"

namespace engine {
namespace {

bool g_dirty = true;

struct PropertyAccessor {
  DisplayObject::PropertyGetter get;
  DisplayObject::PropertySetter set;
};

// A function-local static is built on first use, so properties can be registered even while other
// files' globals are being initialised. The transparent comparison lets a string_view be looked up
// without making a string.
std::map<std::string, PropertyAccessor, std::less<>>& propertyRegistry() {
  static std::map<std::string, PropertyAccessor, std::less<>> registry;
  return registry;
}

}  // namespace

AnchorDefaults& defaultAnchor() {
  static AnchorDefaults defaults;
  return defaults;
}

void markDisplayDirty() { g_dirty = true; }
bool displayDirty() { return g_dirty; }
void clearDisplayDirty() { g_dirty = false; }

namespace {
// Objects are made and dropped on the main thread; atomic all the same, since it costs nothing.
std::atomic<uint64_t> g_liveObjects{0};
}  // namespace

DisplayObject::DisplayObject() : anchorX_(defaultAnchor().x), anchorY_(defaultAnchor().y) {
  ++g_liveObjects;
  markDisplayDirty();
}

DisplayObject::~DisplayObject() { --g_liveObjects; }

uint64_t DisplayObject::liveCount() { return g_liveObjects.load(); }

// A setter given the value the object already has changes nothing, so the idle loop draws
// nothing (a tween or a per-frame step setting a resting object, a button's state set again).
namespace {
template <class T>
void assign(T& field, const T& value) {
  if (field == value) return;
  field = value;
  markDisplayDirty();
}
}  // namespace

void DisplayObject::setX(float v) { assign(x_, v); }
void DisplayObject::setY(float v) { assign(y_, v); }
void DisplayObject::setPosition(float x, float y) {
  assign(x_, x);
  assign(y_, y);
}
void DisplayObject::setRotation(float degrees) { assign(rotation_, degrees); }
void DisplayObject::setXScale(float v) { assign(xScale_, v); }
void DisplayObject::setYScale(float v) { assign(yScale_, v); }
void DisplayObject::setScale(float sx, float sy) {
  assign(xScale_, sx);
  assign(yScale_, sy);
}
// Clamping comes before the comparison, so setting 1.5 on an object already at 1 counts as no
// change.
void DisplayObject::setAlpha(float v) { assign(alpha_, std::clamp(v, 0.0f, 1.0f)); }
void DisplayObject::setVisible(bool v) { assign(visible_, v); }
void DisplayObject::setAnchor(float ax, float ay) {
  assign(anchorX_, ax);
  assign(anchorY_, ay);
}
void DisplayObject::setWidth(float w) {
  if (w == width_) return;
  width_ = w;
  sizeChanged();
  markDisplayDirty();
}
void DisplayObject::setHeight(float h) {
  if (h == height_) return;
  height_ = h;
  sizeChanged();
  markDisplayDirty();
}
void DisplayObject::setFillColor(float r, float g, float b, float a) { assign(fill_, Color{r, g, b, a}); }
void DisplayObject::setBlendMode(BlendMode m) { assign(blend_, m); }

std::optional<float> DisplayObject::getNumber(std::string_view name) const {
  if (name == "x") return x_;
  if (name == "y") return y_;
  if (name == "rotation") return rotation_;
  if (name == "xScale") return xScale_;
  if (name == "yScale") return yScale_;
  if (name == "alpha") return alpha_;
  if (name == "width") return width();
  if (name == "height") return height();
  if (name == "anchorX") return anchorX_;
  if (name == "anchorY") return anchorY_;
  // The built-in names are matched above, so a registered property that reuses one of them is not
  // reached.
  auto& reg = propertyRegistry();
  if (auto it = reg.find(name); it != reg.end() && it->second.get) return it->second.get(*this);
  return std::nullopt;
}

bool DisplayObject::setNumber(std::string_view name, float value) {
  if (name == "x") setX(value);
  else if (name == "y") setY(value);
  else if (name == "rotation") setRotation(value);
  else if (name == "xScale") setXScale(value);
  else if (name == "yScale") setYScale(value);
  else if (name == "alpha") setAlpha(value);
  else if (name == "width") setWidth(value);
  else if (name == "height") setHeight(value);
  else if (name == "anchorX") setAnchorX(value);
  else if (name == "anchorY") setAnchorY(value);
  else {
    auto& reg = propertyRegistry();
    auto it = reg.find(name);
    // False for an unknown name or a property registered without a setter; otherwise the
    // registered setter decides the result.
    if (it == reg.end() || !it->second.set) return false;
    return it->second.set(*this, value);
  }
  return true;
}

void DisplayObject::registerProperty(const std::string& name, PropertyGetter get, PropertySetter set) {
  propertyRegistry()[name] = {std::move(get), std::move(set)};
}

void DisplayObject::removeSelf() {
  if (removed_) return;
  if (auto p = parent_.lock()) p->detach(this);  // may free *this once the caller's ref is gone
  else markRemoved();
}

void DisplayObject::markRemoved() {
  if (removed_) return;
  removeDescendants();
  // Set before onRemoved(), so a removeSelf() made from that hook returns at once. The listeners
  // are still attached while the hook runs and are cleared after it.
  removed_ = true;
  onRemoved();
  touchListeners_.clear();
  tapListeners_.clear();
  removeAllEventListeners();
  markDisplayDirty();
}

void DisplayObject::toFront() {
  if (auto p = parent_.lock()) p->moveChild(this, true);
}
void DisplayObject::toBack() {
  if (auto p = parent_.lock()) p->moveChild(this, false);
}

Affine DisplayObject::localTransform() const {
  // The rightmost step acts first: points are scaled, then rotated, then moved. With xScale 2, no
  // rotation and x 5, the local point (10, 0) lands at x 25.
  return Affine::translate(x_, y_) * Affine::rotate(rotation_) * Affine::scale(xScale_, yScale_);
}

Affine DisplayObject::contentTransform() const {
  Affine m = localTransform();
  for (auto p = parent_.lock(); p; p = p->parent_.lock()) m = p->localTransform() * m;
  return m;
}

Bounds DisplayObject::localRect() const {
  const float w = width(), h = height();
  Bounds b;
  // The anchor is the fraction of the size lying before the origin: a width of 100 runs from -50
  // to 50 with anchorX 0.5, and from 0 to 100 with anchorX 0.
  b.add(Point{-anchorX_ * w, -anchorY_ * h});
  b.add(Point{(1 - anchorX_) * w, (1 - anchorY_) * h});
  return b;
}

Bounds DisplayObject::boundsIn(const Affine& m) const {
  const Bounds r = localRect();
  return m.mapRect(r.xMin, r.yMin, r.xMax, r.yMax);
}

ListenerId DisplayObject::addTouchListener(TouchListener fn) {
  const ListenerId id = nextListenerId();
  touchListeners_.push_back({id, std::move(fn)});
  return id;
}

ListenerId DisplayObject::addTapListener(TapListener fn) {
  const ListenerId id = nextListenerId();
  tapListeners_.push_back({id, std::move(fn)});
  return id;
}

void DisplayObject::removeTouchListener(ListenerId id) {
  // Touch and tap listeners draw their ids from the same source, so one call can look in both
  // lists.
  std::erase_if(touchListeners_, [id](const auto& e) { return e.id == id; });
  std::erase_if(tapListeners_, [id](const auto& e) { return e.id == id; });
}

namespace {
// Calls each listener in order until one reports the event handled. The list may change while
// we walk it (a listener may remove itself or the object), so we walk a snapshot of ids.
template <class Entries, class Event>
bool dispatchTo(DisplayObject& self, Entries& entries, Event& e) {
  std::vector<ListenerId> ids;
  for (const auto& entry : entries) ids.push_back(entry.id);
  // Keeps the object alive if a listener drops the last other reference to it. The object must be
  // owned by a shared_ptr, or shared_from_this() throws.
  auto keepAlive = self.shared_from_this();
  e.target = keepAlive;
  for (ListenerId id : ids) {
    auto it = std::find_if(entries.begin(), entries.end(), [id](const auto& x) { return x.id == id; });
    // A listener removed by an earlier one is skipped, and one added during the walk waits for the
    // next event.
    if (it == entries.end()) continue;
    // Copied because a listener that removes itself would otherwise destroy the function while it
    // runs.
    auto fn = it->fn;
    if (fn(e)) return true;
  }
  return false;
}
}  // namespace

bool DisplayObject::dispatchTouch(TouchEvent& e) { return dispatchTo(*this, touchListeners_, e); }
bool DisplayObject::dispatchTap(TapEvent& e) { return dispatchTo(*this, tapListeners_, e); }

bool DisplayObject::takesTouches() const {
  if (removed_) return false;
  // This flag outranks hiding: with it set, the object takes touches even when it, or an ancestor,
  // is invisible. Without it, the object's own alpha counts, but of the ancestors only their
  // visible flag does.
  if (hitTestable_) return true;
  if (!visible_ || alpha_ <= 0) return false;
  for (auto p = parent_.lock(); p; p = p->parent_.lock())
    if (!p->visible_) return false;
  return true;
}

void DisplayObject::render(const DrawContext& parentCtx) const {
  if (!visible_ || alpha_ <= 0) return;
  DrawContext ctx = parentCtx;
  ctx.transform = parentCtx.transform * localTransform();
  // Alpha multiplies down the tree: 0.5 inside a parent at 0.5 draws at 0.25.
  ctx.alpha = parentCtx.alpha * alpha_;
  // Normal leaves the blend mode inherited from the parent's context in force.
  if (blend_ != BlendMode::Normal) ctx.blend = blend_;
  drawSelf(ctx);
}

void DisplayObject::drawSelf(const DrawContext&) const {}

}  // namespace engine
