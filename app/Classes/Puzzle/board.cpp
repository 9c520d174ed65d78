/*
 * Runs a picture puzzle from its layout to the last placed piece. build makes a PuzzleEntry for
 * each layout entry inside one design group, shows the opening look and starts a wait that ends in
 * breakApart, which sends the pieces to their start points and makes them draggable. pieceTouch
 * then leads a drag either to place, which fixes the piece at its home and counts remaining_ down,
 * or to lift, which returns it to its start. When the count reaches zero, the completion event
 * goes out once. Delayed callbacks hold weak references, so a late one finds its target gone and
 * does nothing.
 */
#include "Classes/Puzzle/board.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "Classes/Util/Overlay.h"
#include "common/comp_lib_emitter.h"
#include "common/comp_localization.h"
#include "common/comp_sound-control.h"
#include "engine/core/runtime.h"
#include "engine/display/shapes.h"
#include "engine/files/file_areas.h"
#include "engine/files/picture_file.h"
#include "engine/input/input.h"
#include "globals.h"

namespace Classes::Puzzle {
namespace {

// The top-left anchor lets a layout's x and y be used as they stand. The result may be null, so
// callers test it.
engine::ImagePtr topLeftPicture(const std::string& path, float w, float h) {
  auto img = engine::Image::create(path, w, h);
  if (img) img->setAnchor(0, 0);
  return img;
}

engine::Input* input() {
  auto* rt = engine::Runtime::current();
  return rt ? &rt->service<engine::Input>() : nullptr;
}

}  // namespace

std::string entryPicture(const std::string& id, const std::string& name) {
  return puzzleFolder(id) + name + ".png";
}

std::string baseId(const std::string& id) {
  constexpr std::string_view kSpin = "_v2";
  // The strict comparison leaves an id that is nothing but the suffix unchanged, so the result is
  // empty only for an empty id. "rocket_v2" gives "rocket".
  if (id.size() > kSpin.size() && id.ends_with(kSpin)) return id.substr(0, id.size() - kSpin.size());
  return id;
}

std::string nameRecording(const std::string& base) {
  const auto& g = G();
  if (g.lang_dir == engine::Area::Temporary) return g.lang_path + "/" + base + ".mp3";
  return "Assets/" + g.current_teheme + "/sounds/Speech/" + g.language + "/" + base + ".mp3";
}

// --- building ---

bool Board::build(const std::string& id) {
  const PuzzleLayout* layout = loadLayout(id);
  // Later code counts on at least one piece: say_my_name takes pieces_.front() unchecked, and the
  // completion event is sent only from place. The test comes before any member is set, so a
  // refused id leaves the board as it was.
  if (!layout || std::none_of(layout->begin(), layout->end(), [](const LayoutEntry& e) { return e.isPiece(); }))
    return false;
  id_ = id;
  beforeBuild();

  design_ = insert(engine::Group::create());
  // Gives the design group the full extent of the design space.
  auto extent = design_->insert(engine::Rect::create(kDesignWidth, kDesignHeight));
  extent->setAnchor(0, 0);
  extent->setPosition(0, 0);
  extent->setVisible(false);

  for (const auto& e : *layout) {
    auto entry = std::make_shared<PuzzleEntry>();
    entry->setName(e.name);
    entry->end_x = e.x;
    entry->end_y = e.y;
    // sx and sy fall back separately; a piece with neither starts at its home and its flight goes
    // nowhere.
    entry->start_x = e.sx.value_or(e.x);
    entry->start_y = e.sy.value_or(e.y);
    entry->w = e.w;
    entry->h = e.h;
    entry->setPosition(e.x, e.y);
    const std::string path = entryPicture(id, e.name);
    if (e.name == "Shadow") {
      makeSilhouette(*entry, path);
      // The first entry of a name is the one kept, should a layout repeat it.
      if (!silhouette_) silhouette_ = entry;
    } else if (e.name == "Solution") {
      // Centred on its group, so that it scales about its own centre when it shakes.
      entry->image = engine::Image::create(path, e.w, e.h);
      if (entry->image) {
        entry->image->setAnchor(0.5f, 0.5f);
        entry->image->setPosition(0, 0);
        entry->insert(entry->image);
      }
      // The image is centred on the group, so the group stands at the middle of the entry's box: x
      // 100 and w 600 put it at 400, and the image spans 100 to 700 as the layout asks.
      entry->setPosition(e.x + e.w / 2, e.y + e.h / 2);
      entry->setVisible(false);
      if (!picture_) picture_ = entry;
    } else {
      dressPiece(*entry, path);
      // Made after dressPiece but inserted at index 0, so the shadow lies behind whatever an
      // override of dressPiece has added. It is a child of the piece and travels with it.
      entry->shadow = topLeftPicture(path, e.w, e.h);
      if (entry->shadow) {
        entry->shadow->setPosition(5, 6);
        entry->shadow->setFillColor(0, 0, 0);
        entry->shadow->setBlendMode(engine::BlendMode::Multiply);
        entry->shadow->setAlpha(0.2f);
        entry->insert(0, entry->shadow);
      }
      pieces_.push_back(entry);
    }
    design_->insert(entry);
  }

  remaining_ = static_cast<int>(pieces_.size());
  // Needs id_ and the complete pieces_ list, so it cannot run inside the loop above.
  findLooks();
  openingLook();
  std::weak_ptr<Board> weak = self();
  // A wait that animates nothing: cancelling every tween on leaving the scene stops it too.
  engine::transition().to(self(), {}, {.time = kOpeningMs, .onComplete = [weak] {
                                         if (auto b = weak.lock()) b->breakApart();
                                       }});
  fit();
  afterBuild();
  return true;
}

// Gives identical pieces a common look number, which twinNear compares. Each piece starts with its
// own index and takes over the look of the first earlier piece with the same size and the same
// pixels: if the first and third of three pieces match, the looks are 0, 1, 0.
void Board::findLooks() {
  auto* rt = engine::Runtime::current();
  if (!rt) return;
  auto& files = rt->service<engine::FileAreas>();
  // The base pictures, decoded once per board; a piece whose picture cannot be read looks like
  // no other.
  std::vector<std::optional<engine::PicturePixels>> pixels;
  for (const auto& p : pieces_) {
    const auto file = files.locate(engine::Area::Resources, entryPicture(id_, p->name()));
    pixels.push_back(file ? engine::decodePictureFile(*file) : std::nullopt);
  }
  for (size_t i = 0; i < pieces_.size(); ++i) {
    PuzzleEntry& piece = *pieces_[i];
    piece.look = static_cast<int>(i);
    if (!pixels[i]) continue;
    for (size_t j = 0; j < i; ++j)
      if (pieces_[j]->w == piece.w && pieces_[j]->h == piece.h && pixels[j] == pixels[i]) {
        // The first match is enough, because it already carries the number its whole group shares.
        piece.look = pieces_[j]->look;
        break;
      }
  }
}

void Board::dressPiece(PuzzleEntry& piece, const std::string& path) {
  piece.image = topLeftPicture(path, piece.w, piece.h);
  if (piece.image) {
    piece.image->setPosition(0, 0);
    piece.insert(piece.image);
  }
}

// Stacks three copies of one picture, back to front: a brown multiplied one, a blurred lighter one
// shifted by 2 units, and the front copy, which the dressSilhouetteFront hook may change. The
// entry's alpha of 0.6 applies on top of the copies' own.
void Board::makeSilhouette(PuzzleEntry& entry, const std::string& path) {
  entry.setAlpha(0.6f);
  entry.shd2 = topLeftPicture(path, entry.w, entry.h);
  if (entry.shd2) {
    entry.shd2->setBlendMode(engine::BlendMode::Multiply);
    entry.shd2->setFillColor(60 / 255.f, 40 / 255.f, 20 / 255.f);
    entry.shd2->setAlpha(0.9f);
    entry.insert(entry.shd2);
  }
  entry.shd3 = topLeftPicture(path, entry.w, entry.h);
  if (entry.shd3) {
    entry.shd3->setPosition(2, 2);
    entry.shd3->setBlendMode(engine::BlendMode::Add);
    entry.shd3->setFillColor(140 / 255.f, 123 / 255.f, 99 / 255.f);
    entry.shd3->setFillEffect(engine::FillEffect::gaussianBlur(10, 140, 10, 140));
    entry.insert(entry.shd3);
  }
  entry.image = topLeftPicture(path, entry.w, entry.h);
  if (entry.image) {
    entry.image->setBlendMode(engine::BlendMode::Multiply);
    dressSilhouetteFront(*entry.image);
    entry.insert(entry.image);
  }
}

// Scales the design space to the visible height and centres it sideways. With 768 visible units
// the scale is 0.5, or 0.55 on "wi", where the group becomes 1126.4 wide and on a width of 1366
// starts at x 119.8. The x must be worked out after the widening, or the board would sit off
// centre.
void Board::fit() {
  auto* rt = engine::Runtime::current();
  if (!rt) return;
  const float visibleW = rt->content().visibleWidth(), visibleH = rt->content().visibleHeight();
  float scale = visibleH / kDesignHeight;
  design_->setY(-raise());
  // Enlarged about its top-left corner, so its top edge stays where it is.
  if (G().aspect == "wi") scale *= kWideScale;
  design_->setScale(scale, scale);
  design_->setX((visibleW - kDesignWidth * scale) / 2);
}

// --- the opening ---

void Board::openingLook() {
  // No null check is needed: loadLayout refuses a layout that lacks its picture.
  picture_->toFront();
  picture_->setVisible(true);
  for (const auto& p : pieces_) p->setVisible(false);
}

// The pieces have stood hidden at their homes since build, so swapping the picture for them shows
// the same vehicle, which then flies apart.
void Board::breakApart() {
  common::playSoundKey("break");
  picture_->setVisible(false);
  for (const auto& p : pieces_) {
    p->setVisible(true);
    // The handle is kept so that pieceTouch can cancel the flight; a tween left running would go
    // on writing x and y against the finger.
    p->motion = engine::transition().to(p, {{"x", p->start_x}, {"y", p->start_y}},
                                        {.time = kFlightMs, .easing = "outQuart"});
    // Draggable at once: a piece can be caught in flight.
    makeDraggable(p);
  }
}

// --- dragging ---

void Board::makeDraggable(const PuzzleEntryPtr& piece) {
  // Keeps a piece from getting a second listener and a placed piece from becoming movable again.
  if (piece->draggable || piece->placed) return;
  piece->draggable = true;
  std::weak_ptr<Board> weakBoard = self();
  std::weak_ptr<PuzzleEntry> weakPiece = piece;
  // place needs this listener's handle to remove it. The weak references matter because the piece
  // holds the listener, and a strong one to the piece would keep it alive for good.
  piece->touchListener = piece->addTouchListener([weakBoard, weakPiece](const engine::TouchEvent& e) {
    auto b = weakBoard.lock();
    auto p = weakPiece.lock();
    if (!b || !p || b->isRemoved()) return true;
    return b->pieceTouch(p, e);
  });
}

// Design units a piece moves for each content unit of finger travel. At scale 0.5 the factor is 3:
// a finger moving 10 units shifts the piece 30 design units, which is 15 on the screen. pieceTouch
// and dropPoint use the same formula and have to change together.
float Board::dragFactor() const { return kDragBase - design_->xScale(); }

bool Board::pieceTouch(const PuzzleEntryPtr& piece, const engine::TouchEvent& e) {
  engine::Input* in = input();
  if (!in || !piece->draggable) return true;
  if (e.phase == "began") {
    // Cancelled before the marks are read, so a piece caught in flight is dragged from where it
    // was caught.
    engine::transition().cancel(piece->motion);
    piece->toFront();
    piece->markX = piece->x();
    piece->markY = piece->y();
    piece->hasBegan = 1;
    in->setFocus(piece, e.id);
    return true;
  }
  // Only the finger that went down on this piece moves it (it holds the focus).
  if (piece->hasBegan != 1 || in->focus(e.id) != piece) return true;
  if (e.phase == "moved") {
    // Measured from the marks and the touch's start, not from the previous event, so rounding does
    // not add up over a long drag.
    const float x = piece->markX + (e.x - e.xStart) * (kDragBase - design_->xScale());
    const float y = piece->markY + (e.y - e.yStart) * (kDragBase - design_->yScale());
    piece->setPosition(x, y);
    if (freeDrag()) return true;
    // Tested while the finger moves, so a piece snaps home without waiting for release. place
    // clears draggable, so the rest of that touch stops at the check at the top and never reaches
    // lift.
    if (nearHome(*piece, x, y)) {
      place(*piece, e);
    } else if (const auto twin = twinNear(*piece, x, y)) {
      // The two look the same: this one takes the other's home, the other this one's.
      std::swap(piece->end_x, twin->end_x);
      std::swap(piece->end_y, twin->end_y);
      place(*piece, e);
    }
  } else if (e.phase == "ended") {
    if (!freeDrag()) lift(*piece);
    in->setFocus(nullptr, e.id);
    piece->hasBegan = 0;
  }
  // A cancelled touch leaves the piece where it is; a new finger on it starts a new drag.
  return true;
}

// The snap zone is a square, not a circle, and its edge is outside: 39 units off on both axes
// snaps, 40 on either does not.
bool Board::nearHome(const PuzzleEntry& piece, float x, float y) const {
  return std::fabs(x - piece.end_x) < kSnap && std::fabs(y - piece.end_y) < kSnap;
}

// Placed pieces are passed over because their homes are filled. After a hit, pieceTouch swaps the
// two homes, so each home still belongs to exactly one piece: if a piece with home x 100 reaches
// its twin's home at 700, it takes 700 and the twin must now go to 100. Start points are not
// swapped.
PuzzleEntryPtr Board::twinNear(const PuzzleEntry& piece, float x, float y) const {
  for (const auto& other : pieces_)
    if (other.get() != &piece && !other->placed && other->look == piece.look && nearHome(*other, x, y)) return other;
  return nullptr;
}

// Decides what a release away from home does. A piece exactly at its start stays silent, so a mere
// tap makes no sound. A small slip is put back without a sound or a flight: 10 units off settles
// on the easy setting, where the limit is 15, but on "hard", with 5, it plays "wrong" and flies
// back.
void Board::lift(PuzzleEntry& piece) {
  const float x = piece.x(), y = piece.y();
  if (x == piece.start_x && y == piece.start_y) return;
  const float settle = G().dificulty == "hard" ? kSettleHard : kSettleEasy;
  if (std::fabs(x - piece.start_x) < settle && std::fabs(y - piece.start_y) < settle) {
    piece.setPosition(piece.start_x, piece.start_y);
    return;
  }
  common::playSoundKey("wrong");
  // Kept in motion, so the piece can be caught again on its way back.
  piece.motion = engine::transition().to(piece.shared_from_this(), {{"x", piece.start_x}, {"y", piece.start_y}},
                                         {.time = kReturnMs, .easing = "outElastic"});
}

void Board::place(PuzzleEntry& piece, const engine::TouchEvent& e) {
  common::playSoundKey("click");
  piece.setPosition(piece.end_x, piece.end_y);
  piece.draggable = false;
  // Also keeps twinNear from offering this piece's home to another one.
  piece.placed = true;
  piece.removeTouchListener(piece.touchListener);
  piece.touchListener = 0;
  common::comp_lib_emitter::starBurst(self(), e.x, e.y);
  if (piece.shadow) piece.shadow->setVisible(false);
  --remaining_;
  if (engine::Input* in = input()) in->setFocus(nullptr, e.id);
  piece.hasBegan = 0;
  if (remaining_ == 0 && !finished_) {
    finished_ = true;
    // Sent last, so a handler that asks for remaining() or finished() sees the final state.
    // finished_ keeps the event from going out twice.
    dispatchEvent(engine::Record{{"name", kPuzzleComplete}});
  }
}

// --- the end ---

void Board::showSolution() {
  picture_->toFront();
  picture_->setVisible(true);
  // Set to transparent before the fade starts, as the picture was last shown fully opaque.
  picture_->setAlpha(0);
  engine::transition().to(picture_, {{"alpha", 1}}, {.time = 250, .easing = "outQuart"});
  auto fadeOut = [](const engine::DisplayObjectPtr& o) {
    // The delay equals the picture's own fade, so the pieces start to vanish only once the picture
    // covers them and no gap shows between the two.
    engine::transition().to(o, {{"alpha", 0}}, {.time = 250, .delay = 250, .easing = "outQuart"});
  };
  for (const auto& p : pieces_) fadeOut(p);
  if (silhouette_) fadeOut(silhouette_);
}

std::string Board::spokenId() const { return baseId(id_); }

std::string Board::spokenRecording(const std::string& spoken) const { return nameRecording(spoken); }

void Board::say_my_name() {
  // The 1500 ms cover the 500 ms wait before the name and the 400 ms the shake takes, but not
  // necessarily the whole recording.
  Util::Overlay::overlayAndWait(kNameBlockMs);
  // The board never raises the music again.
  if (auto& sc = G().sound_controls) sc->decrease_music();
  const std::string base = spokenId();
  const std::string recording = spokenRecording(base);
  const std::string ownSound = "Assets/" + G().current_teheme + "/sounds/Sounds/" + base + ".mp3";
  std::weak_ptr<Board> weak = self();
  // The wait is a tween on the first piece, so leaving the scene (every tween cancelled) ends it.
  engine::transition().to(pieces_.front(), {}, {.time = kNameDelayMs, .onComplete = [weak, recording, ownSound] {
                                                  if (auto b = weak.lock()) b->nameAloud(recording, ownSound);
                                                }});
  // Made on the first call only; later calls repeat the sound and the shake and leave the caption
  // alone.
  if (!caption_) makeCaption(base);
}

// Plays the spoken name, followed by the vehicle's own sound where the app ships one. Without a
// runtime or sound controls it plays nothing, but the picture still shakes.
void Board::nameAloud(const std::string& recording, const std::string& ownSound) {
  auto* rt = engine::Runtime::current();
  auto& sc = G().sound_controls;
  if (rt && sc) {
    if (rt->service<engine::FileAreas>().exists(engine::Area::Resources, ownSound)) {
      sc->prepare_effect({{"object_name", recording}});
      sc->prepare_effect_local({{"object_sound", ownSound}});
      sc->play_effectseq({"object_name", "object_sound"});
    } else {
      sc->prepare_effect({{"object_name", recording}});
      sc->play_effect("object_name");
    }
  }
  shake();
}

void Board::shake() {
  const auto img = picture_->image;
  // A second shake begun midway would take the enlarged scale for the resting one and leave the
  // picture too big. The flag is cleared only when the shrinking tween ends.
  if (!img || picture_->isShaking) return;
  picture_->isShaking = true;
  const float sx = img->xScale(), sy = img->yScale();
  std::weak_ptr<engine::Image> weakImg = img;
  std::weak_ptr<PuzzleEntry> weakPic = picture_;
  engine::transition().to(img, {{"xScale", sx * 1.1f}, {"yScale", sy * 1.1f}},
                          {.time = kShakeMs, .onComplete = [weakImg, weakPic, sx, sy] {
                             auto i = weakImg.lock();
                             if (!i) return;
                             engine::transition().to(i, {{"xScale", sx}, {"yScale", sy}},
                                                     {.time = kShakeMs, .onComplete = [weakPic] {
                                                        if (auto p = weakPic.lock()) p->isShaking = false;
                                                      }});
                           }});
}

// Draws the word twice: a black copy in front and a white one shifted by one unit up and left
// behind it, which gives the letters a light edge.
void Board::makeCaption(const std::string& base) {
  auto* rt = engine::Runtime::current();
  if (!rt) return;
  const std::string word =
      G().localization ? G().localization->get(base) : std::string(common::comp_localization::kNotFound);
  caption_ = std::make_shared<PuzzleCaption>();
  caption_->s = engine::Text::create(word, "Roboto-Bold", kCaptionSize);
  caption_->s->setAnchor(0.5f, 0.5f);
  caption_->s->setPosition(-1, -1);
  caption_->s->setFillColor(1, 1, 1);
  caption_->s->setAlpha(0.7f);
  caption_->a = engine::Text::create(word, "Roboto-Bold", kCaptionSize);
  caption_->a->setAnchor(0.5f, 0.5f);
  caption_->a->setPosition(0, 0);
  caption_->a->setFillColor(0, 0, 0);
  caption_->insert(caption_->s);
  caption_->insert(caption_->a);
  // Goes into the board, not the design group, so the scale and offset set by fit do not apply to
  // it.
  insert(caption_);
  // The silhouette's bottom edge is a design-space value, compared as it stands with the
  // screen's height: on every shipped layout the caption ends up 30 units above the bottom.
  const float bottom = silhouette_ ? silhouette_->end_y + silhouette_->h + 2 : 0;
  caption_->setPosition(rt->content().width() / 2, std::min(bottom, rt->content().visibleHeight() - kCaptionBottom));
  caption_->setScale(0.5f, 0.5f);
  caption_->setAlpha(0);
  engine::transition().to(caption_, {{"alpha", 1}}, {.time = 500});
  engine::transition().to(caption_, {{"xScale", 1}, {"yScale", 1}}, {.time = 1500, .easing = "outElastic"});
}

// --- finding pieces on the screen ---

PuzzleEntryPtr Board::piece(const std::string& name) const {
  for (const auto& p : pieces_)
    if (p->name() == name) return p;
  return nullptr;
}

engine::Point Board::designToContent(float x, float y) const { return design_->localToContent({x, y}); }

// Finds a point where a touch would really land on the piece, allowing for other pieces lying over
// it. The result is empty while the piece has no listener, that is, before breakApart and after
// place, and also when it is off the screen or wholly covered.
std::optional<engine::Point> Board::grabPoint(const std::string& name) const {
  auto* rt = engine::Runtime::current();
  const auto p = piece(name);
  if (!rt || !p) return std::nullopt;
  engine::Bounds b = p->contentBounds();
  b.xMin = std::max(b.xMin, 0.f);
  b.yMin = std::max(b.yMin, 0.f);
  b.xMax = std::min(b.xMax, rt->content().visibleWidth());
  b.yMax = std::min(b.yMax, rt->content().visibleHeight());
  if (b.empty()) return std::nullopt;
  // A grid over the visible part of the piece, nearest to its centre first.
  constexpr int kSteps = 16;
  // The grid has 15 × 15 inner points and leaves out the edges. As kSteps is even, the middle one
  // (8 of 16) is the centre itself and is tried first; the stable sort keeps equally distant
  // points in grid order, so the answer is repeatable.
  const engine::Point centre{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
  std::vector<engine::Point> points;
  for (int i = 1; i < kSteps; ++i)
    for (int j = 1; j < kSteps; ++j)
      points.push_back({b.xMin + b.width() * i / kSteps, b.yMin + b.height() * j / kSteps});
  std::stable_sort(points.begin(), points.end(), [&](const engine::Point& l, const engine::Point& r) {
    return std::hypot(l.x - centre.x, l.y - centre.y) < std::hypot(r.x - centre.x, r.y - centre.y);
  });
  for (const auto& pt : points) {
    // The first object under the finger that listens is the one that takes the touch.
    for (const auto& hit : rt->stage().hitTest(pt)) {
      if (!hit->hasTouchListeners()) continue;
      if (hit == p) return pt;
      break;
    }
  }
  return std::nullopt;
}

// Inverts the drag formula of pieceTouch: where the finger must go, starting from grabPoint, to
// bring the piece home. With a factor of 3, a piece at x 100 whose home is 700 needs 600 / 3 = 200
// units of travel. The result is not clipped to the screen.
std::optional<engine::Point> Board::dropPoint(const std::string& name) const {
  const auto grab = grabPoint(name);
  const auto p = piece(name);
  if (!grab || !p) return std::nullopt;
  const float fx = kDragBase - design_->xScale(), fy = kDragBase - design_->yScale();
  return engine::Point{grab->x + (p->end_x - p->x()) / fx, grab->y + (p->end_y - p->y()) / fy};
}

}  // namespace Classes::Puzzle
