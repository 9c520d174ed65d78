/*
 * Shows frame rate, heap use and texture memory as three text lines on the stage. An enter-frame
 * hook drives update, which measures the time since the previous frame and rewrites the lines at
 * the intervals set in the options. Number formats come from the options too, so they are checked
 * before they reach snprintf. The hook is released on removal or destruction, whichever comes
 * first.
 */
#include "common/comp_performance_watch.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/process_memory.h"
#include "engine/render/renderer.h"

namespace common::comp_performance_watch {

namespace {

constexpr const char* kFallbackFormat = "%.02f";

// One "%[flags][width][.precision]f" and no other conversion ("%%" aside).
bool oneFloatConversion(const std::string& f) {
  // snprintf is given exactly one double, so a format with another conversion, or more than one,
  // would be undefined behaviour. "%5.1f" passes; "%d", "%100f" and a lone "%" at the end do not.
  int conversions = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    if (i + 1 < f.size() && f[i + 1] == '%') {
      ++i;
      continue;
    }
    ++i;
    while (i < f.size() && std::string_view("-+ #0").find(f[i]) != std::string_view::npos) ++i;
    for (int digits = 0; i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])); ++i)
      if (++digits > 2) return false;
    if (i < f.size() && f[i] == '.') {
      ++i;
      for (int digits = 0; i < f.size() && std::isdigit(static_cast<unsigned char>(f[i])); ++i)
        if (++digits > 2) return false;
    }
    if (i >= f.size() || f[i] != 'f') return false;
    ++conversions;
  }
  return conversions == 1;
}

}  // namespace

std::string formatNumber(const std::string& format, double value) {
  const char* f = oneFloatConversion(format) ? format.c_str() : kFallbackFormat;
  char buf[160];
  const int n = std::snprintf(buf, sizeof buf, f, value);
  // snprintf returns the length the full text would have had, which for a huge value exceeds the
  // buffer; the minimum keeps to the 159 characters really written.
  return n < 0 ? std::string() : std::string(buf, std::min<size_t>(static_cast<size_t>(n), sizeof buf - 1));
}

double shownRate(double frameMs, const FpsOptions& fps, const std::string& roundMode) {
  double rate = frameMs > 0 ? 1000.0 / frameMs : kConfiguredFps;
  if (fps.capAt60 && rate > 60) rate = 60;
  // At 50 frames per second "down" gives 30, "up" and "nearest" give 60, and any other mode leaves
  // 50. Below 30, "down" would show 0 unless ignoreMultipleUnder30 is set.
  if (fps.multipleOf30 && !(rate < 30 && fps.ignoreMultipleUnder30)) {
    double q = rate / 30;
    if (roundMode == "down") q = std::floor(q);
    else if (roundMode == "up") q = std::ceil(q);
    else if (roundMode == "nearest") q = std::round(q);
    rate = 30 * q;
  }
  return rate;
}

std::shared_ptr<PerformanceWatch> PerformanceWatch::create() {
  auto& rt = *engine::Runtime::current();
  auto meter = rt.stage().insert(std::make_shared<PerformanceWatch>());
  meter->build(rt);
  return meter;
}

void PerformanceWatch::build(engine::Runtime& rt) {
  rt_ = &rt;
  setPosition(5, 70);
  const float Cw = rt.content().width(), Ch = rt.content().height();
  bkg = insert(engine::RoundedRect::create(Cw * 0.2f, Ch * 0.055f, Cw * 0.015f));
  bkg->setAnchor(0, 0);
  bkg->setPosition(0, 0);
  // Invisible, but its position and width still set the text size and the left edge of the lines.
  bkg->setAlpha(0);
  auto line = [&](const std::string& text) {
    auto t = insert(engine::Text::create(text, kFont, 0.075f * bkg->width()));
    t->setAnchor(0, 0);
    t->setTextColor(0, 0, 0);
    return t;
  };
  fpsText = line("FPS: " + formatNumber(options.fps.string, kConfiguredFps));
  memoryText = line("MEM: 0.00");
  textText = line("TEX: 0.00");
  placeLines();

  roundMode_ = options.fps.roundMode;
  previousMs_ = rt.now();
  std::weak_ptr<PerformanceWatch> weak = std::static_pointer_cast<PerformanceWatch>(shared_from_this());
  hook_ = rt.addEnterFrameListener([weak](double now) {
    if (auto self = weak.lock(); self && !self->isRemoved()) self->update(now);
  });
}

void PerformanceWatch::placeLines() {
  const float left = bkg->x() + 0.1f * bkg->width();
  fpsText->setPosition(left, bkg->y());
  memoryText->setPosition(left, fpsText->y() + 0.75f * fpsText->height());
  textText->setPosition(left, memoryText->y() + 0.75f * memoryText->height());
}

void PerformanceWatch::update(double nowMs) {
  // With a countDelay of 3 the counter runs 1, 2, 0 and the text changes on every third frame. The
  // lower bound of 1 prevents a remainder by zero.
  memoryCount_ = (memoryCount_ + 1) % std::max(1, options.memory.countDelay);
  fpsCount_ = (fpsCount_ + 1) % std::max(1, options.fps.countDelay);
  if (memoryCount_ == 0) {
    // Kb here is 1024 bytes but Mb is 1000 Kb: 2,048,000 bytes show as 2000 Kb or 2 Mb.
    const double kb = static_cast<double>(engine::processMemory().heapInUse) / 1024.0;
    const bool mb = options.memory.useMB;
    memoryText->setText("MEM: " + formatNumber(options.memory.string, mb ? kb * 0.001 : kb) + (mb ? " Mb" : " Kb"));
    textText->setText(formatNumber("TEX: %.1f MB", static_cast<double>(engine::Texture::liveBytes()) / 1000000.0));
    placeLines();
  }
  if (fpsCount_ == 0) fpsText->setText("FPS: " + formatNumber(options.fps.string, shownRate(nowMs - previousMs_, options.fps, roundMode_)));
  // Stored on every frame, even when no text changes, so the rate shown is that of the latest
  // frame alone and not of the whole interval.
  previousMs_ = nowMs;
  toFront();
}

void PerformanceWatch::stopUpdating() {
  // The hook belongs to the runtime that issued it, so rt_ is used only while that runtime is
  // still the current one. Clearing hook_ makes the destructor's call after onRemoved do nothing.
  if (hook_ && rt_ && engine::Runtime::current() == rt_) rt_->removeFrameHook(hook_);
  hook_ = 0;
}

void PerformanceWatch::onRemoved() { stopUpdating(); }

PerformanceWatch::~PerformanceWatch() { stopUpdating(); }

}  // namespace common::comp_performance_watch
