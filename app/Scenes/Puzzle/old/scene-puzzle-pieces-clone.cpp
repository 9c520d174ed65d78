/*
 * Plays one jigsaw puzzle from its stored record: the finished picture shows first, the pieces
 * then fly apart, and the player drags each one home. create() reads the parameters and loads the
 * record, build() lays out the silhouette and pieces, and breakApart() sets the pieces moving,
 * which is what lets them take touches. From there pieceTouch() drives the game, handing over to
 * snap() or release(), and the snap that brings remaining_ to zero starts complete() and its chain
 * of timed steps. Delayed work reaches the scene through live(), which gives nothing once hide()
 * has set left_. Tweens started through move() are collected so that destroy() can cancel them.
 */
#include "Scenes/Puzzle/old/scene-puzzle-pieces-clone.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Classes/Puzzle/board.h"
#include "Classes/Puzzle/puzzle_list.h"
#include "Classes/Text.h"
#include "Classes/Util/Overlay.h"
#include "Scenes/Puzzle/old/earlier.h"
#include "Scenes/Puzzle/play_cheer.h"
#include "Scenes/Puzzle/scene-puzzle-pieces.h"
#include "common/comp_ads.h"
#include "common/comp_baloon_emitter.h"
#include "common/comp_device.h"
#include "common/comp_lib_emitter.h"
#include "common/comp_localization.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/core/whole_number.h"
#include "engine/display/shapes.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace Scenes::Puzzle::old::scene_puzzle_pieces_clone {
namespace {

namespace Overlay = Classes::Util::Overlay;

engine::Runtime& runtime() { return *engine::Runtime::current(); }
engine::Input& input() { return runtime().service<engine::Input>(); }

// A copy of a picture centred on its canvas (whose own origin is its centre).
void insertCentred(const engine::CanvasPtr& canvas, const std::string& source, float w, float h) {
  // A picture that cannot be read adds nothing, so the canvas is simply drawn without that layer.
  if (auto copy = engine::Image::create(source, w, h)) {
    copy->setAnchor(0.5f, 0.5f);
    copy->setPosition(0, 0);
    canvas->insert(copy);
  }
}

}  // namespace

// Turns a weak reference back into the scene, or nullptr when it is gone, is being left, or has
// lost its view. The strong reference taken here ends on return, so use the pointer within the
// same callback and do not keep it. The cast relies on the weak pointers passed in coming from
// this class's own weak_from_this().
EarlierPlayScene* EarlierPlayScene::live(const Weak& weak) {
  auto self = weak.lock();
  auto* scene = static_cast<EarlierPlayScene*>(self.get());
  return scene && !scene->left_ && scene->view() && !scene->view()->isRemoved() ? scene : nullptr;
}

// Starts a tween and remembers its handle for destroy(). A tween started directly on
// engine::transition() would miss that cleanup. Handles of finished tweens stay in the list until
// then.
engine::TweenHandle EarlierPlayScene::move(const engine::DisplayObjectPtr& target, engine::TweenProps props,
                                           engine::TweenParams params) {
  const auto handle = engine::transition().to(target, std::move(props), std::move(params));
  movements_.push_back(handle);
  return handle;
}

// Sets the defaults first, the first listed puzzle at position 1, and replaces them only for a
// listed name. An unlisted name returns early, so an index sent along with it is ignored as well.
void EarlierPlayScene::readParams(const engine::Record& params) {
  const std::vector<std::string> list = Classes::Puzzle::puzzle_list();
  const auto it = params.find("selected_object");
  const std::string asked = it != params.end() && it->is_string() ? it->get<std::string>() : std::string();
  id_ = list.empty() ? std::string() : list.front();
  index_ = 1;
  if (asked.empty() || !Classes::Puzzle::isListedPuzzle(asked)) return;
  id_ = asked;
  const auto at = params.find("selected_object_index");
  // The range ends at the largest int, which keeps the cast below from overflowing. A valid index
  // is taken as given and is not compared with the puzzle's place in the list.
  const auto given = at == params.end() ? std::nullopt : engine::wholeNumber(*at, 1, std::numeric_limits<int>::max());
  if (given) {
    index_ = static_cast<int>(*given);
    return;
  }
  // List positions count from 1: a puzzle found at offset 2 gets index 3. A name that
  // isListedPuzzle() accepts but this list lacks keeps position 1.
  const auto found = std::find(list.begin(), list.end(), asked);
  if (found != list.end()) index_ = static_cast<int>(found - list.begin()) + 1;
}

