#pragma once
// "Scenes.Jigsaw.jigsaw": one jigsaw, from the cut picture to the finished screen.
//
// Parameters: selected_object_index (the picture's position in themeConf.jigsaw, from 1) and
// selected_object_data (its entry). An entry that is not usable, or none, plays the entry at
// the position, and without a usable position the first entry at position 1.
//
// Built (jigsaw.cpp): the music is raised; the size in force (selected_size) gives the grid and
// the board's measures (Classes/Jigsaw/board_layout.h); the backdrop; the board of four layers
// (a white rectangle, the frame: the panel picture filled source-in with the picture, the inner
// area in 215/196/185, and the overlay: the picture at alpha 0.2 when config.overlay); the
// pieces layer with the shading group of the outlines; the random edge grid; the pieces, row by
// row, each a canvas of its mask, the picture source-in and its relief, with its outline `proxy`
// (shown when config.border) and its red `hint` at its home; the tray with the pieces shuffled;
// the effects layer (Classes/Jigsaw/Fx.h) and the back button.
//
// Play (jigsaw-play.cpp): a piece taken from the tray grows to full size about its centre and
// follows the finger; it is placed when it lies less than 25 units from its home on both axes,
// at once while config.autosnap holds (read at every move), else when the finger lifts there;
// any other drop sends it back to its slot with "piece_missplace". A piece held for 2000 ms
// makes its home blink while config.hint holds. Every placed piece bursts 50 stars.
//
// The last piece starts the celebration (jigsaw-celebration.cpp): cheer and applause, a
// 10000 ms input blocker and a dead back key for as long, balloons at 1500 ms, the finished
// picture at 6000 ms (the board cleared once it is shown), name and title at 7500 ms, the title's
// pop and the next picture at 8000 ms, the vehicle's pop at 9000 ms, and for the first six
// completions ever a pointing hand. The timers end with the scene.
//
// Entered: every other scene is freed, the app's suspend and resume notices are heard,
// back_to_menu (a slide down to the menu on this picture's page) is pushed on the back-key stack
// without clearing it, and an interstitial is asked for. A resume while entered goes back to the
// menu whatever the state, the game lost; except the resume that follows an interstitial that
// this scene's back button or next picture opened, which is ignored, so that only the change the
// advertising transition was opened for happens. Exit: the pieces stop taking touches and the
// notices are no longer heard. Destroyed: the celebration's objects, the effects layer, the tray,
// the pieces layer and the backdrop go, the timers and every running tween are cancelled.
#include <memory>
#include <string>
#include <vector>

#include "Classes/Button.h"
#include "Classes/Jigsaw/Fx.h"
#include "Classes/Jigsaw/Piece.h"
#include "Classes/Jigsaw/PieceMenu.h"
#include "Classes/Jigsaw/PuzzleImage.h"
#include "Classes/Jigsaw/board_layout.h"
#include "Classes/Text.h"
#include "engine/display/image.h"
#include "engine/scene/scene.h"
#include "engine/tween/timers.h"

