/*
 * Turns the platform's report about the machine into the flags the app branches on. platformFacts
 * reads the running engine services into a plain DeviceFacts, and fromFacts derives the flags from
 * that struct alone, so it works without a runtime.
 */
#include "common/comp_device.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/native/app_control.h"
#include "engine/native/device_info.h"

namespace common {

namespace {
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

comp_device comp_device::fromFacts(const DeviceFacts& f) {
  comp_device d;
  d.model = f.model;
  d.language = f.language;
  d.pixelWidth = f.pixelWidth;
  d.pixelHeight = f.pixelHeight;
  d.isSimulator = f.simulator;
  d.hasEffects = f.highPrecisionShaders;
  const double longSide = std::max(f.pixelWidth, f.pixelHeight), shortSide = std::min(f.pixelWidth, f.pixelHeight);
  // A short side of 0 skips the division and leaves the flag false. The quotient is a double and
  // the comparison strict: 1280 by 720 gives 1.78 and counts as tall, 960 by 640 gives exactly 1.5
  // and does not.
  d.isTall = shortSide > 0 && longSide / shortSide > 1.5;
  d.isApple = startsWith(f.model, "iP");
  d.is_iPad = startsWith(f.model, "iPad");
  d.isAndroid = !d.isApple;
  d.isKindleFire = !d.isApple && (f.model == "Kindle Fire" || f.model == "WFJWI" || startsWith(f.model, "KF"));
  d.isNook = !d.isApple && (startsWith(f.model, "Nook") || startsWith(f.model, "BNRV"));
  d.isGoogle = d.isAndroid && !d.isKindleFire && !d.isNook;
  return d;
}

DeviceFacts platformFacts(engine::Runtime& rt) {
  const auto& info = rt.service<engine::DeviceInfo>();
  DeviceFacts f;
  f.model = info.model();
  f.simulator = info.environment() == "simulator";
  f.highPrecisionShaders = info.shaderSupport();
  f.pixelWidth = info.pixelWidth();
  f.pixelHeight = info.pixelHeight();
  f.language = info.language();
  return f;
}

void applyImmersiveMode() {
  if (auto* rt = engine::Runtime::current()) rt->service<engine::AppControl>().setImmersive(true);
}

}  // namespace common
