/*
 * Lays out the blocks of an HTML page as a column of text objects inside a container and scrolls
 * them by moving their common group. show() drives it all: it checks the path, builds the
 * children, reads and lays out the page, attaches the touch listeners and puts the view into the
 * native layer. The scroll offset is clamped in scrollTo(), which both dragging and a new layout
 * go through.
 */
#include "engine/native/web_view.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/files/file_areas.h"
#include "engine/input/input.h"
#include "engine/native/native_layer.h"

namespace engine {
namespace {

constexpr float kPad = 16;
constexpr float kBodySize = 22;
constexpr float kIndent = 26;  // per list level

float headingSize(int level) {
  // Indexed by level minus one; the clamp makes a level outside 1 to 6 use the nearest size.
  static constexpr float kSizes[] = {34, 30, 26, 24, 22, 22};
  return kSizes[std::clamp(level, 1, 6) - 1];
}

}  // namespace

WebView::WebView(float width, float height, bool noBackground) : Container(width, height) {
  setName("webView");
  setAnchor(0, 0);
  textColor_ = noBackground ? Color{1, 1, 1, 1} : Color{0.12f, 0.12f, 0.12f, 1};
  noBackground_ = noBackground;
}

void WebView::build() {
  // Children go in once the view is owned by a shared_ptr (they keep a weak link to it).
  if (!noBackground_) {
    auto bg = Rect::create(width(), height());
    bg->setAnchor(0, 0);
    bg->setFillColor(1, 1, 1, 1);
    background_ = insert(bg);
  }
  page_ = insert(Group::create());
}

std::shared_ptr<WebView> WebView::show(Runtime& rt, float x, float y, float width, float height,
                                       std::string_view path, bool noBackground) {
  FileAreas& files = rt.service<FileAreas>();
  if (!files.locate(Area::Temporary, path)) {
    logWarn("web view: refused '", std::string(path), "' (only files of the temporary area are shown)");
    return nullptr;
  }
  auto view = std::make_shared<WebView>(std::max(0.0f, width), std::max(0.0f, height), noBackground);
  view->setPosition(x, y);
  // Must come before setPage(), which fills the page_ group made here.
  view->build();
  if (auto html = files.readText(Area::Temporary, path)) view->setPage(htmlToBlocks(*html));
  else logWarn("web view: cannot read '", std::string(path), "' in the temporary area");

  // Only Input calls these listeners, so it is alive whenever they run.
  Input* input = &rt.service<Input>();
  // The listener is stored in the view itself, so a strong pointer in it would keep the view alive
  // for ever.
  std::weak_ptr<WebView> weak = view;
  view->addTouchListener([weak, input](const TouchEvent& e) {
    auto v = weak.lock();
    if (!v || v->isRemoved()) return true;
    if (e.phase == "began") input->setFocus(v, e.id);
    return v->onTouch(e);
  });
  view->addTapListener([](const TapEvent&) { return true; });
  rt.service<NativeLayer>().top()->insert(view);
  return view;
}

void WebView::setPage(std::vector<HtmlBlock> blocks) {
  blocks_ = std::move(blocks);
  page_->removeChildren();
  const float w = width();
  float y = kPad;
  for (size_t i = 0; i < blocks_.size(); ++i) {
    const HtmlBlock& b = blocks_[i];
    const bool heading = b.kind == HtmlBlock::Kind::Heading;
    const float size = heading ? headingSize(b.level) : kBodySize;
    const float indent = b.kind == HtmlBlock::Kind::ListItem ? kIndent * static_cast<float>(b.level) : 0;
    if (heading && i > 0) y += size * 0.4f;  // a heading keeps some distance from what is above it
    TextOptions o;
    o.text = b.text;
    o.font = heading ? "Roboto-Bold.ttf" : "Roboto-Regular.ttf";
    o.size = size;
    // At least one font size wide, even when padding and indent use up the view. At width 300, an
    // item of depth 1 gets 300 - 32 - 26 = 242.
    o.width = std::max(size, w - 2 * kPad - indent);
    auto t = page_->insert(Text::create(std::move(o)));
    t->setAnchor(0, 0);
    t->setPosition(kPad + indent, y);
    t->setFillColor(textColor_.r, textColor_.g, textColor_.b, textColor_.a);
    const bool tight = b.kind == HtmlBlock::Kind::ListItem && i + 1 < blocks_.size() &&
                       blocks_[i + 1].kind == HtmlBlock::Kind::ListItem;
    // Neighbouring list items stay close, with a gap of 22 * 0.25 = 5.5; the last item and other
    // body text get 22 * 0.6 = 13.2.
    y += t->height() + size * (tight ? 0.25f : 0.6f);
  }
  pageHeight_ = y + kPad;
  // Clamps the current offset again, as the new page may be shorter.
  scrollTo(scroll_);
}

void WebView::setTextColor(float r, float g, float b, float a) {
  textColor_ = {r, g, b, a};
  for (const auto& child : page_->children()) child->setFillColor(r, g, b, a);
}

float WebView::maxScroll() const { return std::max(0.0f, pageHeight_ - height()); }

void WebView::scrollTo(float y) {
  scroll_ = std::clamp(y, 0.0f, maxScroll());
  page_->setY(-scroll_);
}

bool WebView::onTouch(const TouchEvent& e) {
  if (e.phase == "began") dragStartScroll_ = scroll_;
  else scrollTo(dragStartScroll_ - (e.y - e.yStart));
  return true;
}

}  // namespace engine
