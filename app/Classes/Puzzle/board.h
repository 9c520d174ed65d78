#pragma once
// The board both picture puzzles share: building from the layout, the opening, the fit to the
// screen, dragging, snapping and placing pieces, the solution, the spoken name and the caption.
// The hard board (PuzzleHard.cpp) overrides the few hooks where it differs: how a piece and the
// silhouette's front copy look, what the opening shows, and what it registers outside itself.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Puzzle/PuzzleBoard.h"
#include "Classes/Puzzle/PuzzleLayout.h"

namespace Classes::Puzzle {

class Board : public PuzzleBoard {
 public:
  static constexpr double kOpeningMs = 1200, kFlightMs = 750, kReturnMs = 750;
  static constexpr float kSnap = 40;                         // design units, both axes
  static constexpr float kSettleEasy = 15, kSettleHard = 5;  // design units, both axes
  static constexpr float kDragBase = 3.5f;                   // drag factor = this − the design scale
  static constexpr float kRaise = 30, kWideScale = 1.1f;     // content units; extra scale on "wi"
  static constexpr double kNameBlockMs = 1500, kNameDelayMs = 500, kShakeMs = 200;
  static constexpr float kCaptionSize = 40, kCaptionBottom = 30;

  // Builds the board for the id, starts its opening and fits it; false when the layout is
  // missing, malformed or has no pieces. Call once, on a board owned by a shared_ptr.
  bool build(const std::string& id);

  void showSolution() override;
  void say_my_name() override;
  void clean() override {}
  const std::string& id() const override { return id_; }

  const engine::GroupPtr& designGroup() const override { return design_; }
  const std::vector<PuzzleEntryPtr>& pieces() const override { return pieces_; }
  PuzzleEntryPtr piece(const std::string& name) const override;
  const PuzzleEntryPtr& picture() const override { return picture_; }
  const PuzzleEntryPtr& silhouette() const override { return silhouette_; }
  const std::shared_ptr<PuzzleCaption>& caption() const override { return caption_; }
  int remaining() const override { return remaining_; }
  bool finished() const override { return finished_; }
  std::optional<engine::Color> boardColor() const override { return std::nullopt; }

  engine::Point designToContent(float x, float y) const override;
  float dragFactor() const override;
  std::optional<engine::Point> grabPoint(const std::string& name) const override;
  std::optional<engine::Point> dropPoint(const std::string& name) const override;

 protected:
  // Before the entries are made (the hard board draws its colour here).
  virtual void beforeBuild() {}
  // After the opening has started and the board is fitted (the hard board starts listening).
  virtual void afterBuild() {}
  // Gives a piece its look, in front of where its drop shadow will go.
  virtual void dressPiece(PuzzleEntry& piece, const std::string& path);
  // The silhouette's front copy, after the easy board's look is applied.
  virtual void dressSilhouetteFront(engine::Image&) {}
  // What shows during the opening: the easy board shows the picture over hidden pieces.
  virtual void openingLook();
  // True where pieces stay wherever they are dropped: no snap, no settling, no return, no sound.
  virtual bool freeDrag() const { return false; }
  // How far the design group is raised above the top of the screen.
  virtual float raise() const { return kRaise; }
  // The id whose name, sound and word say_my_name uses, and where that name's recording is.
  virtual std::string spokenId() const;
  virtual std::string spokenRecording(const std::string& spoken) const;

  std::shared_ptr<Board> self() { return std::static_pointer_cast<Board>(shared_from_this()); }

 private:
  void makeSilhouette(PuzzleEntry& entry, const std::string& path);
  void findLooks();
  bool nearHome(const PuzzleEntry& piece, float x, float y) const;
  // An unplaced piece that looks like this one and whose home is near (x, y), or null.
  PuzzleEntryPtr twinNear(const PuzzleEntry& piece, float x, float y) const;
  void fit();
  void breakApart();
  void makeDraggable(const PuzzleEntryPtr& piece);
  bool pieceTouch(const PuzzleEntryPtr& piece, const engine::TouchEvent& e);
  void lift(PuzzleEntry& piece);
  void place(PuzzleEntry& piece, const engine::TouchEvent& e);
  void nameAloud(const std::string& recording, const std::string& ownSound);
  void shake();
  void makeCaption(const std::string& baseId);

  std::string id_;
  engine::GroupPtr design_;
  std::vector<PuzzleEntryPtr> pieces_;
  PuzzleEntryPtr picture_, silhouette_;
  std::shared_ptr<PuzzleCaption> caption_;
  int remaining_ = 0;
  bool finished_ = false;
};

// "Assets/<theme>/Puzzles/<id>/<name>.png".
std::string entryPicture(const std::string& id, const std::string& name);

// The id without its "_v2": the vehicle whose name, sound and word the board uses.
std::string baseId(const std::string& id);

// Where the name's recording is: the shipped folder of the language, or the downloaded pack.
std::string nameRecording(const std::string& baseId);

}  // namespace Classes::Puzzle
