#pragma once
// DisplayObject: the base of everything drawn. Objects are owned by their parent group through
// std::shared_ptr; everything else (tweens, timers, listeners, physics) holds a std::weak_ptr and
// checks isRemoved(). removeSelf() detaches the object, marks it and its descendants removed and
// drops their listeners, so nothing can call back into a removed object.
//
// Geometry: an object's local space has its origin at the object's position (x, y). A sized object
// (picture, rectangle, text...) spans [-anchorX*width, (1-anchorX)*width] × [-anchorY*height,
// (1-anchorY)*height] in that space, so the anchor point lies at (x, y). The local transform is
// translate(x, y) · rotate(rotation, clockwise degrees) · scale(xScale, yScale); negative scales
// mirror. A group is placed by its origin: an anchor set on a group changes nothing.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/affine.h"
#include "engine/core/events.h"

namespace engine {

class Group;
class DisplayObject;
struct DrawContext;

enum class BlendMode { Normal, Add, Multiply, Screen, SourceIn };

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

struct TouchEvent {
  std::string phase;  // "began", "moved", "ended", "cancelled"
  float x = 0, y = 0;            // content units
  float xStart = 0, yStart = 0;  // where the touch began
  int id = 0;                    // 0 is the mouse, fingers are 1 and up
  double time = 0;               // ms of the runtime clock
  std::shared_ptr<DisplayObject> target;  // the object whose listener is being called
};

struct TapEvent {
  float x = 0, y = 0;
  int numTaps = 1;
  int id = 0;
  double time = 0;
  std::shared_ptr<DisplayObject> target;
};

using TouchListener = std::function<bool(const TouchEvent&)>;
using TapListener = std::function<bool(const TapEvent&)>;

// Where new objects take their anchor from. The app makes the centre the default; some modules
// switch to the top-left corner while they build and back afterwards.
struct AnchorDefaults {
  float x = 0.5f, y = 0.5f;
};
AnchorDefaults& defaultAnchor();

// Marks the frame as needing a redraw (set by every visible change; cleared by the renderer).
void markDisplayDirty();
bool displayDirty();
void clearDisplayDirty();

class DisplayObject : public EventTarget, public std::enable_shared_from_this<DisplayObject> {
 public:
  DisplayObject();
  ~DisplayObject() override;
  // How many display objects exist right now (in a tree or not).
  static uint64_t liveCount();

  // --- transform and look ---
  float x() const { return x_; }
  float y() const { return y_; }
  void setX(float v);
  void setY(float v);
  void setPosition(float x, float y);
  float rotation() const { return rotation_; }
  void setRotation(float degrees);
  float xScale() const { return xScale_; }
  float yScale() const { return yScale_; }
  void setXScale(float v);
  void setYScale(float v);
  void setScale(float sx, float sy);
  float alpha() const { return alpha_; }
  void setAlpha(float v);
  bool isVisible() const { return visible_; }
  void setVisible(bool v);
  bool isHitTestable() const { return hitTestable_; }
  void setHitTestable(bool v) { hitTestable_ = v; }
  float anchorX() const { return anchorX_; }
  float anchorY() const { return anchorY_; }
  void setAnchor(float ax, float ay);
  void setAnchorX(float ax) { setAnchor(ax, anchorY_); }
  void setAnchorY(float ay) { setAnchor(anchorX_, ay); }

  // Drawn size, independent of scale. Groups report their bounds and ignore setting.
  virtual float width() const { return width_; }
  virtual float height() const { return height_; }
  virtual void setWidth(float w);
  virtual void setHeight(float h);
  void setSize(float w, float h) {
    setWidth(w);
    setHeight(h);
  }

  // Fill colour of shapes and tint of pictures (channels 0..1).
  const Color& fillColor() const { return fill_; }
  virtual void setFillColor(float r, float g, float b, float a = 1);
  BlendMode blendMode() const { return blend_; }
  void setBlendMode(BlendMode m);

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  // Free fields the app keeps on an object (collision tags such as "myName", a tile's index...).
  Record& data() { return data_; }
  const Record& data() const { return data_; }

  // --- named numeric properties (for tweens and scripts) ---
  // Built in: x, y, rotation, xScale, yScale, alpha, width, height, anchorX, anchorY.
  // Subclasses add their own by overriding; other modules add theirs through registerProperty.
  virtual std::optional<float> getNumber(std::string_view name) const;
  virtual bool setNumber(std::string_view name, float value);
  using PropertyGetter = std::function<std::optional<float>(const DisplayObject&)>;
  using PropertySetter = std::function<bool(DisplayObject&, float)>;
  static void registerProperty(const std::string& name, PropertyGetter get, PropertySetter set);

  // --- tree ---
  std::shared_ptr<Group> parent() const { return parent_.lock(); }
  void removeSelf();
  bool isRemoved() const { return removed_; }
  void toFront();
  void toBack();

  // --- coordinates ---
  Affine localTransform() const;
  Affine contentTransform() const;  // local space → content units
  Point localToContent(Point p) const { return contentTransform().apply(p); }
  Point contentToLocal(Point p) const { return contentTransform().inverse().apply(p); }
  Bounds contentBounds() const { return boundsIn(contentTransform()); }
  // Bounds of this object's drawing when its local space is mapped by m.
  virtual Bounds boundsIn(const Affine& m) const;
  // The local rectangle a sized object covers (anchor applied).
  Bounds localRect() const;

  // --- touch ---
  ListenerId addTouchListener(TouchListener fn);
  ListenerId addTapListener(TapListener fn);
  void removeTouchListener(ListenerId id);
  bool hasTouchListeners() const { return !touchListeners_.empty(); }
  bool hasTapListeners() const { return !tapListeners_.empty(); }
  bool dispatchTouch(TouchEvent& e);
  bool dispatchTap(TapEvent& e);
  // Whether the point (local space) lies on this object's own drawing.
  virtual bool containsLocal(Point p) const { return localRect().contains(p); }
  // The hit-test rule for this object alone: visible with all its ancestors and alpha above 0,
  // or flagged hit-testable.
  bool takesTouches() const;

  // --- drawing ---
  // Draws the object under parentCtx (skips invisible and fully transparent objects).
  void render(const DrawContext& parentCtx) const;

 protected:
  virtual void drawSelf(const DrawContext& ctx) const;
  // Called once when the object is removed (children first); release what depends on it here.
  virtual void onRemoved() {}
  // Groups mark their descendants removed before themselves.
  virtual void removeDescendants() {}
  virtual void sizeChanged() {}
  float width_ = 0, height_ = 0;

 private:
  friend class Group;
  void markRemoved();

  std::weak_ptr<Group> parent_;
  float x_ = 0, y_ = 0, rotation_ = 0, xScale_ = 1, yScale_ = 1, alpha_ = 1;
  float anchorX_, anchorY_;
  bool visible_ = true, hitTestable_ = false, removed_ = false;
  Color fill_;
  BlendMode blend_ = BlendMode::Normal;
  std::string name_;
  Record data_ = Record::object();

  template <class F>
  struct Entry {
    ListenerId id;
    F fn;
  };
  std::vector<Entry<TouchListener>> touchListeners_;
  std::vector<Entry<TapListener>> tapListeners_;
};

using DisplayObjectPtr = std::shared_ptr<DisplayObject>;
using DisplayObjectRef = std::weak_ptr<DisplayObject>;

}  // namespace engine