void EarlierPlayScene::create(const engine::Record& params) {
  auto& rt = runtime();
  const auto& colors = G().colors;
  // The draw runs from 0 to size - 1, so an empty list has to be skipped; color_ then keeps its
  // white default.
  if (!colors.empty())
    Classes::hexColor(colors[static_cast<size_t>(rt.random().range(0, static_cast<int>(colors.size()) - 1))],
                      color_.r, color_.g, color_.b);
  finished_ = false;
  // Read once per scene, so pieces, snap distances and redraws agree on one mode even if the
  // global setting changes during play.
  hard_ = G().dificulty == "hard";
  readParams(params);
  auto& physics = rt.service<engine::PhysicsWorld>();
  // The pieces move by tweens and touches, not by physics; in this scene the world is handed on to
  // the balloon shower at the end.
  physics.setGravity(0, 0);
  physics.start();
  if (auto& analytics = G().analytics) analytics->logEvent("Puzzle Created " + id_, engine::Record::object());

  backdrop_ = view()->insert(old::backdrop());
  if (!id_.empty())
    if (const auto value = common::comp_db::get_value(id_)) record_ = common::readPuzzleRecord(*value);
  // record_ stays empty when there is no id, no stored value or no readable record. The members
  // made by build() are then null or empty, which is why later code tests them.
  if (record_) build();

  // Inserted after build() so that it lies above the pieces. A dragged piece cannot cover it,
  // because toFront() reorders a piece only within its container.
  back_ = view()->insert(old::backButton());
  Weak weak = weak_from_this();
  back_->addTouchListener([weak](const engine::TouchEvent& e) {
    if (e.phase == "ended")
      if (auto* self = live(weak)) self->goBack();
    return true;
  });
  common::applyImmersiveMode();
}

void EarlierPlayScene::build() {
  // Half of the width left over beside the design: a visible width of 568 gives (568 - 480) / 2 =
  // 44, and a narrower screen gives a negative offset.
  ox_ = (runtime().content().visibleWidth() - kDesignWidth) / 2;
  silhouette_ = makeSilhouette();
  if (silhouette_) view()->insert(silhouette_);
  // The pieces share one group so that they can keep the record's coordinates, and so that shake()
  // can scale them together. The silhouette lies outside it and has to add ox_ itself.
  container_ = view()->insert(engine::Group::create());
  container_->setPosition(ox_, 0);
  for (const auto& entry : record_->pieces) makePiece(entry);
  remaining_ = static_cast<int>(pieces_.size());
  Weak weak = weak_from_this();
  // A tween without properties serves as a timer. Being started through move(), it is cancelled by
  // destroy() like the others.
  move(container_, {}, {.time = kOpeningMs, .onComplete = [weak] {
                          if (auto* self = live(weak)) self->breakApart();
                        }});
}

