// The puzzle database's record reader, from a stored value's JSON text.
#include "common/comp_db.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::setLogLevel(engine::LogLevel::Error);
  if (const auto record = common::readPuzzleRecord(fuzz::text(data, size)))
    for (const auto& piece : record->pieces) (void)(piece.x + piece.y + piece.tx + piece.ty);
  return 0;
}
