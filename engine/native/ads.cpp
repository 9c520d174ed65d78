/*
 * While placeholder_ is set, an interstitial is on screen, a back-key listener is registered and
 * the app has been asked to suspend. Showing uses up the source's loaded flag, builds the display
 * objects and then sets up that state. The close button, the back key and direct calls all end in
 * closeInterstitial, which undoes it before running the callback.
 */
#include "engine/native/ads.h"

#include <cstdlib>
#include <cstring>

#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/input/input.h"
#include "engine/native/native_layer.h"

namespace engine {

Ads::Ads(Runtime& rt) : rt_(rt), input_(rt.service<Input>()), layer_(rt.service<NativeLayer>()) {
  const char* env = std::getenv("TG_TEST_ADS");
  // Only the exact value "1" switches test mode on; an unset variable is caught before strcmp.
  testAds_ = env && std::strcmp(env, "1") == 0;
}

Ads::~Ads() {
  // Nothing is called back from here: the runtime is going away.
  if (keyListener_) input_.removeKeyListener(keyListener_);
  // The close button's listener captures this, so the group must not stay in the native layer
  // after the bridge is gone.
  if (placeholder_) placeholder_->removeSelf();
}

void Ads::load(int source) {
  if (validSource(source) && testAds_) loaded_[source - 1] = true;
}

// The range check must come first, because source 0 would index before the array.
bool Ads::hasInterstitial(int source) const { return validSource(source) && loaded_[source - 1]; }

bool Ads::hasInterstitial() const {
  for (bool l : loaded_)
    if (l) return true;
  return false;
}

bool Ads::showInterstitial(int source, std::function<void()> onClosed) {
  // Checked before anything changes, so a refused call leaves the source loaded and the current
  // callback in place.
  if (!hasInterstitial(source) || isShowing()) return false;
  loaded_[source - 1] = false;
  onClosed_ = std::move(onClosed);

  const ContentArea& area = rt_.content();
  const float vw = area.visibleWidth(), vh = area.visibleHeight();
  // Sizes are designed for a shorter side of 720. At 1080, u is 1.5, making the button 240 by 90
  // with a margin of 36.
  const float u = std::min(vw, vh) / 720.0f;
  placeholder_ = Group::create();
  placeholder_->setName("interstitial");
  auto panel = placeholder_->insert(Rect::create(vw, vh));
  panel->setAnchor(0, 0);
  panel->setFillColor(0.08f, 0.09f, 0.12f, 1);
  panel->setHitTestable(true);
  // Touches and taps are dispatched separately, so both need a listener returning true to keep
  // them from objects below.
  panel->addTouchListener([](const TouchEvent&) { return true; });
  panel->addTapListener([](const TapEvent&) { return true; });

  auto label = placeholder_->insert(Text::create("Test advertisement", "Roboto-Bold.ttf", 48 * u));
  label->setAnchor(0.5f, 0.5f);
  label->setPosition(vw / 2, vh / 2);
  label->setFillColor(1, 1, 1, 1);

  const float bw = 160 * u, bh = 60 * u, margin = 24 * u;
  auto button = placeholder_->insert(RoundedRect::create(bw, bh, 12 * u));
  button->setAnchor(0, 0);
  button->setPosition(vw - bw - margin, margin);
  button->setFillColor(0.85f, 0.85f, 0.88f, 1);
  auto close = placeholder_->insert(Text::create("Close", "Roboto-Bold.ttf", 28 * u));
  close->setAnchor(0.5f, 0.5f);
  // Centres the label on the button: with vw = 720 and u = 1, the button starts at (536, 24) and
  // the text sits at (616, 54).
  close->setPosition(vw - margin - bw / 2, margin + bh / 2);
  close->setFillColor(0.1f, 0.1f, 0.1f, 1);
  button->addTapListener([this](const TapEvent&) {
    closeInterstitial();
    return true;
  });
  closeButton_ = button;

  layer_.top()->insert(placeholder_);
  // Both phases are consumed, but closing waits for "up"; closing on "down" would let the matching
  // "up" reach the listeners behind.
  keyListener_ = input_.addKeyListener([this](const KeyEvent& e) {
    if (e.keyName != "back") return false;
    if (e.phase == "up") closeInterstitial();
    return true;
  });
  // The app goes to the background while the advertisement covers it.
  input_.suspend();
  return true;
}

void Ads::closeInterstitial() {
  if (!placeholder_) return;
  placeholder_->removeSelf();
  placeholder_.reset();
  // May run inside this very listener, which is fine because Input calls a copy of it.
  input_.removeKeyListener(keyListener_);
  keyListener_ = 0;
  input_.resume();
  // Taken out of the member first, so the callback can show another interstitial and store a new
  // callback without it being cleared here.
  auto done = std::move(onClosed_);
  onClosed_ = nullptr;
  if (done) done();
}

Bounds Ads::closeButtonBounds() const {
  auto b = closeButton_.lock();
  return (placeholder_ && b) ? b->contentBounds() : Bounds{};
}

}  // namespace engine
