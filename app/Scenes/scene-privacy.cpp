#include "Scenes/scene-privacy.h"

#include <cstdio>

#include "common/comp_backbutton.h"
#include "common/comp_tint_button.h"
#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/files/file_areas.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace Scenes::scene_privacy {

namespace {
constexpr const char* kClosePicture = "Assets/Interface/close.png";
}

bool ensureCopy() {
  auto* rt = engine::Runtime::current();
  if (!rt) return false;
  auto& files = rt->service<engine::FileAreas>();
  const bool haveCopy = files.exists(engine::Area::Temporary, kCopy);
  if (!files.exists(engine::Area::Resources, kSource)) return haveCopy;
  if (!files.resolve(engine::Area::Temporary, kCopy)) {
    std::fprintf(stderr, "writeFileName open error!\n");
    return false;
  }
  const auto bytes = files.readBytes(engine::Area::Resources, kSource);
  if (!bytes) {
    std::fprintf(stderr, "read error!\n");
    return haveCopy;
  }
  // The page promises that a new version comes with an update: a copy of an earlier text is
  // replaced, an unchanged one is used as it is.
  if (haveCopy && files.readBytes(engine::Area::Temporary, kCopy) == bytes) return true;
  if (!files.write(engine::Area::Temporary, kCopy, *bytes)) {
    std::fprintf(stderr, "write error!\n");
    return haveCopy;
  }
  return true;
}

void PrivacyScene::create(const engine::Record&) {
  auto* rt = engine::Runtime::current();
  const float W = rt->content().visibleWidth(), H = rt->content().visibleHeight();
  const float scale = static_cast<float>(G().globalScale);

  // The veil holds every touch and tap, so nothing below reacts while the page is open.
  auto veil = engine::Rect::create(W, H);
  veil->setAnchor(0, 0);
  veil->setFillColor(0, 0, 0);
  veil->setAlpha(0.85f);
  veil->addTouchListener([](const engine::TouchEvent&) { return true; });
  veil->addTapListener([](const engine::TapEvent&) { return true; });
  veil_ = view()->insert(veil);

  ensureCopy();
  webView_ = engine::WebView::show(*rt, 10, 20, W - 70, H - 40, kCopy, true);

  std::weak_ptr<PrivacyScene> weak = std::static_pointer_cast<PrivacyScene>(shared_from_this());
  close_ = view()->insert(common::comp_tint_button::picture(kClosePicture, 40 * scale, 39 * scale));
  close_->setAnchor(0.5f, 0.5f);
  close_->setPosition(W - 30, 40);
  close_->addTouchListener([weak](const engine::TouchEvent& e) {
    if (e.phase == "began")
      if (auto self = weak.lock()) self->close(true);
    return true;
  });

  // The back-key service pops this handler itself after it has run.
  if (auto& bb = G().backbutton)
    bb->push([weak] {
      if (auto self = weak.lock()) self->close(false);
    });
}

void PrivacyScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase == engine::ScenePhase::Did) manager().removeHidden();
}

void PrivacyScene::close(bool popHandler) {
  if (closed_) return;
  closed_ = true;
  if (webView_) webView_->close();
  if (manager().overlay().get() == this) manager().hideOverlay("", 0);
  if (popHandler)
    if (auto& bb = G().backbutton) bb->pop();
}

void PrivacyScene::destroy() {
  // Closed some other way (a change of scene): the web view must not outlive the page.
  if (webView_) webView_->close();
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<PrivacyScene>(kName);
}

}  // namespace Scenes::scene_privacy
