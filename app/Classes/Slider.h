#pragma once
// Classes.Slider: the paged carousel of the menus. The caller builds one group per page; the
// carousel lays them side by side one visible width apart on a strip, lets the child drag the
// strip sideways, snaps to a page with an out-expo easing, shows a row of page dots with an arrow
// at each end, and dispatches `onSlideJump` {index} on itself after every jump (also the first
// one, to page 1, while it is being built). With showNext the neighbouring pages' contents peek
// in beside the current page, shrunk to 0.8 and lowered.
//
// Layers, bottom to top: a transparent touchable backdrop over the visible area, the strip
// (each page has a transparent touchable W × H rectangle, so a drag anywhere on it reaches the
// strip), and the dot row with the arrows. W and H are the visible width and height when the
// carousel is built.
//
// Touches:
//   - strip: a drag moves it 1:1; at the end d = end x − start x: d < −sensitivity steps to the
//     next page, d > sensitivity to the previous one (each with "swipe" twice: one from the step,
//     one from the drag), otherwise it slides back. A drag cancels the running page movement
//     only once the finger is more than `sensitivity` left of where it began. The strip takes
//     the touches that reach it.
//   - dot: a touch that began on it and ends on it jumps to its page in
//     min(|current − page| × slideTime / 2, slideTime) ms with "swipe"; a dot takes every touch.
//   - arrows: a touch that began on one and ends on it steps one page ("swipe"); the end is taken.
// Tiles on a page take their taps through addTileTap, which never takes the touch, so a swipe
// that starts on a tile still turns the page.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Classes/Button.h"
#include "engine/display/group.h"
#include "engine/display/shapes.h"
#include "engine/tween/tween.h"

namespace Classes {

struct SliderOptions {
  std::vector<engine::DisplayObjectPtr> images{};  // page contents in page order
  float pagination_padding = 10;                  // gap between two dots
  float pagination_top_padding = 20;              // gap between the first page's content and the dots
  float sensitivity = 40;                         // drag distance beyond which the page changes
  double slideTime = 500;                         // ms of a page change
  std::optional<float> slideTopPadding{};         // vertical offset of all pages
  bool showNext = false;                          // the neighbours' contents peek in
};

// One page dot: two silent sheet buttons, `on` (lit) and `off` (dimmed).
class SliderDot : public engine::Group {
 public:
  void activate();
  void deactivate();
  bool lit() const { return on_ && on_->isVisible(); }
  const ButtonPtr& onButton() const { return on_; }
  const ButtonPtr& offButton() const { return off_; }

 private:
  friend class Slider;
  ButtonPtr on_, off_;
  engine::ListenerId listener_ = 0;
};

class Slider : public engine::Group {
 public:
  // nullptr (and "invalid slider config" on the console) without options.
  static std::shared_ptr<Slider> construct(const std::optional<SliderOptions>& options);

  // Moves to page (1-based) over timeMs (slideTime when absent, 0 at once); pages that do not
  // exist are refused.
  void jumpToSlide(int page, std::optional<double> timeMs = {});
  // The steps of the drag and the arrows: one page on (or back), with "swipe".
  void nextSlide();
  void prevSlide();
  // Top and bottom of the first page content's bounding box on the screen.
  float getMinHeight() const;
  float getMaxHeight() const;
  // Removes the dots' and the arrows' listeners (dragging the strip still works).
  void clean();

  int currentPage() const { return current_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }
  const engine::GroupPtr& strip() const { return strip_; }
  const engine::GroupPtr& dotRow() const { return dotRow_; }
  const std::shared_ptr<SliderDot>& dot(int page) const { return pages_.at(static_cast<size_t>(page - 1)).dot; }
  const engine::GroupPtr& pageGroup(int page) const { return pages_.at(static_cast<size_t>(page - 1)).group; }
  const ButtonPtr& leftArrow() const { return left_; }
  const ButtonPtr& rightArrow() const { return right_; }
  float visibleWidth() const { return w_; }

  Slider() = default;

 protected:
  void onRemoved() override;

 private:
  struct Mark {  // a touch that began on a dot or an arrow, known by its id and start point
    int id = 0;
    float x = 0, y = 0;
    bool set = false;
    bool matches(const engine::TouchEvent& e) const { return set && e.id == id && e.xStart == x && e.yStart == y; }
  };
  struct Page {
    engine::GroupPtr group;
    engine::DisplayObjectPtr content;
    float homeX = 0, homeY = 0, homeScale = 1;
    engine::TweenHandle move;
    std::shared_ptr<SliderDot> dot;
    Mark dotMark;
  };

  bool stripTouch(const engine::TouchEvent& e);
  void endDrag(float x, bool cancelled);
  void moveContent(Page& page, float x, float y, float scale, double timeMs, const char* easing);
  std::shared_ptr<SliderDot> makeDot(int page);
  ButtonPtr makeArrow(const char* frame, bool next);

  SliderOptions options_;
  float w_ = 0, h_ = 0;
  engine::RectPtr backdrop_;
  engine::GroupPtr strip_, dotRow_;
  ButtonPtr left_, right_;
  engine::ListenerId leftListener_ = 0, rightListener_ = 0;
  std::vector<Page> pages_;
  Mark leftMark_, rightMark_;
  int current_ = 1;
  engine::TweenHandle stripMove_;

  // The drag in progress.
  std::optional<int> dragTouch_;
  float dragStart_ = 0, dragPrev_ = 0;
  bool dragMoved_ = false;
  TouchEndWatch dragWatch_;
};

using SliderPtr = std::shared_ptr<Slider>;

// A tile on a swiping page: fn runs at the end of a touch that began on the tile and ends on
// it, when the finger moved less than limitX sideways (and, with limitY, less than limitY up or
// down) since the touch began. The touch is never taken.
engine::ListenerId addTileTap(const engine::DisplayObjectPtr& tile, float limitX, std::function<void()> fn,
                              std::optional<float> limitY = {});

}  // namespace Classes
