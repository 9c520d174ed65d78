#include "engine/core/runtime.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/draw_context.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
}

Runtime* Runtime::current() { return g_current; }

Runtime::Runtime(RuntimeOptions options) : options_(std::move(options)), random_(options_.seed) {
  if (g_current) logWarn("a second runtime replaces the first as current");
  g_current = this;
  if (options_.headless) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) logError("SDL_Init failed: ", SDL_GetError());
  content_.setPixelSize(options_.width, options_.height);
  if (options_.graphics) {
    renderer_ = Renderer::create({options_.headless, options_.width, options_.height, options_.title});
    if (renderer_) {
      content_.setPixelSize(renderer_->pixelWidth(), renderer_->pixelHeight());
      textures_ = std::make_unique<TextureCache>(*renderer_, content_, options_.resourceDir);
    }
  }
  stage_ = Stage::create();
}

Runtime::~Runtime() {
  // Services go first (newest first), then the display tree, then textures and the GL context.
  while (!serviceOrder_.empty()) {
    auto svc = serviceOrder_.back();
    serviceOrder_.pop_back();
    for (auto it = services_.begin(); it != services_.end(); ++it)
      if (it->second == svc) {
        services_.erase(it);
        break;
      }
    svc.reset();
  }
  services_.clear();
  stage_->removeChildren();
  stage_.reset();
  textures_.reset();
  renderer_.reset();
  SDL_Quit();
  if (g_current == this) g_current = nullptr;
}

int64_t Runtime::osTimeSeconds() const {
  if (osClock_) return osClock_();
  return static_cast<int64_t>(std::time(nullptr));
}

HookId Runtime::addFrameHook(FramePhase phase, std::function<void(double)> fn) {
  const HookId id = ++nextHook_;
  hooks_[static_cast<int>(phase)].push_back({id, std::move(fn)});
  return id;
}

void Runtime::removeFrameHook(HookId id) {
  for (auto& list : hooks_) std::erase_if(list, [id](const Hook& h) { return h.id == id; });
}

size_t Runtime::frameHookCount() const {
  size_t n = 0;
  for (const auto& phase : hooks_) n += phase.size();
  return n;
}

HookId Runtime::addEventSink(std::function<void(const SDL_Event&)> fn) {
  const HookId id = ++nextHook_;
  sinks_.emplace_back(id, std::move(fn));
  return id;
}

void Runtime::removeEventSink(HookId id) {
  std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

HookId Runtime::addActivityProbe(std::function<double()> nextDueMs) {
  const HookId id = ++nextHook_;
  probes_.emplace_back(id, std::move(nextDueMs));
  return id;
}

void Runtime::removeActivityProbe(HookId id) {
  std::erase_if(probes_, [id](const auto& p) { return p.first == id; });
}

void Runtime::runPhase(FramePhase phase) {
  auto& list = hooks_[static_cast<int>(phase)];
  // Hooks may add or remove hooks while they run: walk a snapshot of ids.
  std::vector<HookId> ids;
  ids.reserve(list.size());
  for (const auto& h : list) ids.push_back(h.id);
  const double t = now();
  for (HookId id : ids) {
    auto it = std::find_if(list.begin(), list.end(), [id](const Hook& h) { return h.id == id; });
    if (it == list.end()) continue;
    auto fn = it->fn;
    fn(t);
  }
}

void Runtime::pumpEvents() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    if (ev.type == SDL_QUIT) quit(0);
    if (ev.type == SDL_WINDOWEVENT &&
        (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || ev.window.event == SDL_WINDOWEVENT_RESIZED) &&
        renderer_) {
      renderer_->updateSize();
      content_.setPixelSize(renderer_->pixelWidth(), renderer_->pixelHeight());
      markDisplayDirty();
    }
    if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED) markDisplayDirty();
    auto sinks = sinks_;
    for (auto& [id, fn] : sinks) fn(ev);
  }
}

namespace {
// The phases that wait while the app is suspended: everything that moves with the clock.
bool followsClock(FramePhase phase) {
  return phase == FramePhase::Timers || phase == FramePhase::Tweens || phase == FramePhase::EnterFrame ||
         phase == FramePhase::Physics;
}
}  // namespace

void Runtime::step() {
  ++stepped_;
  if (!suspended_) ++frames_;
  pumpEvents();
  for (int p = 0; p < static_cast<int>(FramePhase::Count); ++p) {
    const auto phase = static_cast<FramePhase>(p);
    // Checked per phase: the input phase may have delivered a suspend or a resume.
    if (suspended_ && followsClock(phase)) continue;
    runPhase(phase);
  }
  if (displayDirty()) draw();
}

void Runtime::advance(double ms) {
  const auto frames = static_cast<uint64_t>(std::max(0.0, std::floor((ms + 1e-6) / kFrameMs)));
  for (uint64_t i = 0; i < frames && !quit_; ++i) step();
}

bool Runtime::draw() {
  if (!renderer_) return false;
  renderer_->beginFrame(clearColor);
  DrawContext ctx;
  ctx.renderer = renderer_.get();
  ctx.transform = Affine::scale(content_.scale(), content_.scale());
  stage_->render(ctx);
  renderer_->endFrame(!options_.headless);
  clearDisplayDirty();
  ++drawn_;
  return true;
}

bool Runtime::saveScreenshot(const std::string& path, std::string* error) {
  if (!draw()) {
    if (error) *error = "nothing is drawn without a renderer";
    return false;
  }
  return renderer_->saveScreenshot(path, error);
}

double Runtime::nextDue() const {
  double due = std::numeric_limits<double>::infinity();
  for (const auto& [id, probe] : probes_) due = std::min(due, probe());
  if (hooks_[static_cast<int>(FramePhase::EnterFrame)].size() > 0) due = 0;
  return due;
}

void Runtime::quit(int code) {
  quit_ = true;
  exitCode_ = code;
}

int Runtime::run() {
  // Wall-clock pacing: the clock advances by whole frames, following real time. When nothing is
  // live the loop sleeps until the next event or due time and then catches the clock up.
  uint64_t startTicks = SDL_GetTicks64();
  uint64_t startFrames = frames_;
  while (!quit_) {
    const bool wasSuspended = suspended_;
    step();
    if (wasSuspended || suspended_) {
      // The time spent away is not caught up: pacing starts again from here.
      startTicks = SDL_GetTicks64();
      startFrames = frames_;
    }
    const double wallMs = static_cast<double>(SDL_GetTicks64() - startTicks);
    // Nothing is due while the clock stands still: only an event (the resume) wakes the loop.
    const double due = suspended_ ? std::numeric_limits<double>::infinity() : nextDue();
    if (due > now() + kFrameMs && !displayDirty()) {
      const double waitMs = std::isinf(due) ? 1000.0 : std::min(1000.0, due - now());
      SDL_WaitEventTimeout(nullptr, static_cast<int>(waitMs));
    } else {
      const double frameEndMs = static_cast<double>(frames_ - startFrames) * kFrameMs;
      if (frameEndMs > wallMs) SDL_Delay(static_cast<uint32_t>(frameEndMs - wallMs));
    }
    // Catch the clock up with real time (after a sleep or a slow frame), keeping whole frames;
    // the next step() runs timers that fell due in between, in order.
    const double realMs = static_cast<double>(SDL_GetTicks64() - startTicks);
    const auto realFrames = static_cast<uint64_t>(realMs / kFrameMs);
    if (!suspended_ && startFrames + realFrames > frames_ + 1) frames_ = startFrames + realFrames - 1;
  }
  return exitCode_;
}

}  // namespace engine
