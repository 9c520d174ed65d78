/*
 * Builds one category panel of the sorting game as a stack of images and animates it in answer to
 * drops. construct layers the holder, the picture and its blink copy, then a column that at first
 * holds just an invisible spacer. Sorting gives the panel its homeX and homeY, calls no() on a
 * wrong drop, and calls blink and addObject together on a right one. An image that could not be
 * made is skipped while building, and blink does nothing without its copy.
 */
#include "Classes/Games/Sorting/ImagePanel.h"

#include "Assets/sheet_descriptor.h"
#include "Classes/Games/CartoonFX.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/display/mask.h"
#include "engine/sheet/sheet_image.h"
#include "globals.h"

namespace Classes::Games::Sorting {

float panelScale() { return G().aspectRatio > 1.6 ? 0.6f : 0.55f; }

std::shared_ptr<ImagePanel> ImagePanel::construct(const std::string& category, char side) {
  const float s = panelScale();
  auto p = std::make_shared<ImagePanel>();
  p->category = category;
  p->setName(category);
  p->holder = engine::Image::create(std::string(kFolder) + "targetHolder.png", kHolderW * s, kHolderH * s);
  const std::string file = std::string(kFolder) + "panels/" + category + ".png";
  p->picture = engine::Image::create(file, kPictureW * s, kPictureH * s);
  p->blinker = engine::Image::create(file, kPictureW * s, kPictureH * s);
  // The high-resolution mask is the base one at twice the size, so it is shown at half the scale.
  const auto* suffix = engine::Runtime::current()->content().currentSuffix();
  // With no suffix in use the base mask is taken. At s = 0.6 the base mask is scaled by 1.2 and
  // the high-resolution one by 0.6.
  const bool hd = suffix && (suffix->suffix == "-hd" || suffix->suffix == "-ipadhd");
  const auto mask = engine::Mask::create(std::string(kFolder) + (hd ? "mask-hd.png" : "mask.png"));
  const float maskScale = hd ? s : 2 * s;
  for (const auto& image : {p->holder, p->picture, p->blinker}) {
    if (!image) continue;
    image->setAnchor(0, 0);
    p->insert(image);
  }
  for (const auto& image : {p->picture, p->blinker}) {
    if (!image) continue;
    image->setPosition(-1, -1);
    if (mask) {
      image->setMask(mask);
      image->maskPlacement().scaleX = image->maskPlacement().scaleY = maskScale;
    }
  }
  if (p->blinker) {
    p->blinker->setBlendMode(engine::BlendMode::Screen);
    p->blinker->setAlpha(0);
  }
  p->column = p->insert(engine::Group::create());
  p->column->setPosition(3, 3);
  auto spacer = p->column->insert(engine::Rect::create(kColumnW, 1));
  spacer->setAnchor(0, 0);
  spacer->setVisible(false);

  const float holderW = kHolderW * s, pictureW = kPictureW * s;
  // At s = 0.6 the left panel's picture starts at 397.2 - 328.8 + 1.5 = 69.9, and the right
  // panel's column at 397.2 - 68 - 3 = 326.2.
  if (side == 'l') {
    for (const auto& image : {p->picture, p->blinker})
      if (image) image->setX(holderW - pictureW + 1.5f);
  } else {
    p->column->setX(holderW - kColumnW - 3);
  }
  return p;
}

// The fade out waits 250 ms longer than the rise, so it starts as the rise ends: with a delay of
// 500 the copy reaches half alpha at 750 ms and is gone at 1000.
void ImagePanel::blink(double delay) {
  if (!blinker) return;
  auto& tweens = engine::transition();
  tweens.to(blinker, {{"alpha", 0.5f}}, {.time = 250, .delay = delay});
  tweens.to(blinker, {{"alpha", 0}}, {.time = 250, .delay = delay + 250});
}

void ImagePanel::no() {
  auto& tweens = engine::transition();
  bool running = false;
  // Activity is read before the cancel that would end it, and over all four steps, since the early
  // ones may be finished while a later one still runs or waits.
  for (auto& h : shake_) {
    running = running || tweens.isActive(h);
    tweens.cancel(h);
  }
  // During a shake x() is some way off the resting place, so the stored home is used instead;
  // otherwise the present x is the place to return to.
  const float rest = running ? homeX : x();
  const struct {
    float x;
    double time, delay;
  } steps[] = {{rest - 10, 150, 0}, {rest + 10, 150, 150}, {rest - 10, 150, 300}, {rest, 75, 450}};
  auto self = shared_from_this();
  for (size_t i = 0; i < 4; ++i)
    shake_[i] = tweens.to(self, {{"x", steps[i].x}}, {.time = steps[i].time, .delay = steps[i].delay, .easing = "inSine"});
}

void ImagePanel::addObject(const std::string& id, const std::string&) {
  const auto sheet = Assets::loadSheet("Assets." + G().current_teheme + ".Puzzles.MainMenu.mainmenu");
  auto thumb = sheet ? engine::SheetImage::create(sheet, id) : nullptr;
  if (!thumb) return;
  // Every category of the game belongs to the topic "vehicles", whose thumbnails are smaller.
  const float h0 = column->height();
  // h0 was read before the new thumbnail joins the column, so it measures the stack so far and the
  // thumbnail goes 2.5 units below it. The scale is 0.38 × 0.7 = 0.266: a frame 200 wide shows
  // 53.2 wide and sits at x = (68 - 53.2) / 2 = 7.4.
  const float scale = kThumbScale * kVehiclesScale;
  thumb->setAnchor(0, 0);
  thumb->setScale(scale, scale);
  thumb->setPosition((kColumnW - thumb->width() * scale) / 2, h0 + 2.5f);
  thumb->setAlpha(0);
  column->insert(thumb);
  // The callback runs 500 ms later, so it holds the column and the thumbnail weakly; if either is
  // gone the sounds still play but no stars are made.
  std::weak_ptr<engine::Group> col = column;
  std::weak_ptr<engine::SheetImage> weak = thumb;
  engine::transition().to(thumb, {{"alpha", 1}}, {.time = 500, .delay = 500, .onStart = [col, weak] {
                                                    common::playSoundKey("place");
                                                    common::playSoundKey("star");
                                                    auto c = col.lock();
                                                    auto t = weak.lock();
                                                    if (!c || !t) return;
                                                    // The bounds are in content coordinates, so their
                                                    // middle is converted to the column's own space,
                                                    // where the stars are inserted.
                                                    const auto b = t->contentBounds();
                                                    const auto mid = c->contentToLocal({(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2});
                                                    c->insert(CartoonFX::emitMemoryStars(mid.x, mid.y));
                                                  }});
}

}  // namespace Classes::Games::Sorting
