#pragma once
// Sprite: an animated picture that plays sequences of an image sheet's frames.
//
// Sequences come from the sheet's "sequenceData" or are given in code; without any, the sprite
// has one sequence "default" of every frame. A sequence's time is for the whole run of its
// frames (each frame shows time / count ms; time 0 shows each for one runtime frame); loopCount
// 0 repeats forever, N plays N runs and stops on the last frame.
//
// Frame indices are 1-based positions within the current sequence. The sprite follows the
// runtime clock through the SpriteAnimator service, and tells listeners of "sprite" events what
// happened, with the Record {"name": "sprite", "phase", "sequence", "frame"}:
//   "began" the frame after play() starts a stopped sprite, "next" when it moves to another
//   frame, "loop" when a run ends and the next one starts, "ended" when the last run is done.
// A removed sprite stops; a freed one is dropped by the animator.
#include <memory>
#include <string>
#include <vector>

#include "engine/sheet/sheet_picture.h"

namespace engine {

class Sprite : public SheetPicture {
 public:
  // With the sheet's own sequences. nullptr (and a log line) when the sheet is null.
  static std::shared_ptr<Sprite> create(ImageSheetPtr sheet);
  // With the given sequences; ones that name frames the sheet lacks are left out (with a log line).
  static std::shared_ptr<Sprite> create(ImageSheetPtr sheet, std::vector<SpriteSequence> sequences);

  // Switches to the named sequence, stopped on its first frame; false when there is none.
  bool setSequence(const std::string& name);
  const std::string& sequence() const { return current().name; }
  const std::vector<SpriteSequence>& sequences() const { return sequences_; }

  void play();
  void pause();
  bool isPlaying() const { return playing_; }

  int frame() const { return index_; }
  int numFrames() const { return static_cast<int>(current().frames.size()); }
  // Jumps to a frame of the current sequence (playing goes on from there); false when out of range.
  bool setFrame(int index);

 protected:
  void onRemoved() override;

 private:
  friend class SpriteAnimator;
  Sprite(ImageSheetPtr sheet, std::vector<SpriteSequence> sequences);
  const SpriteSequence& current() const { return sequences_[sequence_]; }
  double frameMs() const;
  // Moves the animation to the clock time now; called by the animator once per frame.
  void advanceTo(double nowMs);
  void showIndex(int index);
  void send(const char* phase);

  std::vector<SpriteSequence> sequences_;
  size_t sequence_ = 0;
  int index_ = 1;
  int run_ = 0;               // completed runs of the current sequence
  bool playing_ = false, finished_ = false, beganPending_ = false;
  double elapsedBefore_ = 0;  // play time banked before the last play()
  double playedSince_ = 0;    // clock time of the last play()
  uint64_t animatorSerial_ = 0;  // the animator that lists this sprite, 0 for none
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace engine