// Builds the silhouette from the record without inserting it, so build() and resumed() can each
// choose its place in the view. Returns nullptr when the picture cannot be read.
engine::DisplayObjectPtr EarlierPlayScene::makeSilhouette() {
  const auto& shadow = record_->shadow;
  auto picture = engine::Image::create(shadow.source);
  if (!picture) return nullptr;
  engine::DisplayObjectPtr shown = picture;
  if (hard_) {
    const float w = picture->width(), h = picture->height();
    auto canvas = engine::Canvas::create(w, h);
    // Two copies on top of each other firm up soft edges: a pixel of alpha 0.5 becomes 1 - 0.5 ×
    // 0.5 = 0.75. The black rectangle is then drawn source-in, which keeps the picture's outline
    // and replaces its colours.
    insertCentred(canvas, shadow.source, w, h);
    insertCentred(canvas, shadow.source, w, h);
    auto black = engine::Rect::create(w, h);
    black->setPosition(0, 0);
    black->setFillColor(0, 0, 0);
    black->setBlendMode(engine::BlendMode::SourceIn);
    canvas->insert(black);
    canvas->draw();
    shown = canvas;
  }
  shown->setPosition(shadow.x + ox_, shadow.y);
  shown->setBlendMode(engine::BlendMode::Multiply);
  shown->setAlpha(hard_ ? 0.5f : 0.9f);
  return shown;
}

// Draws a new wood-covered canvas in the piece's shape and leaves inserting it to the caller.
// makePiece() uses it first, and resumed() uses it again to replace a canvas. Without a picture
// there is no size to work from, so it returns nullptr.
engine::CanvasPtr EarlierPlayScene::woodCanvas(const EarlierPiece& piece) const {
  if (!piece.image) return nullptr;
  const float w = piece.image->width(), h = piece.image->height();
  auto canvas = engine::Canvas::create(w, h);
  canvas->setPosition(0, 0);
  insertCentred(canvas, piece.source, w, h);
  insertCentred(canvas, piece.source, w, h);
  if (auto wood = engine::Image::create(kWood, 256, 256)) {
    wood->setAnchor(0, 0);
    // The canvas has its origin in the centre, so the wood starts at the top-left corner: at (-50,
    // -40) for a picture of 100 × 80. Source-in then limits it to the shape of the copies drawn
    // before it.
    wood->setPosition(-w / 2, -h / 2);
    wood->setFillColor(piece.textureColor.r, piece.textureColor.g, piece.textureColor.b);
    wood->setBlendMode(engine::BlendMode::SourceIn);
    canvas->insert(wood);
  }
  canvas->draw();
  return canvas;
}

// Puts the piece at its home, not its start point, so the puzzle is first seen complete. The order
// of insertion is the order of layers: shadow, picture, wood.
void EarlierPlayScene::makePiece(const common::PuzzleRecord::Piece& entry) {
  auto piece = std::make_shared<EarlierPiece>();
  piece->source = entry.source;
  piece->tx = entry.tx;
  piece->ty = entry.ty;
  piece->start_x = entry.x;
  piece->start_y = entry.y;
  piece->setPosition(entry.tx, entry.ty);
  piece->image = engine::Image::create(entry.source);
  if (!hard_ && piece->image) {
    piece->shadow = old::dropShadow(entry.source);
    if (piece->shadow) {
      // Hidden while the pieces lie together; breakApart() shows it.
      piece->shadow->setVisible(false);
      piece->insert(piece->shadow);
    }
  }
  if (piece->image) piece->insert(piece->image);
  if (hard_) {
    piece->textureColor = color_;
    piece->texture = woodCanvas(*piece);
    if (piece->texture) piece->insert(piece->texture);
  }
  Weak weak = weak_from_this();
  std::weak_ptr<EarlierPiece> weakPiece = piece;
  // The listener holds the piece weakly because the piece itself keeps the listener, and a strong
  // pointer would make a cycle that is never freed. It is added now, but pieceTouch() ignores
  // touches until the piece has a motion.
  piece->touch = piece->addTouchListener([weak, weakPiece](const engine::TouchEvent& e) {
    auto* self = live(weak);
    auto p = weakPiece.lock();
    return self && p ? self->pieceTouch(p, e) : true;
  });
  container_->insert(piece);
  pieces_.push_back(piece);
}

