/*
 * Builds the question and runs its animations: entrance, pulse, reveal and exit. The entrance ends
 * in a pop, and touches lead to the same pop, which a flag holds back while a pulse is running.
 * The node and the label move separately, each returning to its own rest height. The helpers
 * enterPart, leavePart and pulseNode keep no state of their own, so another question can use them.
 */
#include "Classes/Games/ShadowGame/ImageQuestion.h"

#include "Classes/Games/CartoonFX.h"
#include "Scenes/Games/learning_frame.h"
#include "common/comp_localization.h"
#include "common/comp_sound-control.h"
#include "engine/display/shapes.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Classes::Games::ShadowGame {

std::shared_ptr<ImageQuestion> ImageQuestion::construct(const engine::ImageSheetPtr& education,
                                                        const engine::ImageSheetPtr& mainmenu, const std::string& id) {
  auto q = std::make_shared<ImageQuestion>();
  q->name = id;
  q->node = q->insert(engine::Group::create());
  if (education) q->frame = engine::SheetImage::create(education, "answer-node");
  // Stays 0 without a frame; the pictures then centre on the node's origin and the name starts at
  // x 20.
  float fw = 0, fh = 0;
  if (q->frame) {
    q->frame->setAnchor(0, 0);
    q->node->insert(q->frame);
    fw = q->frame->width();
    fh = q->frame->height();
  }
  q->mark = q->node->insert(Classes::Text::renderWithStyle("?", 70, {.color = "ffffff"}));
  q->mark->setPosition(33, 10);
  if (mainmenu) q->thumbnail = engine::SheetImage::create(mainmenu, id);
  if (q->thumbnail) {
    q->thumbnail->setAnchor(0.5f, 0.5f);
    q->thumbnail->setScale(kQuestionThumbScale, kQuestionThumbScale);
    q->thumbnail->setPosition(fw / 2, fh / 2);
    q->thumbnail->setAlpha(0);
    q->node->insert(q->thumbnail);

    q->object = engine::Canvas::create(kSilhouetteSize, kSilhouetteSize);
    q->object->insert(engine::SheetImage::create(mainmenu, id));
    auto white = engine::Rect::create(kSilhouetteSize, kSilhouetteSize);
    white->setFillColor(1, 1, 1);
    // Source-in keeps the white only where the canvas already has paint, so the square must go in
    // after the picture.
    white->setBlendMode(engine::BlendMode::SourceIn);
    q->object->insert(white);
    q->object->setScale(kQuestionThumbScale, kQuestionThumbScale);
    q->object->setPosition(fw / 2, fh / 2);
    q->object->setVisible(false);
    q->node->insert(q->object);
  }
  // Without a localization service, the name shows the not-found text.
  const std::string text = G().localization ? G().localization->get(id) : common::comp_localization::kNotFound;
  q->label = q->insert(Classes::Text::renderWithStyle(text, 35, {.ax = 0.0f, .ay = 0.5f, .color = "404040"}));
  // Kept because show() and hide() need the label's rest height after its y has changed.
  q->nameY_ = fh / 2;
  q->label->setPosition(fw + 20, q->nameY_);
  const float s = static_cast<float>(G().globalScale);
  q->setScale(s, s);

  std::weak_ptr<ImageQuestion> weak = q;
  // One handler serves both parts. It holds the question weakly, since the question owns the parts
  // that store it.
  auto popOnEnd = [weak](const engine::TouchEvent& e) {
    if (e.phase == "ended")
      if (auto self = weak.lock()) self->pop();
    return true;
  };
  q->node->addTouchListener(popOnEnd);
  q->label->addTouchListener(popOnEnd);
  return q;
}

void enterPart(const engine::DisplayObjectPtr& part, float restY, double delay, engine::TweenCallback onComplete) {
  if (!part) return;
  // The start state is set at once, so the part stays unseen during its delay. The sound waits for
  // the tween to start, so a question's two parts each play it, 200 ms apart.
  part->setAlpha(0);
  part->setY(restY - kDrop);
  engine::transition().to(part, {{"y", restY}, {"alpha", 1}},
                          {.time = kEnterMs, .delay = delay, .easing = "outExpo",
                           .onStart = [] { common::playSoundKey("button-appearing"); },
                           .onComplete = std::move(onComplete)});
}

