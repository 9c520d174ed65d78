#pragma once
// WebView: the phone's web view for a local page, drawn by the app itself. It reads an HTML file
// of the temporary area and shows it as formatted text (see html_text.h) in a clipped rectangle
// in the native layer, above the app. Links are shown as text and never followed; scripts never
// run.
//
// The file is looked up through FileAreas in the temporary area only: a path that leads outside
// it ("..", a symlink out) is refused and nothing is shown. A legal path to a missing or
// unreadable file shows an empty view, as a phone shows a blank page.
//
// Look: with a background the view is a white rectangle with dark text; without one (the page is
// laid over the app's own backdrop, a dark veil in practice) nothing is drawn behind the text and
// the text is white. setTextColor() changes that.
//
// Touch: the view takes every touch and tap that lands on it, as a native view does. A vertical
// drag scrolls the page; the view holds the touch from its "began", so the drag goes on when the
// finger leaves the rectangle. Scrolling stops at the top and at the end of the page.
//
// The view is a display object: close() (or removeSelf()) takes it away. A handle kept after that
// is inert.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/display/container.h"
#include "engine/native/html_text.h"

namespace engine {

class WebView : public Container {
 public:
  // x, y: the top-left corner in content units. nullptr when the path is refused.
  static std::shared_ptr<WebView> show(Runtime& rt, float x, float y, float width, float height,
                                       std::string_view path, bool noBackground = false);

  // Made by show().
  WebView(float width, float height, bool noBackground);

  void close() { removeSelf(); }
  bool isOpen() const { return !isRemoved(); }

  // What the page came to (empty for a missing file).
  const std::vector<HtmlBlock>& blocks() const { return blocks_; }
  bool hasBackground() const { return background_ != nullptr; }
  void setTextColor(float r, float g, float b, float a = 1);

  // Scrolling, in content units from the top of the page.
  float scrollY() const { return scroll_; }
  float maxScroll() const;
  void scrollTo(float y);
  // Height of the laid-out page, padding included.
  float pageHeight() const { return pageHeight_; }

 private:
  void build();
  void setPage(std::vector<HtmlBlock> blocks);
  bool onTouch(const TouchEvent& e);

  std::shared_ptr<DisplayObject> background_;
  GroupPtr page_;
  std::vector<HtmlBlock> blocks_;
  float pageHeight_ = 0;
  float scroll_ = 0;
  float dragStartScroll_ = 0;
  Color textColor_;
  bool noBackground_ = false;
};

using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace engine
