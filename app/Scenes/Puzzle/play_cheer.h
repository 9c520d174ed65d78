#pragma once
// The end-of-game praise the games share: a spoken cheer of the current language, then applause.
//
// One name is drawn (with the runtime's random source) from the language's cheer list
// (get_random_cheer), the sound key "cheer" is bound to its recording, and "cheer" and "aplause"
// play one after the other on the sequence channel; "cheer" stays bound afterwards. Where the
// recording is looked for depends on the form:
//   Tested    (picture puzzle, learning games): the shipped
//             "Assets/<theme>/sounds/Speech/<language>/cheer/<name>.mp3" when the resources
//             hold it, else "<language>/cheer/<name>.mp3", which the sound service finds in the
//             temporary area where a downloaded speech pack lies;
//   ByLangDir (jigsaw, shadow, memory): the shipped folder when lang_dir is the resource area,
//             else lang_path + "/cheer/<name>.mp3" in the downloaded pack.
// Without a cheer list only "aplause" plays, unless applauseAlone is false (the jigsaw): then
// nothing plays.
namespace Scenes::Puzzle {

enum class CheerFile { Tested, ByLangDir };

void play_cheer(CheerFile form = CheerFile::Tested, bool applauseAlone = true);

}  // namespace Scenes::Puzzle