void EarlierPlayScene::breakApart() {
  common::playSoundKey("break");
  for (const auto& p : pieces_) {
    if (p->shadow) p->shadow->setVisible(true);
    // The stored handle does two jobs: it lets a touch stop the flight, and its being set tells
    // pieceTouch() that the piece may be picked up.
    p->motion = move(p, {{"x", p->start_x}, {"y", p->start_y}}, {.time = kFlightMs, .easing = "outQuart"});
  }
}

// Follows one touch from "began" to its end. Focus ties the touch to the piece so that a fast
// finger does not lose it, and every path returns true.
bool EarlierPlayScene::pieceTouch(const EarlierPiecePtr& piece, const engine::TouchEvent& e) {
  // Pieces take touches once they have set off for their start points.
  if (piece->placed || !piece->motion) return true;
  if (e.phase == "began") {
    // A piece may be caught in flight. Without the cancel, the tween would go on setting the
    // position against the finger.
    engine::transition().cancel(piece->motion);
    piece->toFront();
    piece->markX = piece->x();
    piece->markY = piece->y();
    piece->dragging = true;
    input().setFocus(piece, e.id);
    return true;
  }
  // Ignores a second finger as well as what remains of a touch after snap() has cleared dragging.
  // A placed piece therefore never reaches release().
  if (!piece->dragging || input().focus(e.id) != piece) return true;
  if (e.phase == "moved") {
    // Computed from the position at the start of the drag, so small steps do not add up to an
    // error. With the mark at 100 and the finger going from 210 to 225, x becomes 115.
    const float x = piece->markX + (e.x - e.xStart), y = piece->markY + (e.y - e.yStart);
    piece->setPosition(x, y);
    const float d = hard_ ? kSnapHard : kSnapEasy;
    // The limit itself does not count: in easy mode with a home x of 200, 209.5 is near enough and
    // 210 is not. The test runs on each move, so the piece locks in without waiting for the finger
    // to lift.
    if (std::fabs(x - piece->tx) < d && std::fabs(y - piece->ty) < d) snap(*piece, e);
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    piece->dragging = false;
    input().setFocus(nullptr, e.id);
    release(*piece);
  }
  return true;
}

// Fixes the piece at home and ends its part in the game. Dragging, listener and focus are all
// cleared here because the finger is still down and more events of this touch may follow.
void EarlierPlayScene::snap(EarlierPiece& piece, const engine::TouchEvent& e) {
  common::playSoundKey("click");
  piece.setPosition(piece.tx, piece.ty);
  piece.placed = true;
  piece.dragging = false;
  piece.removeTouchListener(piece.touch);
  piece.touch = 0;
  input().setFocus(nullptr, e.id);
  // The burst goes into a group of the view, not the container, because it is placed by the
  // finger's screen position and the container is shifted by ox_.
  common::comp_lib_emitter::burst(
      common::comp_lib_emitter::createEmitter(60, 1, 800, 1, 0.3f, std::string(kStar), 8, 8),
      view()->insert(engine::Group::create()), e.x, e.y);
  if (piece.shadow) piece.shadow->setVisible(false);
  // A piece can be placed only once, so this counts each piece a single time; with three pieces it
  // runs 3, 2, 1, 0.
  if (--remaining_ == 0 && !finished_) {
    finished_ = true;
    complete();
  }
}

// Decides what happens to a piece dropped away from home. An untouched position needs nothing, a
// small slip is corrected silently, and anything further counts as a wrong try. In easy mode with
// a start x of 100, 114 is set back while 115 flies back with the sound.
void EarlierPlayScene::release(EarlierPiece& piece) {
  const float x = piece.x(), y = piece.y();
  if (x == piece.start_x && y == piece.start_y) return;
  const float settle = hard_ ? kSettleHard : kSettleEasy;
  if (std::fabs(x - piece.start_x) < settle && std::fabs(y - piece.start_y) < settle) {
    piece.setPosition(piece.start_x, piece.start_y);
    if (piece.shadow) piece.shadow->setVisible(true);
    return;
  }
  common::playSoundKey("wrong");
  // Replaces the old handle, so picking the piece up again on its way back cancels this return.
  piece.motion = move(piece.shared_from_this(), {{"x", piece.start_x}, {"y", piece.start_y}},
                      {.time = kReturnMs, .easing = "outElastic"});
}

