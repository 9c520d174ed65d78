#pragma once
// The screen configuration (module `config`): runs first at start, before anything is drawn. It
// fixes the content area from the screen's aspect ratio, the picture suffixes, the palette and
// the theme name in G(), and offers the colour tween `fromtocolor`.
//
// Content area, with r the aspect ratio cut down to tenths and f the size factor:
//   r below 1.5:     f = 1.85, short side = ceil(384 f / r), long side = 384 f
//   r 1.5 and above: f = 0.95, short side = 512 f,           long side = ceil(512 f r)
// so 1.3 gives 547 × 710.4, 1.5 gives 486.4 × 730, 1.7 gives 486.4 × 827, and 5:4 and square
// windows get a usable area too (1.2: 592 × 710.4; 1.0: 711 × 710.4). The long side is
// horizontal: the app's screens are laid out in landscape.
#include <array>

#include "engine/display/display_object.h"
#include "engine/tween/easing.h"
#include "engine/tween/tween.h"

namespace engine {
class Runtime;
}

namespace config {

struct ContentSize {
  double factor = 0.95;
  double shortSide = 0, longSide = 0;
};

// The long side over the short side, cut down to one decimal (1920 × 1080 gives 1.7).
double aspectRatioFor(int pixelWidth, int pixelHeight);
ContentSize contentSizeFor(double aspectRatio);
// "wi" above 1.5, else "sq".
const char* aspectFor(double aspectRatio);

// Runs the screen configuration for the runtime's window: screen values into G(), the content
// area and picture suffixes into the runtime.
void run(engine::Runtime& rt);

// Objects with their own text colour (styled texts) take fromtocolor's colour through this;
// every other object gets it as its fill colour.
class TextColored {
 public:
  virtual ~TextColored() = default;
  virtual void setTextColor(float r, float g, float b, float a = 1) = 0;
};

using Channels = std::array<float, 3>;
// Tweens a colour from `from` to `to` over `time` ms after `delay` ms: at progress p each channel
// is from + p (to - from). Channel values go to the object as they are (0..1 is a full colour
// range; the 255 defaults are clamped by the drawing). Cancel the handle like any tween's.
engine::TweenHandle fromtocolor(const engine::DisplayObjectPtr& object, Channels from = {255, 255, 255},
                                Channels to = {0, 0, 0}, double time = 1000, double delay = 0,
                                engine::Easing easing = {});

}  // namespace config
