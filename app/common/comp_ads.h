#pragma once
// The ad facade (module Ads, global `ads`) and the analytics facade (global `analytics`).
//
// Both talk to the advertising and analytics bridge that stands outside the app (AdBridge). In
// the platform's simulator start-up keeps the empty facades: no interstitial is ever loaded or
// shown (hasInterstitial and canShowInterstitial answer false) and logEvent records nothing. On
// a device `ads` is DeviceAds, which adds the app's pacing to the bridge: at most one
// interstitial a minute on the app's running clock, the first one allowed at once.
//
// Every analytics event of the app is "select_content" with the texts content_type and item_id
// (logSelectContent).
#include <functional>
#include <memory>
#include <string>

#include "engine/core/record.h"

namespace common {

// The bridge's calls, exactly as the facades use them.
class AdBridge {
 public:
  virtual ~AdBridge() = default;
  virtual void init() = 0;
  virtual void loadSAV() = 0;
  virtual void loadSAI() = 0;
  virtual void loadAMI() = 0;
  virtual bool hasSAV() = 0;
  virtual bool hasSAI() = 0;
  virtual bool hasInterstitial() = 0;
  virtual void showSAV() = 0;
  virtual void showSAI() = 0;
  virtual void showAMI() = 0;
  virtual void ainit() = 0;
  virtual void LogEvent(const std::string& name, const engine::Record& params) = 0;
  // The banner (only the earlier start-up's facade shows it); a bridge without one does nothing.
  virtual void show() {}
  virtual void hide() {}
};

// The empty facade (simulator): every operation does nothing.
class Ads {
 public:
  virtual ~Ads() = default;
  virtual void init() {}
  virtual void loadInterstitial() {}
  virtual bool hasInterstitial() { return false; }
  virtual bool canShowInterstitial() { return false; }
  virtual void showInterstitial() {}
  // Banners, panels and rewarded advertisements are not shown: these do nothing on devices too
  // (the earlier start-up's BridgeAds shows the banner).
  void loadAds() {}
  virtual void showAds() {}
  virtual void hideAd() {}
  void loadPanel() {}
  void showPanel() {}
  void hidePanel() {}
  void loadRewarded() {}
  bool hasRewarded() { return false; }
  void showRewarded() {}
  void show() {}
  void hide() {}
};

// The device facade.
class DeviceAds : public Ads {
 public:
  static constexpr double kPacingMs = 60000;

  explicit DeviceAds(std::shared_ptr<AdBridge> bridge);
  void init() override;
  // Asks the three sources to load (internally requiestInters).
  void loadInterstitial() override;
  bool hasInterstitial() override;
  // More than a minute since the last shown interstitial.
  bool canShowInterstitial() override;
  // After the minute: restarts the clock and shows SAV when ready, else SAI when ready, else AMI
  // without asking (internally showInters); within the minute nothing.
  void showInterstitial() override;

  double lastShownMs() const { return lastShown_; }

 private:
  static double nowMs();
  std::shared_ptr<AdBridge> bridge_;
  double lastShown_;
};

// The empty analytics facade (simulator).
class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void ainit() {}
  virtual void logEvent(const std::string& name, const engine::Record& params) {
    (void)name;
    (void)params;
  }
};

// The earlier start-up's facade on a device: the bridge itself, without pacing and without init.
// An interstitial may show whenever one is loaded (SAV, else SAI, else AMI); showAds shows the
// bridge's banner only while it is not already shown, hideAd hides it and notes that it is hidden.
class BridgeAds : public Ads {
 public:
  explicit BridgeAds(std::shared_ptr<AdBridge> bridge) : bridge_(std::move(bridge)) {}
  void loadInterstitial() override;
  bool hasInterstitial() override { return bridge_->hasInterstitial(); }
  bool canShowInterstitial() override { return true; }
  void showInterstitial() override;
  void showAds() override;
  void hideAd() override;
  bool bannerShown() const { return bannerShown_; }

 private:
  std::shared_ptr<AdBridge> bridge_;
  bool bannerShown_ = false;
};

// The bridge itself, its LogEvent published as logEvent.
class BridgeAnalytics : public Analytics {
 public:
  explicit BridgeAnalytics(std::shared_ptr<AdBridge> bridge) : bridge_(std::move(bridge)) {}
  void ainit() override { bridge_->ainit(); }
  void logEvent(const std::string& name, const engine::Record& params) override { bridge_->LogEvent(name, params); }

 private:
  std::shared_ptr<AdBridge> bridge_;
};

// The bridge on this machine: the engine's advertising stand-in (sources SAV, SAI, AMI are its
// sources 1, 2, 3; no interstitial unless its test setting is on) and its JSON-lines event log.
std::shared_ptr<AdBridge> makeLocalBridge();

// analytics.logEvent("select_content", {content_type, item_id}) through G().analytics.
void logSelectContent(const std::string& contentType, const std::string& itemId);

}  // namespace common
