// The layout authoring scene's document reader, from the document's XML text, at every offset
// a document kind gives.
#include "Scenes/Puzzle/old/scene-puzzle-pieces_bkp.h"
#include "engine/files/xml.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::setLogLevel(engine::LogLevel::Error);
  const auto root = engine::parseXml(fuzz::text(data, size));
  if (!root) return 0;
  namespace bkp = Scenes::Puzzle::old::scene_puzzle_pieces_bkp;
  for (const float off : {-30.f, 47.f}) (void)bkp::readSceneDocument(*root, off, 320);
  return 0;
}
