// The HTML reader of the grown-ups' pages (privacy text).
#include "engine/native/html_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)engine::htmlToBlocks(fuzz::text(data, size));
  return 0;
}
