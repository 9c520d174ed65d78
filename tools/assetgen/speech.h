#pragma once
// Spoken words with espeak-ng. A recipe (*.speech.json) gives one language's recordings:
//
//   { "language": "English", "voice": "en-us",      // the folder name and espeak-ng's voice
//     "rate": 145, "pitch": 58,                     // words a minute, 0..99 (optional)
//     "dest": "resources",                          // or "pack": zipped to packs/<language>.zip
//     "folder": "Assets/Cars/sounds/Speech",        // where language folders live in the tree
//     "words":  [["airplane", "Airplane"], ..],     // -> <key>.mp3
//     "cheers": [["great", "Great job!"], ..],      // -> cheer/<key>.mp3 and cheer/data.plist
//     "entries": [{"file": "x.mp3", "text": "..", "voice": ".."}] }   // anything else
//
// Each recording is spoken a little slowly at a friendly pitch, trimmed of leading and trailing
// silence, brought to one loudness (the same for every language) and written as 44.1 kHz MP3.
#include <nlohmann/json.hpp>

#include "audio_file.h"
#include "job.h"

namespace assetgen {

void addSpeechJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs);

// The clean-up applied to every recording, exposed for its own checks: trims silence (keeping a
// short lead-in and tail), resamples to 44.1 kHz and sets the loudness.
Audio finishSpeech(const Audio& raw);

// Writes a property list whose dictionary maps each key to its text, in the order given.
std::string plistText(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace assetgen
