#pragma once
// The runtime: one clock, the frame loop, the stage, the renderer and the engine's services.
//
// Frame order: input events, timers, tweens, per-frame listeners, physics step, late work
// (queued scene changes), then the draw. The clock advances by exactly one frame (1000/60 ms) per
// frame, in the real loop and in tests alike; tests call advance(ms), which steps whole frames,
// so timers, tweens, transitions and physics are deterministic.
//
// While the app is suspended (minimised, or covered by an interstitial) the clock stands still:
// frames still deliver input and application events, apply queued scene changes and draw, but
// timers, tweens, per-frame listeners and physics wait, and go on from where they were when the
// app resumes. A frame that begins suspended does not move the clock; the frame in which the
// suspension begins has already moved it, and its timers and tweens run in the frame of the
// resume, at that same time. The real loop does not catch up the time spent suspended.
//
// Only one runtime exists at a time; Runtime::current() reaches it from code that has no handle
// (display objects loading pictures, tweens finding the clock).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/random.h"
#include "engine/display/stage.h"
#include "engine/render/content_area.h"

union SDL_Event;

namespace engine {

class Renderer;
class TextureCache;

struct RuntimeOptions {
  bool headless = false;
  // false: no window and no GL at all (pure logic tests); pictures then load as size-only stubs.
  bool graphics = true;
  int width = 1280, height = 720;
  std::string title = "Toy Garage";
  uint64_t seed = 1;
  std::filesystem::path resourceDir = ".";
};

enum class FramePhase { Input = 0, Timers, Tweens, EnterFrame, Physics, Late, Count };

using HookId = uint64_t;

class Runtime {
 public:
  static constexpr double kFrameMs = 1000.0 / 60.0;

  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime* current();

  // --- clock ---
  double now() const { return static_cast<double>(frames_) * kFrameMs; }  // ms since start
  uint64_t frameCount() const { return frames_; }
  // Frames stepped (suspended ones too) and frames drawn since the runtime began.
  uint64_t framesStepped() const { return stepped_; }
  uint64_t framesDrawn() const { return drawn_; }
  void step();               // one whole frame, drawn
  void advance(double ms);   // as many whole frames as ms covers (the clock moves by ms unless suspended)
  int run();                 // the real loop until quit(); returns the exit code
  void quit(int code = 0);
  bool quitRequested() const { return quit_; }

  // The operating system's clock in whole seconds (injectable for tests and scripts).
  int64_t osTimeSeconds() const;
  void setOsClock(std::function<int64_t()> clock) { osClock_ = std::move(clock); }

  // Set by the input service when the application is suspended and resumed.
  void setSuspended(bool suspended) { suspended_ = suspended; }
  bool suspended() const { return suspended_; }

  Random& random() { return random_; }
  const RuntimeOptions& options() const { return options_; }

  // --- frame hooks (engine services) and per-frame listeners (the app) ---
  HookId addFrameHook(FramePhase phase, std::function<void(double nowMs)> fn);
  void removeFrameHook(HookId id);
  HookId addEnterFrameListener(std::function<void(double nowMs)> fn) {
    return addFrameHook(FramePhase::EnterFrame, std::move(fn));
  }
  // Raw platform events, before services translate them (input, window, application events).
  HookId addEventSink(std::function<void(const SDL_Event&)> fn);
  void removeEventSink(HookId id);
  // Services tell the idle loop when they next need a frame: 0 = every frame, a time in ms of
  // the clock, or infinity for nothing pending.
  HookId addActivityProbe(std::function<double()> nextDueMs);
  void removeActivityProbe(HookId id);
  size_t frameHookCount() const;
  size_t eventSinkCount() const { return sinks_.size(); }
  size_t activityProbeCount() const { return probes_.size(); }

  // --- display ---
  Stage& stage() { return *stage_; }
  const std::shared_ptr<Stage>& stagePtr() { return stage_; }
  ContentArea& content() { return content_; }
  Renderer* renderer() { return renderer_.get(); }
  TextureCache* textures() { return textures_.get(); }
  Color clearColor{0, 0, 0, 1};
  // Draws the stage now (also done by step()); false when there is no renderer.
  bool draw();
  // Draws the stage and writes it as a PNG; false, with the reason in error when given, when it
  // cannot be drawn or written whole.
  bool saveScreenshot(const std::string& path, std::string* error = nullptr);

  // --- services: one instance per runtime, made on first use as T(Runtime&) ---
  template <class T>
  T& service() {
    if (T* found = findService<T>()) return *found;
    auto made = std::make_shared<T>(*this);
    services_[std::type_index(typeid(T))] = made;
    serviceOrder_.push_back(made);
    return *made;
  }
  size_t serviceCount() const { return services_.size(); }
  // The service when it was made already, else null (nothing is made).
  template <class T>
  T* findService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

 private:
  void pumpEvents();
  void runPhase(FramePhase phase);
  double nextDue() const;

  RuntimeOptions options_;
  ContentArea content_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<TextureCache> textures_;
  std::shared_ptr<Stage> stage_;
  Random random_;
  std::function<int64_t()> osClock_;
  uint64_t frames_ = 0;
  uint64_t stepped_ = 0, drawn_ = 0;
  bool suspended_ = false;
  bool quit_ = false;
  int exitCode_ = 0;

  struct Hook {
    HookId id;
    std::function<void(double)> fn;
  };
  std::vector<Hook> hooks_[static_cast<int>(FramePhase::Count)];
  std::vector<std::pair<HookId, std::function<void(const SDL_Event&)>>> sinks_;
  std::vector<std::pair<HookId, std::function<double()>>> probes_;
  HookId nextHook_ = 0;

  std::map<std::type_index, std::shared_ptr<void>> services_;
  std::vector<std::shared_ptr<void>> serviceOrder_;
};

}  // namespace engine