// --- the celebration ---

void EarlierPlayScene::complete() {
  // Starts the steps together, each with its own delay from the last snap, so their order here is
  // not their order in time. The name comes at 1400 + 4500 = 5900 ms, and until that step clears
  // blocked_ the back key does nothing.
  blocked_ = true;
  Weak weak = weak_from_this();
  Overlay::overlayAndWait(kNameMs, [weak] {
    if (auto* self = live(weak)) {
      self->blocked_ = false;
      self->sayName();
    }
  });
  if (silhouette_) move(silhouette_, {{"alpha", 0}}, {.time = 400});
  Overlay::overlayAndWait(
      kCheerMs,
      [weak] {
        auto* self = live(weak);
        if (!self) return;
        // Easy pieces have no wood canvas and are passed over. In hard mode the fade uncovers the
        // real picture lying beneath.
        for (const auto& p : self->pieces_)
          if (p->texture) self->move(p->texture, {{"alpha", 0}}, {.time = 400});
        play_cheer(CheerFile::ByLangDir);
      },
      true);
  Overlay::overlayAndWait(
      kBalloonsMs,
      [weak] {
        if (auto* self = live(weak))
          common::comp_baloon_emitter::shower(self->view()->insert(engine::Group::create()),
                                              runtime().service<engine::PhysicsWorld>());
      },
      true);
  Overlay::overlayAndWait(
      kFinishMs,
      [weak] {
        if (auto* self = live(weak)) self->finale();
      },
      true);
}

// Opens the last stage, in which the whole picture can be tapped. The listener sits on the
// container, as each placed piece has given up its own in snap().
void EarlierPlayScene::finale() {
  Weak weak = weak_from_this();
  repeatTouch_ = container_->addTouchListener([weak](const engine::TouchEvent& e) {
    auto* self = live(weak);
    if (!self || e.phase != "ended" || self->repeating_) return true;
    // Set before speaking and cleared by a wait of its own: after a tap at 0 ms, one at 1000 ms is
    // ignored and one at 1600 ms speaks again.
    self->repeating_ = true;
    self->sayName();
    Overlay::overlayAndWait(
        kRepeatBlockMs,
        [weak] {
          if (auto* s = live(weak)) s->repeating_ = false;
        },
        true);
    return true;
  });
  showNextArrow();
  showPointingTip();
}

void EarlierPlayScene::sayName() {
  if (auto& sounds = G().sound_controls) sounds->decrease_music();
  Weak weak = weak_from_this();
  // Looked up now and copied into the callback, so the delayed step does not need to read it from
  // the scene.
  const std::string recording = Classes::Puzzle::nameRecording(id_);
  Overlay::overlayAndWait(
      kNameDelayMs,
      [weak, recording] {
        auto* self = live(weak);
        if (!self) return;
        if (auto& sounds = G().sound_controls) {
          sounds->prepare_effect({{"object_name", recording}});
          sounds->play_effect("object_name");
        }
        self->shake();
      },
      true);
  // The music comes back even when the scene is gone.
  Overlay::overlayAndWait(
      kNameDelayMs + kMusicBackMs,
      [] {
        if (auto& sounds = G().sound_controls) sounds->increase_music();
      },
      true);
  // Repeated taps come through here too, and the caption already showing is kept.
  if (!caption_) showCaption();
}

