/*
 * Sets up one jigsaw, with its board, cut pieces and tray, and takes it down when the scene ends.
 * create keeps an order: the layout and the chosen entry come first, because the board and the
 * pieces are made from them; then the groups that receive outlines and hints, the pieces, and the
 * tray that takes them shuffled. show starts listening for resumes and the back key, hide stops
 * the touches and the resume notices, and destroy removes the objects and cancels the timers.
 * Callbacks that may come late go through live and do nothing once the scene is gone.
 */
#include "Scenes/Jigsaw/jigsaw.h"

#include <cmath>
#include <utility>

#include "Classes/Background.h"
#include "Classes/Util/Director.h"
#include "common/comp_ads.h"
#include "common/comp_backbutton.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/display/canvas.h"
#include "engine/display/shapes.h"
#include "engine/input/input.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "globals.h"

namespace Scenes::Jigsaw::jigsaw {

namespace J = Classes::Jigsaw;

namespace {

float visibleW() { return engine::Runtime::current()->content().visibleWidth(); }
float visibleH() { return engine::Runtime::current()->content().visibleHeight(); }

// A whole number from 1 up, or 0.
int positionOf(const engine::Record& params, const char* key) {
  if (!params.is_object()) return 0;
  const auto it = params.find(key);
  if (it == params.end() || !it->is_number()) return 0;
  const double v = it->get<double>();
  // NaN and fractions fail the tests, and the upper bound keeps the cast within int: 3.0 gives 3,
  // while 2.5, 0 and 2000000 give 0.
  return v >= 1 && v <= 1e6 && v == std::floor(v) ? static_cast<int>(v) : 0;
}

// Puts a top-left anchored picture into a canvas at (x, y) of the canvas (top-left origin).
template <class T>
std::shared_ptr<T> intoCanvas(engine::Canvas& canvas, std::shared_ptr<T> object, float x, float y) {
  if (!object) return object;
  object->setAnchor(0, 0);
  // Children of a canvas are placed from its centre: in one 100 wide, x = 0 becomes -50 and x = 30
  // becomes -20.
  object->setPosition(x - canvas.canvasWidth() / 2, y - canvas.canvasHeight() / 2);
  return canvas.insert(object);
}

engine::ImagePtr topLeftPicture(const std::string& path, float w, float h, float x, float y) {
  auto img = engine::Image::create(path, w, h);
  if (img) {
    img->setAnchor(0, 0);
    img->setPosition(x, y);
  }
  return img;
}

}  // namespace

engine::Record jigsawEntry(int position) {
  const auto& list = G().themeConf.is_object() ? G().themeConf.value("jigsaw", engine::Record::array())
                                                : engine::Record::array();
  if (!list.is_array() || position < 1 || position > static_cast<int>(list.size())) return nullptr;
  return list.at(static_cast<size_t>(position - 1));
}

int jigsawCount() {
  if (!G().themeConf.is_object()) return 0;
  const auto it = G().themeConf.find("jigsaw");
  return it != G().themeConf.end() && it->is_array() ? static_cast<int>(it->size()) : 0;
}

// Gives the scene for a late callback, or null when it is gone or its view is removed. The result
// does not own the scene, so it is used at once and not stored. The cast holds because each Weak
// here comes from a JigsawScene.
JigsawScene* JigsawScene::live(const Weak& weak) {
  auto self = weak.lock();
  auto* scene = static_cast<JigsawScene*>(self.get());
  return scene && scene->view() && !scene->view()->isRemoved() ? scene : nullptr;
}

void JigsawScene::after(double ms, std::function<void(JigsawScene&)> fn) {
  Weak weak = weak_from_this();
  timers_.push_back(engine::timer().performWithDelay(ms, [weak, fn = std::move(fn)] {
    if (auto* self = live(weak)) fn(*self);
  }));
}

void JigsawScene::readParams(const engine::Record& params) {
  index_ = positionOf(params, "selected_object_index");
  engine::Record data = params.is_object() ? params.value("selected_object_data", engine::Record()) : engine::Record();
  // The data counts only with a usable position: an index of 2.5 reads as 0, and the first entry
  // is played whatever the data holds. With usable data the position stays as given, even past the
  // end of the list, which is then not looked at.
  if (index_ > 0 && J::pictureEntry(data)) {
    entry_ = std::move(data);
  } else if (index_ > 0 && J::pictureEntry(jigsawEntry(index_))) {
    entry_ = jigsawEntry(index_);
  } else {
    index_ = 1;
    entry_ = jigsawEntry(1);
  }
  const auto e = J::pictureEntry(entry_);
  name_ = e ? e->name : std::string();
}

engine::ImagePtr JigsawScene::snapshot(float w, float h) const {
  return J::PuzzleImage::constructAsSnapShot(G().current_teheme, entry_, w, h, true);
}

void JigsawScene::create(const engine::Record& params) {
  auto& g = G();
  if (g.sound_controls) g.sound_controls->increase_music();

  layout_ = J::boardLayout(g.selected_size, visibleW(), visibleH());
  g.lscalex = layout_.lscalex;
  g.loffsetx = layout_.loffsetx;
  g.yoffset = layout_.yoffset;
  remaining_ = layout_.columns * layout_.rows;

  readParams(params);

  backdrop_ = view()->insert(Classes::Background::construct());
  backdrop_->setPosition(0, 0);

  board_ = view()->insert(build_board());
  board_->setPosition(layout_.boardX, layout_.boardY);

  // shading_ goes in first, so the outlines lie under the hints and the held pieces that join the
  // layer later. makePieces needs both groups, since compose_piece inserts into them.
  piecesLayer_ = view()->insert(engine::Group::create());
  shading_ = piecesLayer_->insert(engine::Group::create());
  makePieces();

  // The tray takes the pieces in a shuffled order.
  std::vector<J::PiecePtr> shuffled = pieces_;
  auto& random = engine::Runtime::current()->random();
  // Only the copy is shuffled, so pieces_ keeps its row order. From the last place down to the
  // second, each is swapped with one drawn by range(0, i): for 4 pieces i is 3, 2, 1.
  for (int i = static_cast<int>(shuffled.size()) - 1; i > 0; --i)
    std::swap(shuffled[static_cast<size_t>(i)], shuffled[static_cast<size_t>(random.range(0, i))]);
  tray_ = view()->insert(J::PieceMenu::construct(shuffled, layout_.lscalex));

  piecesLayer_->setPosition(layout_.layerX, layout_.layerY);
  // The tray was added later and would cover the layer; raised here, and again by pieceTouch, the
  // layer shows a dragged piece over the tray.
  piecesLayer_->toFront();

  fx_ = J::Fx::construct(view()->parent());
  Weak weak = weak_from_this();
  fxListener_ = fx_->addEventListener(J::Fx::kEnded, [weak](const engine::Record&) {
    if (auto* self = live(weak); self && self->fx_) self->fx_->show_next_screen(self->index_);
    return false;
  });
  makeBackButton();
}

engine::GroupPtr JigsawScene::build_board() {
  auto board = engine::Group::create();
  auto white = board->insert(engine::Rect::create(J::kInnerW, J::kInnerH));
  white->setAnchor(0, 0);
  white->setPosition(J::kFrame, J::kFrame);

  auto frame = engine::Canvas::create(J::kBoardW, J::kBoardH);
  frame->setAnchor(0, 0);
  frame->setPosition(0, 0);
  intoCanvas(*frame, engine::Image::create(kPanel, J::kBoardW, J::kBoardH), 0, 0);
  if (auto picture = intoCanvas(*frame, snapshot(J::kBoardW, J::kBoardH), 0, 0))
    picture->setBlendMode(engine::BlendMode::SourceIn);
  frame->setDropChildrenAfterDraw(true);
  board->insert(frame);

  // Covers the middle of the picture, so that only its rim is left as the frame.
  auto inner = board->insert(engine::Rect::create(J::kInnerW, J::kInnerH));
  inner->setAnchor(0, 0);
  inner->setPosition(J::kFrame, J::kFrame);
  inner->setFillColor(215 / 255.f, 196 / 255.f, 185 / 255.f);

  auto overlay = engine::Canvas::create(J::kInnerW, J::kInnerH);
  overlay->setAnchor(0, 0);
  overlay->setPosition(J::kFrame, J::kFrame);
  if (G().config.overlay) {
    // Drawn centred, so 3.75 units are cut off on every side.
    constexpr float w = J::kInnerW + 7.5f, h = J::kInnerH + 7.5f;
    intoCanvas(*overlay, snapshot(w, h), (J::kInnerW - w) / 2, (J::kInnerH - h) / 2);
    overlay->setAlpha(0.2f);
  }
  overlay->setDropChildrenAfterDraw(true);
  board->insert(overlay);
  return board;
}

void JigsawScene::makePieces() {
  // The edge grid is one flat list, row by row: with 4 columns, row 2 and column 3 read entry 1 *
  // 4 + 2 = 6. pieces_ is filled in the same order.
  const auto grid = J::edgeGrid(layout_.columns, layout_.rows, engine::Runtime::current()->random());
  for (int r = 1; r <= layout_.rows; ++r)
    for (int c = 1; c <= layout_.columns; ++c)
      pieces_.push_back(compose_piece(r, c, grid[static_cast<size_t>((r - 1) * layout_.columns + (c - 1))]));
}

J::PiecePtr JigsawScene::compose_piece(int r, int c, const J::PieceEdges& edges) {
  const auto& l = layout_;
  const std::string mask = J::maskPicture(l.columns, l.rows, edges);
  const std::string shading = J::shadingPicture(l.columns, l.rows, edges);

  auto piece = std::make_shared<J::Piece>(l.pieceW, l.pieceH);
  piece->setAnchor(0, 0);
  piece->setName("piece_" + std::to_string(r) + "_" + std::to_string(c));
  // Mask, picture, relief: source-in cuts the picture to what is drawn before it, so a relief
  // drawn earlier would count towards the shape, and a mask drawn later would not cut at all.
  intoCanvas(*piece, engine::Image::create(mask, l.pieceW, l.pieceH), 0, 0);
  // The canvas's top-left corner falls on this point of the picture.
  const float px = J::kFrame + l.cellW * static_cast<float>(c - 1) - l.t / 2;
  // Row 1 starts at kFrame - t / 2 and each further row adds cellH. The picture is set to the
  // negative of this point: for a py of 100 its top lies 100 units above the canvas.
  const float py = J::kFrame + l.cellH * static_cast<float>(r - 1) - l.t / 2;
  if (auto picture = intoCanvas(*piece, snapshot(J::kBoardW, J::kBoardH), -px, -py))
    picture->setBlendMode(engine::BlendMode::SourceIn);
  intoCanvas(*piece, engine::Image::create(shading, l.pieceW, l.pieceH), 0, 0);
  piece->setDropChildrenAfterDraw(true);

  piece->end_x = l.homeX(c);
  piece->end_y = l.homeY(r);
  // Only the piece itself is scaled, for the tray; its outline and hint below are separate objects
  // and stay at full size, at the home set above.
  piece->setScale(l.lscalex, l.lscalex);

  piece->proxy = topLeftPicture(shading, l.pieceW, l.pieceH, piece->end_x, piece->end_y);
  if (piece->proxy) {
    piece->proxy->setAlpha(0.5f);
    piece->proxy->setBlendMode(engine::BlendMode::Add);
    piece->proxy->setVisible(G().config.border);
    shading_->insert(piece->proxy);
  }
  piece->hint = topLeftPicture(mask, l.pieceW, l.pieceH, piece->end_x, piece->end_y);
  if (piece->hint) {
    piece->hint->setFillColor(0.5f, 0, 0);
    piece->hint->setAlpha(0.5f);
    piece->hint->setBlendMode(engine::BlendMode::Multiply);
    piece->hint->setVisible(false);
    piecesLayer_->insert(piece->hint);
  }
  makeDraggable(piece);
  return piece;
}

void JigsawScene::rebuild_board() {
  if (board_) board_->removeSelf();
  board_ = view()->insert(build_board());
  board_->setPosition(layout_.boardX, layout_.boardY);
  if (piecesLayer_) piecesLayer_->toFront();
  // The pieces stay as they are; only their outlines follow config.border anew. layout_ is not
  // measured again, so a changed selected_size has no effect here.
  for (const auto& piece : pieces_)
    if (piece->proxy) piece->proxy->setVisible(G().config.border);
}

void JigsawScene::makeBackButton() {
  back_ = Classes::Button::constructFromSheet({.off = "button-back", .on = "button-back", .parent = view(), .sc = 1});
  back_->setPosition(10, visibleH() - back_->height() - 5);
  Weak weak = weak_from_this();
  back_->onRelease([weak] {
    if (auto* self = live(weak)) self->goBackButton();
  });
}

// Also the answer to the back key and to a resume. Unlike goBackButton it does not ask whether an
// interstitial is due, so ignoreNextResume_ stays as it is.
void JigsawScene::back_to_menu() {
  if (auto& director = G().Director) director->animateBottomTo(kMenu, {{"selected_object_index", index_}});
}

void JigsawScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  manager().removeHidden();
  entered_ = true;
  rt_ = engine::Runtime::current();
  Weak weak = weak_from_this();
  systemListener_ = rt_->service<engine::Input>().addSystemListener([weak](const engine::SystemEvent& e) {
    if (auto* self = live(weak)) self->onSystemEvent(e.type);
  });
  if (auto& bb = G().backbutton)
    bb->push([weak] {
      if (auto* self = live(weak)) self->back_to_menu();
    });
  if (auto& ads = G().ads) ads->loadInterstitial();
}

