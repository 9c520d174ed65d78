#pragma once
// Ads: the advertising bridge's local stand-in. One per runtime (Runtime::service<Ads>()).
//
// Three interstitial sources, numbered 1 to 3. Normally no source ever holds an interstitial:
// load() does nothing and showInterstitial() shows nothing. With test interstitials on (the
// environment variable TG_TEST_ADS=1 when the service is made, or setTestInterstitials(true)),
// load() makes one available at once and showInterstitial() shows a full-screen placeholder in
// the native layer: a dark panel with the text "Test advertisement" and a close button. It acts
// as a real one does: the app is suspended while it shows ("applicationSuspend" through Input
// when it opens, "applicationResume" when it closes), it takes every touch, the back key closes
// it, and a shown interstitial is used up (its source must load again).
//
// The completion callback runs once when the placeholder closes (the resume is delivered first,
// or, when the close came from a touch, right after that touch's delivery); never after the
// runtime is gone.
#include <array>
#include <functional>
#include <memory>

#include "engine/core/affine.h"
#include "engine/core/events.h"
#include "engine/core/runtime.h"
#include "engine/display/group.h"

namespace engine {

class Input;
class NativeLayer;

class Ads {
 public:
  static constexpr int kSources = 3;

  explicit Ads(Runtime& rt);
  ~Ads();
  Ads(const Ads&) = delete;
  Ads& operator=(const Ads&) = delete;

  // Prepares the bridge; the stand-in only remembers it was asked.
  void init() { initialized_ = true; }
  bool initialized() const { return initialized_; }

  void setTestInterstitials(bool on) { testAds_ = on; }
  bool testInterstitials() const { return testAds_; }

  // source: 1..kSources; others are ignored (false).
  void load(int source);
  bool hasInterstitial(int source) const;
  bool hasInterstitial() const;  // any source
  // False when the source holds none or one is already showing.
  bool showInterstitial(int source, std::function<void()> onClosed = {});

  bool isShowing() const { return placeholder_ != nullptr; }
  // Closes the shown placeholder, as its close button does.
  void closeInterstitial();
  // The close button of the shown placeholder, content units (empty when none shows).
  Bounds closeButtonBounds() const;

 private:
  bool validSource(int source) const { return source >= 1 && source <= kSources; }

  Runtime& rt_;
  Input& input_;
  NativeLayer& layer_;
  bool initialized_ = false;
  bool testAds_ = false;
  std::array<bool, kSources> loaded_{};
  GroupPtr placeholder_;
  DisplayObjectRef closeButton_;
  std::function<void()> onClosed_;
  ListenerId keyListener_ = 0;
};

}  // namespace engine
