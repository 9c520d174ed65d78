// Sheet descriptors: the engine's check and build of a frame table, and the app's descriptor
// module (frame names, sequences) over it.
#include "Assets/sheet_descriptor.h"
#include "engine/files/json_text.h"
#include "engine/sheet/image_sheet.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::runtime();
  const auto record = engine::decodeJson(fuzz::text(data, size));
  if (!record) return 0;
  if (!engine::ImageSheet::validate(*record)) {
    if (auto sheet = engine::ImageSheet::create(*record, "Assets/Interface/frame.png"))
      for (int n = 1; n <= sheet->frameCount(); ++n) (void)sheet->frame(n);
  }
  if (auto descriptor = Assets::SheetDescriptor::fromRecord("Assets.Fuzz.sheet", *record)) {
    (void)descriptor->getFrameIndex("normal");
    (void)descriptor->getSequenceData();
  }
  return 0;
}