void JigsawScene::onSystemEvent(const std::string& type) {
  if (!entered_ || type != "applicationResume") return;
  if (ignoreNextResume_) {
    // The return from the interstitial this scene opened: the advertising transition moves on.
    ignoreNextResume_ = false;
    return;
  }
  back_to_menu();
}

void JigsawScene::hide(engine::ScenePhase phase) {
  if (phase != engine::ScenePhase::Will) return;
  entered_ = false;
  // A placed piece has lost its listener already and has touch 0, so it is passed over.
  for (const auto& piece : pieces_) {
    if (piece->touch) piece->removeTouchListener(piece->touch);
    piece->touch = 0;
  }
  // The id belongs to the runtime it was got from, so it is given back only while that runtime is
  // still the current one.
  if (systemListener_ && rt_ && engine::Runtime::current() == rt_)
    rt_->service<engine::Input>().removeSystemListener(systemListener_);
  systemListener_ = 0;
}

// The celebration's objects are null until they come, hence the tests. Objects leave the display
// before their references are dropped, as nothing would be left to remove them by.
void JigsawScene::destroy() {
  if (final_) {
    final_->clean();
    final_->removeSelf();
  }
  if (title_) title_->removeSelf();
  if (next_) next_->removeSelf();
  if (fx_) clear_board();
  if (tray_) {
    tray_->clean();
    tray_->removeSelf();
  }
  if (piecesLayer_) piecesLayer_->removeSelf();
  if (backdrop_) backdrop_->removeSelf();
  auto& timers = engine::timer();
  for (const auto& t : timers_) timers.cancel(t);
  timers.cancel(hintTimer_);
  timers_.clear();
  pieces_.clear();
  final_.reset();
  title_.reset();
  next_.reset();
  hand_.reset();
  tray_.reset();
  engine::transition().cancelAll();
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<JigsawScene>(kName);
}

}  // namespace Scenes::Jigsaw::jigsaw
