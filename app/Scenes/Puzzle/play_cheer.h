#pragma once
// The end-of-game praise the games share: a spoken cheer of the current language, then applause.
//
// One name is drawn (with the runtime's random source) from the language's cheer list
// (get_random_cheer). The sound key "cheer" is bound to the shipped recording
// "Assets/<theme>/sounds/Speech/<language>/cheer/<name>.mp3" when the resources hold it, else to
// "<language>/cheer/<name>.mp3", which the sound service looks for in the temporary area where a
// downloaded speech pack lies; then "cheer" and "aplause" play one after the other on the
// sequence channel. "cheer" stays bound to that recording afterwards. Without a cheer list only
// "aplause" plays.
namespace Scenes::Puzzle {
void play_cheer();
}
