#pragma once
// "Scenes.scene-privacy": the privacy page, opened by the parents area as a modal overlay above
// it. A black veil at opacity 0.85 over the visible area holds every touch; the privacy text
// shows in the engine's web view at (10, 20), W - 70 × H - 40, without a background of its own;
// the close button stands in the strip to the right of it, centred at (W - 30, 40).
//
// The page shown is the temporary area's "Privacy.htm": the resource "Privacy.txt" is copied
// there, byte for byte, when the copy is missing or differs from the shipped text (an update
// brought a new version); a copy equal to it is used as it is. The copy is written atomically (a
// temporary file renamed into place), so a half-written page is never shown.
//
// Building pushes the closing handler on the back-key stack (the back key closes this page before
// anything else). The close button acts as soon as a finger goes down on it: it removes the web
// view, closes and frees the overlay and pops the top back-key handler; no sound. Every opening
// builds the page anew.
#include <memory>

#include "engine/native/web_view.h"
#include "engine/scene/scene.h"

namespace Scenes::scene_privacy {

constexpr const char* kName = "Scenes.scene-privacy";
constexpr const char* kSource = "Privacy.txt";  // resources
constexpr const char* kCopy = "Privacy.htm";    // temporary area

// Makes the temporary area's copy of the privacy text unless an equal one is there; true when a
// copy is there afterwards (an older one stays when the new text cannot be read or written).
// Failures print one console line ("writeFileName open error!", "read error!" or "write
// error!"); a missing resource copies nothing, silently.
bool ensureCopy();

class PrivacyScene : public engine::Scene {
 public:
  const engine::WebViewPtr& webView() const { return webView_; }
  const engine::DisplayObjectPtr& closeButton() const { return close_; }
  const engine::DisplayObjectPtr& veil() const { return veil_; }
  // Removes the web view and closes the overlay (once); with popHandler also pops the top
  // back-key handler.
  void close(bool popHandler);

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void destroy() override;

 private:
  engine::WebViewPtr webView_;
  engine::DisplayObjectPtr close_, veil_;
  bool closed_ = false;
};

void registerScene();

}  // namespace Scenes::scene_privacy
