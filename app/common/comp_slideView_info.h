#pragma once
// common.comp_slideView_info: the slide view, a horizontal pager for pages as wide as the screen
// (the more-apps banners). Its pages lie side by side, off-screen except the current one; the
// child drags the current page with a finger, and a drag of more than 40 units turns to the next
// or previous page with a 400 ms out-expo glide. On request it shows a row of page dots and
// previous and next buttons under the pages. It dispatches `onSlide` {index} on itself after
// every page change by drag, button, jumpToImage or quickJumpTo (not after it is made).
//
// Resting places of a slide's left edge (w: the slides' width, W: the visible width, gap 20):
//   centred        (W - w) / 2
//   waiting left   -(W / 2 + 20 + w / 2)
//   waiting right  1.5 W + 20 - w / 2
//
// Layers, bottom to top: the touch area (the background picture at its full size, or a black
// rectangle W × (H - top - bottom) at opacity 0.01), the slides, and with showpage the row of
// dots (and with shownav the buttons), whose x is half the area's width less half the row's width
// and whose y is half the area's height plus 220. The view stands at (0, top).
//
// Dragging: a touch that begins on the touch area (a slide that does not hold the touch lets it
// through) takes the touch focus, so the rest of that touch reaches the view wherever the finger
// goes and a finger lifted outside the area still settles the page. While the view holds the
// touch it passes each later phase on to what stands on its slides under the finger first (a
// banner still hears the lift that ends its tap). A move cancels the glide the view started
// last and shifts the current slide and its neighbours by the sideways movement. At the end
// (lift or cancel) d = x - start x: below -40 with a next page turns on, above 40 with a previous
// page turns back (each with "swipe"), otherwise the view settles; a cancelled touch is settled
// once more after that.
//
// Every view keeps its own state (current page, dots, buttons, drag, quick-jump flag), so two
// views never disturb each other. Page numbers given to jumpToImage and quickJumpTo are clamped
// to the pages the view has.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/tween/tween.h"

namespace common::comp_slideView_info {

struct Options {
  bool shownav = false;   // previous and next buttons (laid out around the dots: needs showpage)
  bool showpage = false;  // page dots
};

class SlideView : public engine::Group {
 public:
  static constexpr float kGap = 20;
  static constexpr float kTurnDistance = 40;
  static constexpr double kGlideMs = 400;
  static constexpr float kRowDrop = 220;  // the row's y below the middle of the touch area
  static constexpr float kDotSize = 12, kButtonSize = 24.75f;
  static constexpr const char* kDotActive = "common/Images/parents/pg-active.png";
  static constexpr const char* kDotInactive = "common/Images/parents/pg-inactive.png";
  static constexpr const char* kPrevPicture = "common/Images/parents/prev.png";
  static constexpr const char* kNextPicture = "common/Images/parents/next.png";

  // The module's `new`: slides in page order (each placed by its left edge), the options, an
  // optional background picture for the touch area, and the top and bottom margins.
  static std::shared_ptr<SlideView> create(std::vector<engine::DisplayObjectPtr> slides, Options options,
                                           std::optional<std::string> background = {}, float top = 0,
                                           float bottom = 0);

  // Shows page index at once: earlier pages left of the screen, later ones waiting right, the
  // page itself 20 left of the centre (the next drag settles it); neighbours placed, indicators
  // updated, onSlide sent.
  void jumpToImage(int index);
  // The same placing, then a settle that glides the page into the centre; onSlide is sent and
  // the dots and buttons stay as they were. False (and nothing done) while an earlier quick
  // jump is still gliding.
  bool quickJumpTo(int index);
  // Releases the touch handling of the touch area and the buttons; running glides go on.
  void cleanUp();

  // --- state, for owners and tests ---
  int currentIndex() const { return current_; }
  int slideCount() const { return static_cast<int>(slides_.size()); }
  const engine::DisplayObjectPtr& slide(int index) const { return slides_.at(static_cast<size_t>(index - 1)); }
  const engine::DisplayObjectPtr& touchArea() const { return area_; }
  float areaWidth() const { return areaW_; }
  float areaHeight() const { return areaH_; }
  // Null without shownav / showpage.
  const engine::DisplayObjectPtr& prevButton() const { return prev_; }
  const engine::DisplayObjectPtr& nextButton() const { return next_; }
  const engine::GroupPtr& row() const { return row_; }
  // Whether dot index is lit (false without showpage).
  bool dotLit(int index) const;
  bool quickJumping() const { return quickJump_; }

  float centredX() const { return (W_ - w_) / 2; }
  float waitingLeftX() const { return -(W_ / 2 + kGap + w_ / 2); }
  float waitingRightX() const { return 1.5f * W_ + kGap - w_ / 2; }

  SlideView() = default;

 private:
  struct Dot {
    engine::ImagePtr active, inactive;
  };
  struct Drag {
    int id = 0;
    float start = 0, last = 0;
  };

  bool onAreaTouch(const engine::TouchEvent& e);
  void passToSlides(const engine::TouchEvent& e);
  void endDrag(float x, bool cancelled);
  void next();
  void prev();
  void settle();
  void glide(int index, float x, bool settling);
  // Whether slide index is gliding to x.
  bool glidingTo(int index, float x) const;
  void cancelGlides();
  void placeForJump(int index);
  void placeNeighbours();
  void updateIndicators();
  int clamp(int index) const;
  engine::DisplayObjectPtr makeButton(const char* picture, bool forward);
  void setSlideX(int index, float x);
  float slideX(int index) const;

  struct Glide {
    engine::TweenHandle handle;
    float to = 0;
  };

  std::vector<engine::DisplayObjectPtr> slides_;
  std::vector<Glide> glides_;  // each slide's latest glide
  engine::TweenHandle lastGlide_;
  engine::GroupPtr slideLayer_, row_;
  engine::DisplayObjectPtr area_, prev_, next_;
  std::vector<Dot> dots_;
  engine::ListenerId areaListener_ = 0, prevListener_ = 0, nextListener_ = 0;
  Options options_;
  float W_ = 0, H_ = 0, w_ = 0, areaW_ = 0, areaH_ = 0;
  int current_ = 1;
  bool quickJump_ = false;
  std::optional<Drag> drag_;
};

using SlideViewPtr = std::shared_ptr<SlideView>;

}  // namespace common::comp_slideView_info
