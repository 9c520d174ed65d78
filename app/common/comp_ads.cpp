/*
 * Two facades pass interstitial calls to an AdBridge and share the same loading and choosing
 * helpers. DeviceAds adds a minimum pause between interstitials; BridgeAds has no pause but
 * remembers whether its banner is up. LocalBridge is the bridge onto the engine's ad and analytics
 * services, telling the three ad sources apart by number.
 */
#include "common/comp_ads.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/native/ads.h"
#include "engine/native/analytics.h"
#include "globals.h"

namespace common {

// Without a runtime the time reads 0, so a facade built that early starts with lastShown_ at
// -65000.
double DeviceAds::nowMs() {
  auto* rt = engine::Runtime::current();
  return rt ? rt->now() : 0;
}

// The clock starts 65 s before the facade, so the first interstitial may come at once.
DeviceAds::DeviceAds(std::shared_ptr<AdBridge> bridge) : bridge_(std::move(bridge)), lastShown_(nowMs() - 65000) {}

void DeviceAds::init() { bridge_->init(); }

// Asks the bridge alone and leaves the pause out: it can be true while showInterstitial, still
// within the pause, returns without showing anything.
bool DeviceAds::hasInterstitial() { return bridge_->hasInterstitial(); }

bool DeviceAds::canShowInterstitial() { return nowMs() - lastShown_ > kPacingMs; }

namespace {
// The first source that holds one, else AMI without asking.
void showFirstInterstitial(AdBridge& bridge) {
  if (bridge.hasSAV())
    bridge.showSAV();
  else if (bridge.hasSAI())
    bridge.showSAI();
  else
    bridge.showAMI();
}

// Loads all three, so that a later source can step in when an earlier one has nothing to show.
void loadEverySource(AdBridge& bridge) {
  bridge.loadSAV();
  bridge.loadSAI();
  bridge.loadAMI();
}
}  // namespace

void DeviceAds::loadInterstitial() { loadEverySource(*bridge_); }

void DeviceAds::showInterstitial() {
  if (!canShowInterstitial()) return;
  // Stamped before the bridge is called, so a second call made from inside it already meets the
  // pause. The pause starts even if the source then shows nothing.
  lastShown_ = nowMs();
  showFirstInterstitial(*bridge_);
}

void BridgeAds::loadInterstitial() { loadEverySource(*bridge_); }

void BridgeAds::showInterstitial() { showFirstInterstitial(*bridge_); }

void BridgeAds::showAds() {
  // Repeated calls reach the bridge once, until hideAd clears the flag.
  if (bannerShown_) return;
  bridge_->show();
  bannerShown_ = true;
}

void BridgeAds::hideAd() {
  // Passed on even when no banner is up, unlike showAds.
  bridge_->hide();
  bannerShown_ = false;
}

namespace {
// Reaches the engine's services through the current runtime at each call, so the bridge never
// outlives what it talks to.
class LocalBridge : public AdBridge {
 public:
  void init() override {
    if (auto* a = ads()) a->init();
  }
  // The numbers 1, 2 and 3 stand for SAV, SAI and AMI, and must agree across the load, has and
  // show calls.
  void loadSAV() override { load(1); }
  void loadSAI() override { load(2); }
  void loadAMI() override { load(3); }
  bool hasSAV() override { return has(1); }
  bool hasSAI() override { return has(2); }
  // Asks the service without naming a source, rather than combining hasSAV and hasSAI, which would
  // leave AMI out.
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
  // The stand-in has no banner to draw: it only tells the console.
  void show() override { engine::logInfo("ads: banner shown (the stand-in draws none)"); }
  void hide() override { engine::logInfo("ads: banner hidden"); }

 private:
  // Null when there is no runtime; the callers then do nothing or answer false. Fetched for each
  // call and not to be stored.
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
  // For example, "button" and "play" log select_content with content_type "button" and item_id
  // "play". Without an analytics global nothing is logged.
  if (G().analytics) G().analytics->logEvent("select_content", {{"content_type", contentType}, {"item_id", itemId}});
}

}  // namespace common
