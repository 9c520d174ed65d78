// The property-list reader (word tables, language lists, speech packs' data files).
#include "engine/files/xml.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::setLogLevel(engine::LogLevel::Error);
  (void)engine::parsePropertyList(fuzz::text(data, size));
  return 0;
}
