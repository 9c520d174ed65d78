/*
 * Builds the sound game's question and plays its noise. construct lays the parts out from left to
 * right and stores the resting heights of the sign and the target, which show and hide pass on to
 * the word-shadow game's enterPart and leavePart. pop is reached from a touch on the node or from
 * the end of show, and pulsing_ keeps pulses from overlapping.
 */
#include "Classes/Games/SoundGame/ImageQuestion.h"

#include "Classes/Games/ShadowGame/ImageQuestion.h"
#include "common/comp_sound-control.h"
#include "globals.h"

namespace Classes::Games::SoundGame {

namespace {

constexpr float kIconScale = 0.95f, kEqualsGap = 20, kTargetGap = 25, kTargetY = 10;

}  // namespace

// "truck_v2" gives "truck.mp3". The search starts again from the front after each cut, so repeated
// marks go as well.
std::string noiseFile(const std::string& id) {
  std::string key = id;
  for (size_t at = key.find("_v2"); at != std::string::npos; at = key.find("_v2")) key.erase(at, 3);
  return "Assets/Cars/sounds/Sounds/" + key + ".mp3";
}

std::shared_ptr<ImageQuestion> ImageQuestion::construct(const engine::ImageSheetPtr& education, const std::string& id) {
  auto q = std::make_shared<ImageQuestion>();
  q->name = id;
  q->node = q->insert(engine::Group::create());
  // These stay 0 without a frame, and the other parts are then laid out from the origin.
  float fw = 0, fh = 0;
  if (education) {
    q->frame = engine::SheetImage::create(education, "question-node");
    q->icon = engine::SheetImage::create(education, "sound-icon");
    q->equals = engine::SheetImage::create(education, "equals");
    q->target = engine::SheetImage::create(education, "target-node");
  }
  if (q->frame) {
    q->frame->setAnchor(0, 0);
    q->node->insert(q->frame);
    fw = q->frame->width();
    fh = q->frame->height();
  }
  if (q->icon) {
    q->icon->setAnchor(0.5f, 0.5f);
    q->icon->setScale(kIconScale, kIconScale);
    q->icon->setPosition(fw / 2, fh / 2);
    q->node->insert(q->icon);
  }
  // With a node 200 wide and a sign 40 wide, the sign starts at 220 and the target at 200 + 20 +
  // 40 + 25 = 285. Without the sign the target starts at 245.
  float right = fw + kEqualsGap;
  if (q->equals) {
    q->equals->setAnchor(0, 0.5f);
    q->equals->setPosition(fw + kEqualsGap, fh / 2);
    q->insert(q->equals);
    right += q->equals->width();
    q->equalsY_ = fh / 2;
  }
  if (q->target) {
    q->target->setAnchor(0, 0);
    q->target->setPosition(right + kTargetGap, kTargetY);
    q->insert(q->target);
    q->targetY_ = kTargetY;
  }
  const float s = static_cast<float>(G().globalScale);
  q->setScale(s, s);
  // The listener belongs to a child of the question, so a strong pointer here would form a cycle
  // and keep the question alive.
  std::weak_ptr<ImageQuestion> weak = q;
  q->node->addTouchListener([weak](const engine::TouchEvent& e) {
    if (e.phase == "ended")
      if (auto self = weak.lock()) self->pop();
    return true;
  });
  return q;
}

void ImageQuestion::show(double delay) {
  ShadowGame::enterPart(node, 0, 100 + delay);
  ShadowGame::enterPart(equals, equalsY_, 300 + delay);
  std::weak_ptr<ImageQuestion> weak = std::static_pointer_cast<ImageQuestion>(shared_from_this());
  ShadowGame::enterPart(target, targetY_, 500 + delay, [weak] {
    if (auto self = weak.lock()) self->pop();
  });
}

void ImageQuestion::hide() {
  ShadowGame::leavePart(node, 0, 100);
  ShadowGame::leavePart(equals, equalsY_, 300);
  ShadowGame::leavePart(target, targetY_, 500);
}

void ImageQuestion::pop() {
  // A call during a pulse is dropped whole, so the noise does not restart either; the flag clears
  // when the pulse reports its end.
  if (pulsing_) return;
  pulsing_ = true;
  if (auto& sounds = G().sound_controls) {
    sounds->prepare_effect({{"object_sound", noiseFile(name)}});
    sounds->play_effect("object_sound");
  }
  std::weak_ptr<ImageQuestion> weak = std::static_pointer_cast<ImageQuestion>(shared_from_this());
  ShadowGame::pulseNode(node, frame ? frame->width() : node->width(), [weak] {
    if (auto self = weak.lock()) self->pulsing_ = false;
  });
}

}  // namespace Classes::Games::SoundGame
