#pragma once
// The radial menu the earlier jigsaw menus unfold (the settings menu's and the size picker's):
// over the owner's other children, a black veil over the visible area, a half-transparent circle
// around a centre and round buttons that travel out from that centre to a radius.
//
// Unfolding: the veil fades in to 0.75 over 1000 ms, the circle grows from nothing to its size in
// 700 ms, and after a wait of 300 ms the k-th button (from 0) travels out in 400 + (k + 1) × 100
// ms, all on out-expo curves. Folding: each button returns to the centre fading out in
// 400 + (k + 1) × 200 ms, the circle shrinks in 500 ms and the veil fades out in 450 ms after
// 300 ms; when the last of these has ended, veil, circle and buttons are removed.
//
// The menu is busy while it unfolds or folds (touches are then ignored by its owner and by the
// veil); the unfolding ends when the last button has arrived. A touch that ends on the veil of a
// menu that is open and not busy folds it.
//
// Back key: opening pushes a handler on the back-key stack, which calls the owner's back action.
// The handler leaves the stack exactly once, whichever way the menu goes: the back-key service
// pops it after a back press, and any other fold (a touch, the owner's own call) takes it off
// itself. Handlers pushed above it are not the menu's to remove, so this relies on the menu's
// handler being on top, as it is while the veil covers the screen. A menu freed with its scene
// leaves the handler to the next scene, which empties the stack when it is entered.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"

namespace Classes::Jigsaw {

class RadialMenu : public std::enable_shared_from_this<RadialMenu> {
 public:
  static constexpr float kVeilAlpha = 0.75f, kCircleAlpha = 0.5f;
  static constexpr double kVeilInMs = 1000, kCircleInMs = 700, kTravelDelayMs = 300;
  static constexpr double kTravelMs = 400, kTravelStepMs = 100;
  static constexpr double kReturnMs = 400, kReturnStepMs = 200;
  static constexpr double kCircleOutMs = 500, kVeilOutDelayMs = 300, kVeilOutMs = 450;
  static constexpr float kFromNothing = 0.01f;  // the scale a circle grows from and shrinks to

  enum class Cause { Touch, BackKey, Owner };

  struct Layout {
    engine::Point centre;      // in the owner's units
    std::string circle;        // the circle's picture
    float circleSize = 0;      // its side
    float radius = 0;          // where the buttons come to rest
  };

  // The menu puts its objects into owner, which stands at the content origin.
  static std::shared_ptr<RadialMenu> create(const engine::GroupPtr& owner);

  // Unfolds around layout.centre with one button per angle (radians, clockwise on screen from
  // the right); a button is placed by its origin. backAction runs on a back press. Nothing when
  // the menu is already out.
  void open(const Layout& layout, std::vector<engine::DisplayObjectPtr> buttons, const std::vector<double>& angles,
            std::function<void()> backAction);
  // Folds the menu away; nothing when it is not out or already folding. Any cause but the back
  // key takes the back-key handler off the stack; after a back press the service does that.
  void close(Cause cause);
  // Marks the menu busy until it folds (a choice was made and the fold follows).
  void hold() { busy_ = true; }

  bool isOut() const { return out_; }
  bool isBusy() const { return busy_; }
  // Out, not folding and not busy: touches may act.
  bool isReady() const { return out_ && !folding_ && !busy_; }

  const engine::RectPtr& veil() const { return veil_; }
  const engine::ImagePtr& circle() const { return circle_; }
  const std::vector<engine::DisplayObjectPtr>& buttons() const { return buttons_; }
  // Where button k comes to rest (owner's units).
  engine::Point restingPlace(size_t k) const;

 private:
  RadialMenu() = default;
  void cancelOwnTweens();
  void dropBackHandler();
  void finish();

  std::weak_ptr<engine::Group> owner_;
  Layout layout_;
  std::vector<double> angles_;
  engine::RectPtr veil_;
  engine::ImagePtr circle_;
  std::vector<engine::DisplayObjectPtr> buttons_;
  bool out_ = false, folding_ = false, busy_ = false;
  bool handlerPushed_ = false;
};

using RadialMenuPtr = std::shared_ptr<RadialMenu>;

// The earlier menus' buttons: a touch that ends on the object runs fn; every touch and tap is
// taken, so nothing beneath reacts.
void onTouchEnd(const engine::DisplayObjectPtr& object, std::function<void()> fn);

}  // namespace Classes::Jigsaw
