#pragma once
// The picture-puzzle board: the group on which a child assembles one vehicle picture. The easy
// board (Classes.Puzzle.Puzzle) shows the coloured picture first and the pieces in colour; the
// hard board (Classes.Puzzle.PuzzleHard) shows wood-textured pieces of one colour over a black
// silhouette. Both share this interface:
//   - construct(id) builds the board for a listed vehicle id, starts its opening and fits it to
//     the screen; the owner inserts it at the origin of its view;
//   - "onPuzzleComplete" (a record holding only its name) is dispatched on the board once, when
//     the last piece is placed;
//   - pieces whose pictures are pixel-identical (the wheels of most cars) are interchangeable: a
//     piece moved within the snap distance of the home of an unplaced piece that looks the same
//     is placed there, and that piece takes the moved one's home instead;
//   - showSolution() shows the finished picture in place of the pieces;
//   - say_my_name() names the vehicle aloud, shakes the picture and shows the caption;
//   - clean() releases what the board registered outside itself; the owner calls it when its
//     scene is left.
//
// The board is unscaled, in content units. Its first child is the design group: the 2048 × 1536
// design space of the layout, scaled and moved to fit the screen, holding one entry group per
// layout entry (positioned in design units). Star bursts and the caption follow it in the board.
//
// Finding a piece on the screen (tests and scripted walks): grabPoint(name) is a content point
// where a finger going down takes the piece (the piece is the top-most thing there), and
// dropPoint(name) where that finger has to be for the piece to stand exactly on its home. A
// finger's travel moves a piece by dragFactor() design units per content unit.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/affine.h"
#include "engine/display/canvas.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/tween/tween.h"

namespace Classes::Puzzle {

constexpr const char* kPuzzleComplete = "onPuzzleComplete";

// One layout entry on the board: the picture ("Solution"), the silhouette ("Shadow") or a piece.
// Its name() is the entry's name.
class PuzzleEntry : public engine::Group {
 public:
  float end_x = 0, end_y = 0;      // the layout's x, y (a piece's home point)
  float start_x = 0, start_y = 0;  // the layout's sx, sy (x, y when it has none)
  float w = 0, h = 0;              // the layout's size

  // The entry's picture: the whole vehicle, the silhouette's front copy or an easy piece
  // (null for a hard piece, and when the file is missing).
  engine::ImagePtr image;
  engine::ImagePtr shadow;      // a piece's drop shadow
  engine::ImagePtr shd2, shd3;  // the silhouette's back copies

  // A hard piece: its wood texture and what it is drawn from.
  engine::CanvasPtr color;
  struct TextureSource {
    std::string source;  // the piece picture's path
    engine::Color color;
  };
  std::optional<TextureSource> texture;

  // Pieces of one look (pixel-identical pictures drawn at one size) are interchangeable: the
  // index in the piece list of the first piece that looks like this one.
  int look = 0;

  // Dragging (pieces).
  float markX = 0, markY = 0;  // position when the finger went down
  int hasBegan = 0;            // 1 while a drag is on
  bool draggable = false;
  bool placed = false;
  engine::TweenHandle motion;  // the running flight or return
  engine::ListenerId touchListener = 0;

  bool isShaking = false;  // the picture, while a shake runs

  bool isPiece() const { return name() != "Solution" && name() != "Shadow"; }
};

using PuzzleEntryPtr = std::shared_ptr<PuzzleEntry>;

// The vehicle's written name under the picture: `a` the black text, `s` its white copy behind.
class PuzzleCaption : public engine::Group {
 public:
  engine::TextPtr a, s;
};

class PuzzleBoard : public engine::Group {
 public:
  virtual void showSolution() = 0;
  virtual void say_my_name() = 0;
  virtual void clean() = 0;
  virtual const std::string& id() const = 0;

  // --- state, for the owner, tests and walks ---
  virtual const engine::GroupPtr& designGroup() const = 0;
  // The piece entries in layout order (their stacking order when built).
  virtual const std::vector<PuzzleEntryPtr>& pieces() const = 0;
  virtual PuzzleEntryPtr piece(const std::string& name) const = 0;
  virtual const PuzzleEntryPtr& picture() const = 0;
  virtual const PuzzleEntryPtr& silhouette() const = 0;
  // Null until the first say_my_name.
  virtual const std::shared_ptr<PuzzleCaption>& caption() const = 0;
  // Pieces not yet placed.
  virtual int remaining() const = 0;
  // True once onPuzzleComplete was sent (the hard board's finished flag).
  virtual bool finished() const = 0;
  // The hard board's colour; nothing on the easy board.
  virtual std::optional<engine::Color> boardColor() const = 0;

  // A design-space point in content units.
  virtual engine::Point designToContent(float x, float y) const = 0;
  // Design units a piece moves per content unit of finger travel (3.5 − the design scale).
  virtual float dragFactor() const = 0;
  // A point on the screen where a finger takes the piece now; nothing when no visible part of
  // it is the top-most thing under a finger.
  virtual std::optional<engine::Point> grabPoint(const std::string& name) const = 0;
  // Where the finger that went down at grabPoint(name) must be for the piece to reach its home.
  virtual std::optional<engine::Point> dropPoint(const std::string& name) const = 0;
};

using PuzzleBoardPtr = std::shared_ptr<PuzzleBoard>;

}  // namespace Classes::Puzzle

// The two boards; nullptr when the id has no usable layout.
namespace Classes::Puzzle::Puzzle {
PuzzleBoardPtr construct(const std::string& id);
}
namespace Classes::Puzzle::PuzzleHard {
PuzzleBoardPtr construct(const std::string& id);
}
