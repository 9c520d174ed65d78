#pragma once
// common.comp_performance_watch: a developer's readout of three black lines near the top-left
// corner: the frame rate, the heap the app holds and the texture memory in use.
//
//   FPS: 60.00          1000 / the last frame's ms, every fps.countDelay-th frame
//   MEM: 51234.56 Kb    the process's heap in use (kilobytes of 1024 bytes; × 0.001 with useMB)
//   TEX: 12.3 MB        bytes of every live texture (pictures, canvases, text) / 1000000
//
// The meter stands at (5, 70) on the stage, above the scenes, and brings itself to the front of
// its parent every frame. Its options are read on every update, except fps.roundMode, which is
// read once when the meter is built. The formats take one number: a format that is not a single
// "%…f" conversion (flags, width and precision allowed) is replaced by "%.02f", so an option can
// never make the formatter read what was not passed.
//
// The per-frame update lives as long as the meter: removing the meter ends it.
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/display/group.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"

namespace common::comp_performance_watch {

constexpr const char* kFont = "Courier New Bold";
constexpr double kConfiguredFps = 60;

struct FpsOptions {
  std::string string = "%.02f";
  int countDelay = 20;
  bool multipleOf30 = false;
  bool ignoreMultipleUnder30 = true;
  std::string roundMode = "nearest";  // "down", "up", "nearest"; anything else leaves the quotient
  bool capAt60 = true;
};
struct MemoryOptions {
  std::string string = "%0.02f";
  int countDelay = 20;
  bool useMB = false;
};
struct Options {
  FpsOptions fps;
  MemoryOptions memory;
};

// The rate shown for a frame of frameMs: capped at 60, and rounded to a multiple of 30 as the
// options say (roundMode given separately: the meter reads it once).
double shownRate(double frameMs, const FpsOptions& fps, const std::string& roundMode);
// value in a one-number format; an unsafe format falls back to "%.02f".
std::string formatNumber(const std::string& format, double value);

class PerformanceWatch : public engine::Group {
 public:
  // The module's `new`: the meter on the stage of the current runtime, updating every frame.
  static std::shared_ptr<PerformanceWatch> create();

  Options options;
  engine::RoundedRectPtr bkg;
  engine::TextPtr fpsText, memoryText, textText;

  // One frame's update at the runtime time nowMs (ms).
  void update(double nowMs);

  PerformanceWatch() = default;
  ~PerformanceWatch() override;

 protected:
  void onRemoved() override;

 private:
  void build(engine::Runtime& rt);
  void placeLines();
  void stopUpdating();

  engine::Runtime* rt_ = nullptr;
  engine::HookId hook_ = 0;
  std::string roundMode_;
  int memoryCount_ = 0, fpsCount_ = 0;
  double previousMs_ = 0;
};

using PerformanceWatchPtr = std::shared_ptr<PerformanceWatch>;

}  // namespace common::comp_performance_watch
