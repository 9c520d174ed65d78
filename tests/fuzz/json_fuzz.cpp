// The JSON reader every data module and the theme configuration go through.
#include "engine/files/json_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::setLogLevel(engine::LogLevel::Error);
  (void)engine::decodeJson(fuzz::text(data, size));
  return 0;
}