// Grows the container by a tenth and brings it back, 200 ms each way. A second call during that
// time is dropped, and the way back aims at fixed values, so repeated shakes cannot shift the
// picture. With ox_ 44 and a width of 400, x goes to 44 - 40 = 4 and returns to 44.
void EarlierPlayScene::shake() {
  if (shaking_) return;
  shaking_ = true;
  const engine::Bounds b = container_->boundsIn(engine::Affine{});
  const float w = b.width(), h = b.height();
  Weak weak = weak_from_this();
  move(container_, {{"xScale", 1.1f}, {"yScale", 1.1f}, {"x", ox_ - w / 10}, {"y", -h / 10}},
       {.time = 200, .onComplete = [weak] {
          auto* self = live(weak);
          if (!self) return;
          self->move(self->container_, {{"xScale", 1}, {"yScale", 1}, {"x", self->ox_}, {"y", 0}},
                     {.time = 200, .onComplete = [weak] {
                        if (auto* s = live(weak)) s->shaking_ = false;
                      }});
        }});
}

void EarlierPlayScene::showCaption() {
  auto& content = runtime().content();
  const std::string word =
      G().localization ? G().localization->get(id_) : std::string(common::comp_localization::kNotFound);
  caption_ = view()->insert(engine::Group::create());
  auto white = caption_->insert(engine::Text::create(word, "Roboto-Bold", 27));
  // The white copy lies one unit up and left beneath the black one and gives the word a light
  // edge.
  white->setFillColor(1, 1, 1);
  white->setAlpha(0.7f);
  white->setPosition(-1, -1);
  auto black = caption_->insert(engine::Text::create(word, "Roboto-Bold", 27));
  black->setFillColor(0, 0, 0);
  black->setPosition(0, 0);
  const float silhouetteBottom = silhouette_ ? silhouette_->y() + silhouette_->height() : 0;
  // The silhouette has faded but keeps its place, so it can still be measured. The limit keeps the
  // caption on screen: a silhouette y plus height of 460 with a visible height of 320 puts it at
  // 300.
  caption_->setPosition(content.width() / 2, std::min(silhouetteBottom, content.visibleHeight() - 20));
  caption_->setScale(0.5f, 0.5f);
  caption_->setAlpha(0);
  move(caption_, {{"alpha", 1}}, {.time = 500});
  move(caption_, {{"xScale", 1}, {"yScale", 1}}, {.time = 1500, .easing = "outElastic"});
}

// Fades the arrow in at the right edge, halfway down. Without its picture there is no arrow and no
// listener.
void EarlierPlayScene::showNextArrow() {
  auto& content = runtime().content();
  next_ = engine::Image::create(kNextArrow, 66, 30);
  if (!next_) return;
  view()->insert(next_);
  next_->setPosition(content.visibleWidth() - 46, (content.visibleHeight() - 30) / 2);
  next_->setAlpha(0);
  move(next_, {{"alpha", 1}}, {.time = 500});
  Weak weak = weak_from_this();
  next_->addTouchListener([weak](const engine::TouchEvent& e) {
    if (e.phase == "ended")
      if (auto* self = live(weak)) self->goNext();
    return true;
  });
}

void EarlierPlayScene::showPointingTip() {
  tip_ = engine::Image::create(kTip, 95, 46);
  if (!tip_) return;
  view()->insert(tip_);
  const float x = 87.5f, y = runtime().content().height() / 2 - 33;
  tip_->setPosition(x, y);
  tip_->setAlpha(0);
  move(tip_, {{"alpha", 1}}, {.time = 500});
  for (int i = 0; i < 6; ++i) {
    // Even steps go 10 units right and down, odd ones return, so the six moves end where they
    // began. They start at 500, 1000 and so on up to 3000 ms; the fade-out follows at 500 + 3000 +
    // 1000 = 4500 ms.
    const float shift = i % 2 == 0 ? 10.f : 0.f;
    move(tip_, {{"x", x + shift}, {"y", y + shift}}, {.time = 500, .delay = 500 + i * 500.0});
  }
  move(tip_, {{"alpha", 0}}, {.time = 500, .delay = 500 + 6 * 500.0 + 1000});
}

