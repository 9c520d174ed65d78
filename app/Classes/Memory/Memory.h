#pragma once
// Classes.Memory.Memory: the memory game's board. Closed boxes stand in a grid; each hides a
// vehicle thumbnail and every thumbnail is in exactly two boxes. The child opens two boxes one
// after the other: a pair that matches stays open (stars over both, the name spoken), a pair
// that does not closes again after a second.
//
// Box (constructBox): a group holding, bottom to top and each by its top-left corner at the
// box's origin, the bottom "Assets/Interface/box-bottom.png" (126 × 129), the vehicle's frame of
// the thumbnail sheet `mainmenu` at 0.8 centred on it, and the lid "Assets/Interface/box-top.png".
// open() lifts the lid aside (750 ms out-expo: x 100, y 15, scale 0.4 × 0.8, rotation -10, its
// corners displaced; opacity to 0 over 750 ms in-expo) and brings the box to the front of the
// grid; close() puts it back (750 ms out-expo; opacity back to 1 over 250 ms).
//
// Board (construct): columns × rows boxes at a pitch of 136 × 139, slot n (1-based, row by row)
// holding the n-th id of the deck: columns × rows / 2 base ids of themeConf.puzzles drawn at
// random, each twice, shuffled. With a limit below the number of boxes, one random pair is
// hidden (invisible, never touched) and the game ends once `limit` boxes are matched.
//
// A lift on a box opens it ("coverbox-open") unless it is already the first open box. The second
// open box is judged at once:
//   match     a star burst over each box (each in its own group on the board), "item_name"
//             bound to the spoken name and played single, both boxes inert, "onGameFinished"
//             when the matched boxes reach the total or the limit. In remove mode the pair fades
//             out (500 ms after 1000 ms) and a blocked wait of 1600 ms ends with a swap; else a
//             blocked wait of 1500 ms.
//   mismatch  a blocked wait of 1000 ms, then both close.
// Swap: of the slots still holding a box, shuffled, while at least four remain, the boxes at list
// positions (1, 2) and (3, 4) exchange slots (800 ms out-expo after 100 ms). A tap reaches a box
// even while it still moves.
//
// The waits lie above every scene (Classes.Util.Overlay); their steps do nothing once the board
// is cleaned or removed, so leaving the scene mid-wait is safe.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"

namespace Classes::Memory {

constexpr float kBoxW = 126, kBoxH = 129, kGap = 10;
constexpr float kPitchX = kBoxW + kGap, kPitchY = kBoxH + kGap;
constexpr const char* kBottom = "Assets/Interface/box-bottom.png";
constexpr const char* kLid = "Assets/Interface/box-top.png";
constexpr const char* kGameFinished = "onGameFinished";
constexpr double kBoxMs = 750, kLidBackMs = 250;
constexpr double kMismatchMs = 1000, kMatchMs = 1500, kRemoveMs = 1600;
constexpr double kFadeDelayMs = 1000, kFadeMs = 500, kSwapDelayMs = 100, kSwapMs = 800;

class Box : public engine::Group {
 public:
  // Lifts the lid aside and brings the box to the front of its group.
  void open();
  // Puts the lid back.
  void close();

  const engine::ImagePtr& lid() const { return lid_; }
  const engine::DisplayObjectPtr& picture() const { return picture_; }
  int cIndex = 0;    // the slot it stands in now, 1-based
  std::string data;  // its vehicle id (hides DisplayObject::data(), which boxes do not use)
  bool matched = false;

 private:
  friend std::shared_ptr<Box> constructBox(const std::string& picture);
  engine::ImagePtr bottom_, lid_;
  engine::DisplayObjectPtr picture_;
};
using BoxPtr = std::shared_ptr<Box>;

// A box around the thumbnail of that vehicle id (the frame of the sheet `mainmenu`).
BoxPtr constructBox(const std::string& picture);

class Board : public engine::Group {
 public:
  // Releases the boxes' listeners; every wait's step does nothing afterwards.
  void clean();

  const engine::GroupPtr& grid() const { return grid_; }
  // The box in each slot (nullptr where a matched box was removed), and each slot's position.
  const std::vector<BoxPtr>& slots() const { return slots_; }
  const std::vector<engine::Point>& positions() const { return positions_; }
  // Every box in grid order as built (removed ones included).
  const std::vector<BoxPtr>& boxes() const { return boxes_; }
  const BoxPtr& firstOpen() const { return first_; }
  const BoxPtr& secondOpen() const { return second_; }
  int matched() const { return matched_; }
  bool removeMode() const { return remove_; }
  int limit() const { return limit_; }
  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // Whether a box still answers a lift (not matched, not hidden).
  bool answers(const Box& box) const;
  // The deck: the ids of slots 1..n as dealt.
  const std::vector<std::string>& deck() const { return deck_; }

 private:
  friend std::shared_ptr<Board> construct(int columns, int rows, bool remove, int limit);
  using Weak = std::weak_ptr<Board>;
  static Board* live(const Weak& weak);
  void tapped(const BoxPtr& box);
  void judge();
  void swap();

  engine::GroupPtr grid_;
  std::vector<BoxPtr> boxes_, slots_;
  std::vector<engine::Point> positions_;
  std::vector<std::string> deck_;
  std::vector<engine::ListenerId> listeners_;
  BoxPtr first_, second_;
  int columns_ = 0, rows_ = 0, matched_ = 0, limit_ = 0;
  bool remove_ = false, cleaned_ = false;
};
using BoardPtr = std::shared_ptr<Board>;

// The ids of a deck for n boxes: n / 2 base ids of themeConf.puzzles at random, each twice,
// shuffled (all from the runtime's random source).
std::vector<std::string> deal(int boxes);

// A board of columns × rows boxes; remove switches the remove mode on; a limit of 0 means none.
BoardPtr construct(int columns, int rows, bool remove = false, int limit = 0);

}  // namespace Classes::Memory
