#pragma once
// Device facts (module common.comp_device, global `device`), computed once when start-up loads
// it. On the desktop the window's pixel size stands for the screen, the locale comes from the
// environment, and the environment is a device, never the simulator.
#include <string>

namespace engine {
class Runtime;
}

namespace common {

// What the platform reports.
struct DeviceFacts {
  std::string model;              // "iPad7,3", "KFTT", "Nook HD", "Desktop" ...
  bool simulator = false;         // runs in the platform's simulator
  bool highPrecisionShaders = true;
  int pixelWidth = 1280, pixelHeight = 720;
  std::string language = "en";    // the preferred language code ("pt", "fil")
};

struct comp_device {
  std::string model;
  std::string language;  // the preferred language code
  int pixelWidth = 0, pixelHeight = 0;
  bool isSimulator = false;
  bool hasEffects = true;
  bool isTall = false;    // long side over short side above 1.5 (the full quotient)
  bool isApple = false;   // model begins with "iP"
  bool is_iPad = false;   // model begins with "iPad"
  bool isAndroid = true;  // model does not begin with "iP"
  bool isGoogle = true;   // Android, and neither Kindle Fire nor Nook
  bool isKindleFire = false;
  bool isNook = false;

  static comp_device fromFacts(const DeviceFacts& facts);
};

// The platform's facts (engine DeviceInfo): model, environment, locale language, shader support
// and the window's pixel size.
DeviceFacts platformFacts(engine::Runtime& rt);

// Applies the sticky immersive full-screen mode (system bars hidden) again.
void applyImmersiveMode();

}  // namespace common