// Redraws the canvases after the app returns, since drawn textures can be lost in the background
// outside Apple systems. A finished puzzle is left alone: makeSilhouette() sets the full alpha
// again and would bring back a silhouette that is fading out.
void EarlierPlayScene::resumed() {
  const bool apple = G().device && G().device->isApple;
  if (apple || !hard_ || finished_ || !record_) return;
  if (silhouette_) {
    // The index is taken before removal so that the new silhouette goes back to the same layer,
    // beneath the pieces.
    const size_t at = static_cast<size_t>(std::max(0, view()->indexOf(silhouette_.get())));
    silhouette_->removeSelf();
    silhouette_ = makeSilhouette();
    if (silhouette_) view()->insert(at, silhouette_);
  }
  for (const auto& p : pieces_) {
    if (!p->texture) continue;
    // The new canvas starts with default alpha, so the old value is carried over. Inserting it
    // last puts it above the picture again.
    const float alpha = p->texture->alpha();
    p->texture->removeSelf();
    p->texture = woodCanvas(*p);
    if (!p->texture) continue;
    p->texture->setAlpha(alpha);
    p->insert(p->texture);
  }
}

// --- leaving ---

void EarlierPlayScene::goBack() { leave("scene-main-menu", {{"bobject_index", index_}}, "slideUp"); }

void EarlierPlayScene::goNext() {
  // Uses the live play scene's own step function, so both scenes follow the same order. The
  // finished puzzle is passed on as object_name, the coming one as selected_object.
  const auto [index, id] = Scenes::Puzzle::scene_puzzle_pieces::PuzzlePiecesScene::nextOf(index_);
  leave("scene-puzzle-pieces",
        {{"action", "next_scene"},
         {"object_name", id_},
         {"object_index", index_},
         {"selected_object", id},
         {"selected_object_index", index}},
        "slideLeft");
}

void EarlierPlayScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  left_ = false;
  // Runs once this scene is fully on screen, when the hidden ones are no longer needed.
  manager().removeHidden();
  Weak weak = weak_from_this();
  keys_ = listenToBackKey(
      [weak] {
        if (auto* self = live(weak); self && !self->blocked_) self->goBack();
      },
      true);
  resume_ = input().addSystemListener([weak](const engine::SystemEvent& e) {
    if (e.type != "applicationResume") return;
    if (auto* self = live(weak)) self->resumed();
  });
}

// Undoes the listeners of makePiece(), finale() and show(). Each id is cleared after use, so a
// second call does nothing.
void EarlierPlayScene::stopListening() {
  for (const auto& p : pieces_)
    if (p->touch) {
      p->removeTouchListener(p->touch);
      p->touch = 0;
    }
  if (repeatTouch_) container_->removeTouchListener(repeatTouch_);
  repeatTouch_ = 0;
  // The qualifier is needed: inside the class the plain name would find this method and not the
  // shared function.
  old::stopListening(keys_);
  if (resume_) input().removeSystemListener(resume_);
  resume_ = 0;
}

void EarlierPlayScene::hide(engine::ScenePhase phase) {
  if (phase != engine::ScenePhase::Will) return;
  // Set at the start of the transition, so waits that run out while the scene slides away already
  // find live() empty.
  left_ = true;
  stopListening();
}

void EarlierPlayScene::destroy() {
  // Tweens are cancelled before their objects are removed, so none goes on moving a removed object
  // or runs its completion step.
  for (const auto& h : movements_) engine::transition().cancel(h);
  movements_.clear();
  for (const auto& p : pieces_) p->removeSelf();
  if (container_) container_->removeSelf();
  if (backdrop_) backdrop_->removeSelf();
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<EarlierPlayScene>(kName);
}

}  // namespace Scenes::Puzzle::old::scene_puzzle_pieces_clone
