// Platform events → the input queue: window pixels to content units, SDL finger ids to small
// touch ids, SDL keys to key names, window and app state to application events.
#include <SDL2/SDL.h>

#include <cctype>

#include "engine/input/input.h"

namespace engine {
namespace {

std::string keyName(const SDL_Keysym& k) {
  if (k.scancode == SDL_SCANCODE_ESCAPE || k.scancode == SDL_SCANCODE_AC_BACK || k.sym == SDLK_AC_BACK) return "back";
  if (k.scancode == SDL_SCANCODE_VOLUMEUP) return "volumeUp";
  if (k.scancode == SDL_SCANCODE_VOLUMEDOWN) return "volumeDown";
  std::string name = SDL_GetKeyName(k.sym);
  if (name.empty()) name = SDL_GetScancodeName(k.scancode);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

Point Input::windowToContent(unsigned windowId, float px, float py) const {
  // Mouse positions are in window coordinates, which differ from drawable pixels on high-density
  // screens; scale them to pixels first.
  float sx = 1, sy = 1;
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = static_cast<float>(rt_.content().pixelWidth()) / static_cast<float>(ww);
      sy = static_cast<float>(rt_.content().pixelHeight()) / static_cast<float>(wh);
    }
  }
  const float scale = rt_.content().scale();
  return {px * sx / scale, py * sy / scale};
}

int Input::fingerId(int64_t sdlFinger, bool allocate) {
  if (auto it = fingers_.find(sdlFinger); it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  int id = 1;
  for (bool taken = true; taken; ) {
    taken = false;
    for (const auto& [f, used] : fingers_)
      if (used == id) {
        taken = true;
        ++id;
        break;
      }
  }
  fingers_[sdlFinger] = id;
  return id;
}

void Input::onPlatformEvent(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Mouse events SDL makes up from fingers would double every touch.
      if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) return;
      const Point p = windowToContent(ev.button.windowID, static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
      post({Pending::Kind::Touch, ev.type == SDL_MOUSEBUTTONDOWN ? "began" : "ended", 0, p.x, p.y, {}});
      return;
    }
    case SDL_MOUSEMOTION: {
      if (ev.motion.which == SDL_TOUCH_MOUSEID || !(ev.motion.state & SDL_BUTTON_LMASK)) return;
      const Point p = windowToContent(ev.motion.windowID, static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
      post({Pending::Kind::Touch, "moved", 0, p.x, p.y, {}});
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // made up from the mouse
      const int id = fingerId(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
      if (id < 0) return;
      // Finger positions are fractions of the window.
      const float x = ev.tfinger.x * rt_.content().visibleWidth();
      const float y = ev.tfinger.y * rt_.content().visibleHeight();
      const char* phase = ev.type == SDL_FINGERDOWN ? "began" : ev.type == SDL_FINGERUP ? "ended" : "moved";
      if (ev.type == SDL_FINGERUP) fingers_.erase(ev.tfinger.fingerId);
      post({Pending::Kind::Touch, phase, id, x, y, {}});
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (ev.key.repeat) return;
      const std::string name = keyName(ev.key.keysym);
      if (name.empty()) return;
      post({Pending::Kind::Key, ev.type == SDL_KEYDOWN ? "down" : "up", 0, 0, 0, name});
      return;
    }
    case SDL_WINDOWEVENT:
      // Only minimise and restore: losing keyboard focus is not a suspend.
      if (ev.window.event == SDL_WINDOWEVENT_MINIMIZED)
        post({Pending::Kind::System, "applicationSuspend", 0, 0, 0, {}});
      else if (ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_MAXIMIZED)
        post({Pending::Kind::System, "applicationResume", 0, 0, 0, {}});
      return;
    case SDL_APP_WILLENTERBACKGROUND: post({Pending::Kind::System, "applicationSuspend", 0, 0, 0, {}}); return;
    case SDL_APP_DIDENTERFOREGROUND: post({Pending::Kind::System, "applicationResume", 0, 0, 0, {}}); return;
    default: return;
  }
}

}  // namespace engine