namespace Scenes::Jigsaw::jigsaw {

constexpr const char* kName = "Scenes.Jigsaw.jigsaw";
constexpr const char* kMenu = "Scenes.Jigsaw.main-menu";
constexpr const char* kTransition = "Scenes.Jigsaw.transition-helper";
constexpr const char* kHand = "Assets/jigsaw/hand-touch.png";
constexpr const char* kPanel = "Assets/jigsaw/panel.png";

constexpr float kTolerance = 25;  // units on each axis, strict
constexpr double kHintMs = 2000, kHintBlinkMs = 1000;
constexpr double kReturnMs = 500;
// The celebration's times, from the placing of the last piece (ms).
constexpr double kBlockMs = 10000, kBalloonsMs = 1500, kFinalMs = 6000;
constexpr int kHandShows = 6;

// The record of position i of themeConf.jigsaw (from 1), or null.
engine::Record jigsawEntry(int position);
int jigsawCount();

class JigsawScene : public engine::Scene {
 public:
  int currentIndex() const { return index_; }
  const engine::Record& entry() const { return entry_; }
  const Classes::Jigsaw::BoardLayout& layout() const { return layout_; }
  const engine::GroupPtr& board() const { return board_; }
  const engine::GroupPtr& piecesLayer() const { return piecesLayer_; }
  const engine::GroupPtr& shadingGroup() const { return shading_; }
  const std::vector<Classes::Jigsaw::PiecePtr>& pieces() const { return pieces_; }
  const Classes::Jigsaw::PieceMenuPtr& tray() const { return tray_; }
  const Classes::Jigsaw::FxPtr& fx() const { return fx_; }
  const Classes::ButtonPtr& backButton() const { return back_; }
  int remaining() const { return remaining_; }
  // The hint that blinks now, or null.
  engine::ImagePtr blinkingHint() const { return blinking_.lock(); }
  bool completed() const { return completed_; }
  // The celebration's objects, null until they come.
  const Classes::Jigsaw::FinalImagePtr& finalImage() const { return final_; }
  const Classes::TextPtr& title() const { return title_; }
  const engine::GroupPtr& nextGroup() const { return next_; }
  const engine::ImagePtr& hand() const { return hand_; }

  // Scene steps (public for the tests that drive them one at a time).
  void place_piece(const Classes::Jigsaw::PiecePtr& piece);
  void back_to_menu();
  // Rebuilds the board in the scene's view (no part of the app calls it).
  void rebuild_board();

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;
  void destroy() override;

 private:
  using Weak = std::weak_ptr<engine::Scene>;
  static JigsawScene* live(const Weak& weak);
  // Runs fn after ms while the scene lives; the timer ends with the scene.
  void after(double ms, std::function<void(JigsawScene&)> fn);

  // jigsaw.cpp: building
  void readParams(const engine::Record& params);
  engine::GroupPtr build_board();
  void makePieces();
  Classes::Jigsaw::PiecePtr compose_piece(int r, int c, const Classes::Jigsaw::PieceEdges& edges);
  engine::ImagePtr snapshot(float w, float h) const;
  void makeBackButton();
  void onSystemEvent(const std::string& type);

  // jigsaw-play.cpp: the drag, placing, the hint
  void makeDraggable(const Classes::Jigsaw::PiecePtr& piece);
  bool pieceTouch(const Classes::Jigsaw::PiecePtr& piece, const engine::TouchEvent& e);
  bool nearHome(const Classes::Jigsaw::Piece& piece) const;
  void dropMissed(const Classes::Jigsaw::PiecePtr& piece, int touchId);
  void schedule_hint(const Classes::Jigsaw::PiecePtr& piece);
  void cancel_hint();
  void goBackButton();

  // jigsaw-celebration.cpp
  void burst_stars(float x, float y, float hw, float hh);
  void start_celebration();
  void show_final_picture();
  void clear_board();
  void say_vehicle_name();
  void show_title();
  void show_next_thumbnail();
  void show_hand_hint();
  void goNext();

  int index_ = 1;
  engine::Record entry_ = engine::Record::object();
  std::string name_;
  Classes::Jigsaw::BoardLayout layout_;
  engine::GroupPtr backdrop_, board_, piecesLayer_, shading_;
  std::vector<Classes::Jigsaw::PiecePtr> pieces_;
  Classes::Jigsaw::PieceMenuPtr tray_;
  Classes::Jigsaw::FxPtr fx_;
  engine::ListenerId fxListener_ = 0;
  Classes::ButtonPtr back_;
  int remaining_ = 0;
  engine::TimerHandle hintTimer_;
  std::weak_ptr<engine::Image> blinking_;
  bool completed_ = false;

  Classes::Jigsaw::FinalImagePtr final_;
  Classes::TextPtr title_;
  engine::GroupPtr next_;
  engine::ImagePtr hand_;
  std::vector<engine::TimerHandle> timers_;

  engine::ListenerId systemListener_ = 0;
  engine::Runtime* rt_ = nullptr;
  bool entered_ = false;
  bool ignoreNextResume_ = false;
};

void registerScene();

}  // namespace Scenes::Jigsaw::jigsaw
