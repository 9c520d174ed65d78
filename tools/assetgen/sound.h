#pragma once
// Synthesised sounds: a recipe (*.sounds.json) lists sounds, each rendered by the synthesiser
// (synth.h) and written as a 44.1 kHz mono file: 16-bit PCM WAV for an "out" ending in ".wav"
// (engine loops: no encoder padding at the seam), MP3 otherwise ("quality" 0..1, MP3 only).
//
//   { "sounds": [ {"out": "Assets/sounds/effects/wood-click.mp3", "layers": [..], "peak": -3,
//                  "quality": 0.3}, ... ] }
#include <nlohmann/json.hpp>

#include "job.h"

namespace assetgen {

void addSoundJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs);

}  // namespace assetgen
