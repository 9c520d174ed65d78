#pragma once
// Classes.Games.SoundGame.ImageQuestion: the sound game's question. The speaker node (frame
// "question-node" and the loudspeaker "sound-icon" centred on it at 0.95), the "=" sign (its
// left-middle point 20 units right of the node, at the node's middle height) and the drop target
// ("target-node", its top-left corner 25 units right of the sign, at y 10), the whole at
// globalScale.
//
// show(d): the three drop in from 40 above after 100, 300 and 500 + d ms (500 ms, out-expo),
// each with "button-appearing"; when the target lands the node pops. hide(): the three rise 40
// and fade after 100, 300 and 500 ms. pop(): unless a pulse runs, binds "object_sound" to the
// vehicle's noise, plays it and pulses the node (as the word-shadow question does); a touch
// ending on the node pops too. Touches on the sign and the target do nothing.
#include <memory>
#include <string>

#include "engine/display/group.h"
#include "engine/sheet/image_sheet.h"
#include "engine/sheet/sheet_image.h"

namespace Classes::Games::SoundGame {

// "Assets/Cars/sounds/Sounds/<id>.mp3", the id without "_v2".
std::string noiseFile(const std::string& id);

class ImageQuestion : public engine::Group {
 public:
  static std::shared_ptr<ImageQuestion> construct(const engine::ImageSheetPtr& education, const std::string& id);

  const engine::SheetImagePtr& getTarget() const { return target; }
  void show(double delay = 0);
  void hide();
  void pop();
  bool pulsing() const { return pulsing_; }

  std::string name;
  engine::GroupPtr node;
  engine::SheetImagePtr frame, icon, equals, target;

 private:
  float equalsY_ = 0, targetY_ = 0;
  bool pulsing_ = false;
};

using ImageQuestionPtr = std::shared_ptr<ImageQuestion>;

}  // namespace Classes::Games::SoundGame
