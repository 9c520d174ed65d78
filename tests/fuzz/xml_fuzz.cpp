// The XML reader (scene documents, property lists underneath).
#include "engine/files/xml.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::setLogLevel(engine::LogLevel::Error);
  (void)engine::parseXml(fuzz::text(data, size));
  return 0;
}
