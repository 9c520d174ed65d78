#pragma once
// A vertical scroll view (the language list's and the info scene's app list): the content
// scrolls between its top (offset 0) and the point where its end (the scroll height) meets the
// bottom of the view. A touch that begins on the view's empty part drags the content; a child
// hands a touch over with takeFocus. The view draws no background and does not clip: an owner
// that shows it inside a smaller area puts it into a container.
#include <memory>
#include <optional>

#include "engine/display/display_object.h"
#include "engine/display/group.h"
#include "engine/display/shapes.h"

namespace common {

class ScrollView : public engine::Group {
 public:
  static std::shared_ptr<ScrollView> construct(float width, float height, float scrollHeight);

  const engine::GroupPtr& content() const { return content_; }
  // The content's vertical offset: 0 at the top, negative once scrolled down the list.
  float offset() const { return content_->y(); }
  float minOffset() const;
  void scrollToPosition(float y);
  // Takes over the touch: it scrolls from now on as if it had begun on the view.
  void takeFocus(const engine::TouchEvent& e);

  ScrollView() = default;

 private:
  bool drag(const engine::TouchEvent& e);

  engine::RectPtr backdrop_;
  engine::GroupPtr content_;
  float width_ = 0, height_ = 0, scrollHeight_ = 0;
  std::optional<int> touch_;
  float startY_ = 0, startOffset_ = 0;
};

}  // namespace common
