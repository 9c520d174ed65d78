#pragma once
// Spoken words with espeak-ng. A recipe (*.speech.json) gives one language's recordings:
//
//   { "language": "English", "voice": "en-us",      // the folder name and espeak-ng's voice
//     "rate": 145, "pitch": 58,                     // words a minute, 0..99 (optional)
//     "dest": "resources",                          // or "pack": zipped to packs/<language>.zip
//     "folder": "Assets/Cars/sounds/Speech",        // where language folders live in the tree
//     "wordTable": "../words/English.plist",        // every key of a word table -> <key>.mp3
//     "say": {"ufo": {"word": "UFO", "as": "U F O"}},   // read a table word differently
//     "words":  [["airplane", "Airplane"], ..],     // -> <key>.mp3 (besides or instead of a table)
//     "cheers": [["great", "Great job!"], ..],      // -> cheer/<key>.mp3 and cheer/data.plist
//     "entries": [{"file": "x.mp3", "text": "..", "voice": ".."}] }   // anything else
//
// "wordTable" is a property list (the app's own word table, read here so that the written and
// the spoken word never drift apart), relative to the recipe's folder. A "say" entry names the
// table word it was written for: when the table's word changes, the build fails until the entry
// is updated or dropped, so a stale pronunciation is never spoken for a new word. Word keys and
// cheer names become file names: ASCII letters, digits, "-" and "_" only, each used once.
//
// Each recording is spoken a little slowly at a friendly pitch, trimmed of leading and trailing
// silence, brought to one loudness (the same for every language) and written as 44.1 kHz MP3.
// A pack's archive holds every file under "<language>/", the marker "airplane.mp3" last, so an
// unpacking that stops halfway never leaves the marker beside missing recordings.
#include <nlohmann/json.hpp>

#include "audio_file.h"
#include "job.h"

namespace assetgen {

void addSpeechJobs(const fs::path& recipe, const nlohmann::json& r, JobList& jobs);

// The clean-up applied to every recording, exposed for its own checks: trims silence (keeping a
// short lead-in and tail), resamples to 44.1 kHz and sets the loudness of the voiced part,
// holding the few peaks that would then stand over the ceiling down with a smooth limiter.
Audio finishSpeech(const Audio& raw);

// Reads a property list's dictionary as (key, text) pairs in file order: element children only
// (comments and whitespace are not entries). Throws BuildError on anything that is not a
// dictionary of key/string pairs with distinct, non-empty keys.
std::vector<std::pair<std::string, std::string>> readWordTable(const fs::path& plist);

// Writes a property list whose dictionary maps each key to its text, in the order given.
std::string plistText(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace assetgen
