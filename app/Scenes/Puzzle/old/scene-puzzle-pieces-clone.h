#pragma once
// "Scenes.Puzzle.old.scene-puzzle-pieces-clone": the earlier play scene. It builds one puzzle
// from the record the puzzle database holds for the id (common/comp_db.h), in a design 480 units
// wide centred on the screen (ox = (visible width − 480) / 2), and runs its own celebration.
//
// Parameters: selected_object when the theme's lists name it, with selected_object_index (its
// position in puzzle_list when that is missing or not a whole number from 1); anything else plays
// the first entry of puzzle_list at position 1. Without a usable record only the backdrop and the
// back button show.
//
// Built: the board colour (one of `colors`, drawn anew each build), the physics world without
// gravity, the analytics event "Puzzle Created <id>", then bottom to top the backdrop, the
// silhouette (multiply, alpha 0.9; hard: a black texture of it at alpha 0.5), the pieces
// container at x = ox and the back button (earlier.h). Each piece is a group at its home with,
// easy: a hidden drop shadow (black, alpha 64/255, at (1, 1), multiply) under its picture; hard:
// its picture under a canvas of wood tinted with the board colour. After 1000 ms "break" plays
// and every piece shows its shadow, flies to its start point (750 ms, out-quart) and takes
// touches.
//
// A dragged piece follows the finger one to one. Within 10 (hard: 5) of its home in both axes it
// snaps: "click", set home, no more touches, a star burst at the finger, its shadow hidden. On
// release a piece exactly at its start stays, one within 15 (hard: 5) of it in both axes is set
// back on it silently, any other plays "wrong" and springs back (750 ms, out-elastic).
//
// Completion, from the last snap: an input blocker and the silhouette fading out (400 ms); at
// 400 the wood canvases fade out (400 ms) and the cheer then the applause play; at 1400 the
// balloons; at 5900 the name is said and the blocker goes; at 7900 taps on the picture say the
// name again (not again within 1500 ms), the next arrow fades in and the pointing tip shows.
// Saying the name lowers the music, after 500 ms plays "object_name" (the language's recording
// of the id) and shakes the container, and 2000 ms later raises the music; the first time it
// also shows the caption. The timed steps do nothing once the scene is left, except raising the
// music again.
//
// Leaving: the next arrow slides left to the live play scene with action "next_scene",
// object_name, object_index, selected_object and selected_object_index (the next position of
// puzzle_list, wrapping); the back button, and the back key while no blocker is up, slide up to
// the puzzle menu with bobject_index. The scene listens to the keys itself (every key event is
// taken while it is shown) and to the app's resume: on a device that is not an Apple one, in hard
// mode and while unfinished, the silhouette texture and the wood canvases are drawn anew.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/comp_db.h"
#include "engine/display/canvas.h"
#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"

namespace Scenes::Puzzle::old::scene_puzzle_pieces_clone {

constexpr const char* kName = "Scenes.Puzzle.old.scene-puzzle-pieces-clone";
constexpr const char* kWood = "Assets/wood-pattern.png";
constexpr const char* kStar = "Assets/interface/star.png";
constexpr const char* kNextArrow = "Assets/interface/nextarr.png";
constexpr const char* kTip = "Assets/interface/pointing-tip.png";
constexpr float kDesignWidth = 480;
constexpr float kSnapEasy = 10, kSnapHard = 5, kSettleEasy = 15, kSettleHard = 5;
constexpr double kOpeningMs = 1000, kFlightMs = 750, kReturnMs = 750;
// The celebration, from the last snap (ms).
constexpr double kCheerMs = 400, kBalloonsMs = 1400, kNameMs = kBalloonsMs + 4500, kFinishMs = kNameMs + 2000;
constexpr double kNameDelayMs = 500, kMusicBackMs = 2000, kRepeatBlockMs = 1500;

class EarlierPiece : public engine::Group {
 public:
  std::string source;
  float tx = 0, ty = 0;            // home
  float start_x = 0, start_y = 0;  // start point
  engine::ImagePtr image, shadow;
  engine::CanvasPtr texture;  // hard: the wood canvas
  engine::Color textureColor{1, 1, 1, 1};
  float markX = 0, markY = 0;
  bool dragging = false, placed = false;
  engine::TweenHandle motion;
  engine::ListenerId touch = 0;
};
using EarlierPiecePtr = std::shared_ptr<EarlierPiece>;

class EarlierPlayScene : public engine::Scene {
 public:
  const std::string& currentId() const { return id_; }
  int currentIndex() const { return index_; }
  bool hard() const { return hard_; }
  const std::optional<common::PuzzleRecord>& record() const { return record_; }
  const engine::Color& boardColor() const { return color_; }
  // The silhouette: its picture (easy) or its black texture (hard); null without a record.
  const engine::DisplayObjectPtr& silhouette() const { return silhouette_; }
  const engine::GroupPtr& container() const { return container_; }
  const std::vector<EarlierPiecePtr>& pieces() const { return pieces_; }
  const engine::ImagePtr& backButton() const { return back_; }
  int remaining() const { return remaining_; }
  bool finished() const { return finished_; }
  // True while the completion's input blocker is up.
  bool blocked() const { return blocked_; }
  const engine::GroupPtr& caption() const { return caption_; }
  const engine::ImagePtr& nextArrow() const { return next_; }
  const engine::ImagePtr& pointingTip() const { return tip_; }
  float designOffset() const { return ox_; }

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;
  void destroy() override;

 private:
  using Weak = std::weak_ptr<engine::Scene>;
  static EarlierPlayScene* live(const Weak& weak);
  void readParams(const engine::Record& params);
  void build();
  engine::DisplayObjectPtr makeSilhouette();
  void makePiece(const common::PuzzleRecord::Piece& entry);
  engine::CanvasPtr woodCanvas(const EarlierPiece& piece) const;
  void breakApart();
  bool pieceTouch(const EarlierPiecePtr& piece, const engine::TouchEvent& e);
  void snap(EarlierPiece& piece, const engine::TouchEvent& e);
  void release(EarlierPiece& piece);
  void complete();
  void finale();
  void sayName();
  void shake();
  void showCaption();
  void showNextArrow();
  void showPointingTip();
  void resumed();
  void goBack();
  void goNext();
  void stopListening();
  engine::TweenHandle move(const engine::DisplayObjectPtr& target, engine::TweenProps props, engine::TweenParams params);

  std::string id_;
  int index_ = 1;
  bool hard_ = false;
  engine::Color color_{1, 1, 1, 1};
  float ox_ = 0;
  std::optional<common::PuzzleRecord> record_;
  engine::DisplayObjectPtr silhouette_;
  engine::GroupPtr container_, caption_;
  std::vector<EarlierPiecePtr> pieces_;
  engine::ImagePtr backdrop_, back_, next_, tip_;
  std::vector<engine::TweenHandle> movements_;
  int remaining_ = 0;
  bool finished_ = false, blocked_ = false, left_ = false;
  bool shaking_ = false, repeating_ = false;
  engine::ListenerId keys_ = 0, resume_ = 0, repeatTouch_ = 0;
};

void registerScene();

}  // namespace Scenes::Puzzle::old::scene_puzzle_pieces_clone
