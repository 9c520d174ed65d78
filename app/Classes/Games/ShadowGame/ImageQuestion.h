#pragma once
// Classes.Games.ShadowGame.ImageQuestion: the word-shadow question. The node (frame
// "answer-node", a white "?" and the vehicle's coloured thumbnail at 0.75, hidden) and the
// vehicle's written name beside it (size 35, "404040", its left-middle point 20 units right of
// the node at the node's middle height), the whole at globalScale.
//
// `object` is a white silhouette of the thumbnail (a 150 × 150 canvas, the thumbnail drawn and
// a white square over it source-in) centred on the frame; it is never shown and only marks the
// point the right tile's picture flies to.
//
// show(d): the node drops in from 40 above with "button-appearing" after 100 + d ms (500 ms,
// out-expo) and then pops; the name follows after 300 + d ms. hide(): both rise 40 and fade (after
// 100 and 300 ms). pop(): unless a pulse runs, speaks the name and pulses the node to 1.25 about
// its middle and back (800 + 800 ms); a touch ending on the node or the name pops too. reveal():
// the pulse without the name, the coloured thumbnail swelling to 1.45 while it fades in and back,
// a star burst, "star", and the "?" fading out.
#include <functional>
#include <memory>
#include <string>

#include "Classes/Text.h"
#include "engine/display/canvas.h"
#include "engine/display/group.h"
#include "engine/sheet/image_sheet.h"
#include "engine/sheet/sheet_image.h"
#include "engine/tween/tween.h"

namespace Classes::Games::ShadowGame {

constexpr float kQuestionThumbScale = 0.75f, kSilhouetteSize = 150, kDrop = 40, kPulse = 1.25f, kReveal = 1.45f;
constexpr double kEnterMs = 500, kPulseMs = 800;

// A question's part drops in after delay ms: from 40 above its rest height and alpha 0 to its
// rest and alpha 1 (500 ms, out-expo, "button-appearing" as it starts), then onComplete. leavePart
// stops the part's tweens and lifts it 40 while it fades. A null part is skipped; both serve the
// sound game's question too.
void enterPart(const engine::DisplayObjectPtr& part, float restY, double delay, engine::TweenCallback onComplete = {});
void leavePart(const engine::DisplayObjectPtr& part, float restY, double delay);

// Grows a question's node to 1.25 about its middle (moving it left and up by width / 8) in 800 ms
// and back in 800 ms (out-expo), then calls done (shared with the sound game's question).
void pulseNode(const engine::GroupPtr& node, float width, std::function<void()> done);

class ImageQuestion : public engine::Group {
 public:
  static std::shared_ptr<ImageQuestion> construct(const engine::ImageSheetPtr& education,
                                                  const engine::ImageSheetPtr& mainmenu, const std::string& id);

  const std::string& getTarget() const { return name; }
  void show(double delay = 0);
  void hide();
  void reveal();
  void pop();
  bool pulsing() const { return pulsing_; }

  std::string name;
  engine::GroupPtr node;
  engine::SheetImagePtr frame, thumbnail;
  Classes::TextPtr mark, label;
  engine::CanvasPtr object;

 private:
  void pulse(bool speak);
  float nameY_ = 0;
  bool pulsing_ = false;
};

using ImageQuestionPtr = std::shared_ptr<ImageQuestion>;

}  // namespace Classes::Games::ShadowGame
