// The puzzle layout reader, from the layout module's JSON text.
#include "Classes/Puzzle/PuzzleLayout.h"
#include "engine/files/json_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::setLogLevel(engine::LogLevel::Error);
  const auto record = engine::decodeJson(fuzz::text(data, size));
  if (!record) return 0;
  if (const auto layout = Classes::Puzzle::parseLayout(*record))
    for (const auto& entry : *layout) (void)Classes::Puzzle::findEntry(*layout, entry.name);
  return 0;
}
