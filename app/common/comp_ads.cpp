#include "common/comp_ads.h"

#include "engine/core/runtime.h"
#include "engine/native/ads.h"
#include "engine/native/analytics.h"
#include "globals.h"

namespace common {

double DeviceAds::nowMs() {
  auto* rt = engine::Runtime::current();
  return rt ? rt->now() : 0;
}

// The clock starts 65 s before the facade, so the first interstitial may come at once.
DeviceAds::DeviceAds(std::shared_ptr<AdBridge> bridge) : bridge_(std::move(bridge)), lastShown_(nowMs() - 65000) {}

void DeviceAds::init() { bridge_->init(); }

void DeviceAds::loadInterstitial() {
  bridge_->loadSAV();
  bridge_->loadSAI();
  bridge_->loadAMI();
}

bool DeviceAds::hasInterstitial() { return bridge_->hasInterstitial(); }

bool DeviceAds::canShowInterstitial() { return nowMs() - lastShown_ > kPacingMs; }

void DeviceAds::showInterstitial() {
  if (!canShowInterstitial()) return;
  lastShown_ = nowMs();
  if (bridge_->hasSAV())
    bridge_->showSAV();
  else if (bridge_->hasSAI())
    bridge_->showSAI();
  else
    bridge_->showAMI();
}

namespace {
// Reaches the engine's services through the current runtime at each call, so the bridge never
// outlives what it talks to.
class LocalBridge : public AdBridge {
 public:
  void init() override {
    if (auto* a = ads()) a->init();
  }
  void loadSAV() override { load(1); }
  void loadSAI() override { load(2); }
  void loadAMI() override { load(3); }
  bool hasSAV() override { return has(1); }
  bool hasSAI() override { return has(2); }
  bool hasInterstitial() override {
    auto* a = ads();
    return a && a->hasInterstitial();
  }
  void showSAV() override { show(1); }
  void showSAI() override { show(2); }
  void showAMI() override { show(3); }
  void ainit() override {
    if (auto* rt = engine::Runtime::current()) rt->service<engine::Analytics>().init();
  }
  void LogEvent(const std::string& name, const engine::Record& params) override {
    if (auto* rt = engine::Runtime::current()) rt->service<engine::Analytics>().logEvent(name, params);
  }

 private:
  static engine::Ads* ads() {
    auto* rt = engine::Runtime::current();
    return rt ? &rt->service<engine::Ads>() : nullptr;
  }
  static void load(int source) {
    if (auto* a = ads()) a->load(source);
  }
  static bool has(int source) {
    auto* a = ads();
    return a && a->hasInterstitial(source);
  }
  static void show(int source) {
    if (auto* a = ads()) a->showInterstitial(source);
  }
};
}  // namespace

std::shared_ptr<AdBridge> makeLocalBridge() { return std::make_shared<LocalBridge>(); }

void logSelectContent(const std::string& contentType, const std::string& itemId) {
  if (G().analytics) G().analytics->logEvent("select_content", {{"content_type", contentType}, {"item_id", itemId}});
}

}  // namespace common