void leavePart(const engine::DisplayObjectPtr& part, float restY, double delay) {
  if (!part) return;
  // An entrance or pulse still running would otherwise pull the part back while it leaves.
  engine::transition().cancelAllOf(part);
  engine::transition().to(part, {{"y", restY - kDrop}, {"alpha", 0}}, {.time = kEnterMs, .delay = delay, .easing = "outExpo"});
}

void ImageQuestion::show(double delay) {
  std::weak_ptr<ImageQuestion> weak = std::static_pointer_cast<ImageQuestion>(shared_from_this());
  // The node rests at y 0 in the question. With delay 0 it lands at 600 ms and pops, while the
  // name is still dropping until 800 ms.
  enterPart(node, 0, 100 + delay, [weak] {
    if (auto self = weak.lock()) self->pop();
  });
  enterPart(label, nameY_, 300 + delay);
}

void ImageQuestion::hide() {
  leavePart(node, 0, 100);
  leavePart(label, nameY_, 300);
}

// Growing to 1.25 from the top-left corner adds a quarter of the width, so moving back by an
// eighth keeps the middle still: 160 wide becomes 200 and shifts by 20. The upward shift is the
// same, which is exact for a square node. The node must rest at (0, 0) with scale 1, because the
// way back ends there.
void pulseNode(const engine::GroupPtr& node, float width, std::function<void()> done) {
  const float shift = width / 8;
  std::weak_ptr<engine::Group> weak = node;
  engine::transition().to(node, {{"xScale", kPulse}, {"yScale", kPulse}, {"x", -shift}, {"y", -shift}},
                          {.time = kPulseMs, .easing = "outExpo", .onComplete = [weak, done = std::move(done)] {
                             // The way back starts from the first tween's completion. If the node
                             // is gone by then, done is not called.
                             if (auto n = weak.lock())
                               engine::transition().to(n, {{"xScale", 1}, {"yScale", 1}, {"x", 0}, {"y", 0}},
                                                       {.time = kPulseMs, .easing = "outExpo", .onComplete = done});
                           }});
}

void ImageQuestion::pulse(bool speak) {
  pulsing_ = true;
  if (speak) Scenes::Games::play_object_name(name);
  std::weak_ptr<ImageQuestion> weak = std::static_pointer_cast<ImageQuestion>(shared_from_this());
  // The flag stays set through both halves, 1600 ms in total.
  pulseNode(node, frame ? frame->width() : node->width(), [weak] {
    if (auto self = weak.lock()) self->pulsing_ = false;
  });
}

void ImageQuestion::pop() {
  // Dropping the request keeps repeated taps from speaking the name over itself or starting rival
  // tweens.
  if (pulsing_) return;
  pulse(true);
}

void ImageQuestion::reveal() {
  pulse(false);
  auto& tweens = engine::transition();
  if (thumbnail) {
    const float s = kQuestionThumbScale;
    // The peak is 0.75 × 1.45 = 1.0875 within the node, which is itself growing. The second tween
    // waits 800 ms to follow the first and leaves alpha alone, so the picture stays visible.
    tweens.to(thumbnail, {{"xScale", s * kReveal}, {"yScale", s * kReveal}, {"alpha", 1}}, {.time = kPulseMs, .easing = "outExpo"});
    tweens.to(thumbnail, {{"xScale", s}, {"yScale", s}}, {.time = kPulseMs, .delay = kPulseMs, .easing = "outExpo"});
    // Inside the node the stars share the thumbnail's coordinates and follow the node's pulse.
    node->insert(Classes::Games::CartoonFX::emitMemoryStars(thumbnail->x(), thumbnail->y()));
  }
  common::playSoundKey("star");
  tweens.to(mark, {{"alpha", 0}}, {.time = kPulseMs, .easing = "outExpo"});
}

}  // namespace Classes::Games::ShadowGame
