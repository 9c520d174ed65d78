// The sound decoder on whatever a downloaded speech pack may bring: opened, read to its end in
// chunks (at most a minute of sound), rewound and read again.
#include <fstream>

#include "engine/audio/decoder.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::setLogLevel(engine::LogLevel::Error);
  const auto file = fuzz::scratch() / "input.mp3";
  {
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto decoder = engine::audio_detail::Decoder::open(file);
  if (!decoder) return 0;
  const int64_t cap = static_cast<int64_t>(decoder->sampleRate()) * 60;
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int16_t> pcm;
    int64_t total = 0;
    for (int64_t got; total < cap && (got = decoder->read(pcm, 4096)) > 0;) {
      total += got;
      pcm.clear();
    }
    if (!decoder->rewind()) break;
  }
  return 0;
}
