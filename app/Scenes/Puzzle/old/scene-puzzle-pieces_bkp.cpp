/*
 * Lets an author arrange a puzzle's pieces by hand and store the result. create() takes the first
 * listed puzzle and the XML document in G().xml, readSceneDocument() turns that into items with
 * screen coordinates, and makeItem() gives each one its picture. After a pause the pieces fly to
 * their start points and can be dragged anywhere. Tapping the square in the corner runs save(),
 * which writes homes and current positions as JSON to the puzzle database. kind_, the document's
 * format, decides how coordinates are read, how pictures are anchored and how positions are turned
 * back into centres, so these three have to agree.
 */
#include "Scenes/Puzzle/old/scene-puzzle-pieces_bkp.h"

#include "Classes/Puzzle/puzzle_list.h"
#include "Scenes/Puzzle/old/earlier.h"
#include "common/comp_ads.h"
#include "common/comp_db.h"
#include "common/comp_device.h"
#include "common/comp_sound-control.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/files/json_text.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "globals.h"

namespace Scenes::Puzzle::old::scene_puzzle_pieces_bkp {
namespace {

engine::Runtime& runtime() { return *engine::Runtime::current(); }
engine::Input& input() { return runtime().service<engine::Input>(); }

// A missing attribute reads as an empty string, so callers cannot tell it from one that is present
// but empty.
std::string attribute(const engine::XmlElement& e, const char* name) {
  const auto it = e.attributes.find(name);
  return it == e.attributes.end() ? std::string() : it->second;
}

// A decimal number within any screen's reach, or nothing.
std::optional<float> number(std::string_view text) { return common::decimalCoordinate(text); }

// "X, Y": exactly two numbers split at commas and blanks.
std::optional<engine::Point> pair(const std::string& text) {
  // Commas and blanks may be mixed and repeated. "120, 45.5" yields 120, skips the separators,
  // then yields 45.5; "120" alone or a third number gives nothing.
  std::vector<float> values;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ',' || text[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = text.find_first_of(", ", i);
    const auto v = number(std::string_view(text).substr(i, end == std::string::npos ? std::string::npos : end - i));
    if (!v) return std::nullopt;
    values.push_back(*v);
    i = end == std::string::npos ? text.size() : end;
  }
  if (values.size() != 2) return std::nullopt;
  return engine::Point{values[0], values[1]};
}

// Kind 3 flags the marker with an attribute, while the older kinds recognise it by its name.
bool isMarker(const engine::XmlElement& e, int kind) {
  return kind == 3 ? attribute(e, "solution") == "1" : attribute(e, "name") == "solution";
}

bool isPiece(const engine::XmlElement& e, int kind) {
  // Tested first because a kind 3 marker without shadow="1" would otherwise pass as a piece.
  if (isMarker(e, kind)) return false;
  if (kind == 3) return attribute(e, "shadow") != "1";
  return attribute(e, "interactive") == "true";
}

}  // namespace

// The presence of the attribute counts, not its value. With both present v3 wins, and a root with
// neither is kind 1.
int documentKind(const engine::XmlElement& root) {
  if (root.attributes.count("v3")) return 3;
  if (root.attributes.count("v2")) return 2;
  return 1;
}

// Turns the document's elements into items with screen coordinates, in document order. It creates
// no display objects, and what depends on the screen comes in through off and contentHeight.
std::vector<DocumentItem> readSceneDocument(const engine::XmlElement& root, float off, float contentHeight) {
  const int kind = documentKind(root);
  std::vector<DocumentItem> items;
  for (size_t i = 0; i < root.children.size(); ++i) {
    const auto& element = root.children[i];
    DocumentItem item;
    item.name = attribute(element, "name");
    if (item.name == "Background") continue;
    // Means the root's second child. The index counts a skipped Background too, so moving elements
    // about in the document can change which one is faded.
    item.faded = i == 1 && root.attributes.count("v2");
    // A marker is accepted before any coordinates are read, so it may lack them.
    if (isMarker(element, kind)) {
      item.role = Role::Marker;
      items.push_back(item);
      continue;
    }
    item.role = isPiece(element, kind) ? Role::Piece : Role::Fixed;
    item.alone = kind == 3 && attribute(element, "shadow") == "1";
    item.file = kind == 3 ? item.name + ".png" : attribute(element, "source");
    std::optional<engine::Point> home, start;
    if (kind == 3) {
      const auto x = number(attribute(element, "x")), y = number(attribute(element, "y"));
      // Kind 3 coordinates are halved and then moved up by the offset: (200, 300) with an offset
      // of 47 becomes (100, 103).
      if (x && y) start = engine::Point{*x / 2, *y / 2 - off};
      if (item.role != Role::Piece) {
        // What is not a piece stays in one place, so its home and start are equal. A piece has to
        // name its home in tx and ty; without both it is left out below.
        home = start;
      } else if (const auto tx = number(attribute(element, "tx")), ty = number(attribute(element, "ty")); tx && ty) {
        home = engine::Point{*tx / 2, *ty / 2 - off};
      }
    } else {
      // Kind 2 measures y downwards and adds the offset: 100 with -20 gives 80. Kind 1 measures
      // upwards from the bottom, so y is flipped: with a content height of 320 and an offset of
      // 30, 100 becomes 320 - 100 - 30 = 190.
      auto place = [&](const std::optional<engine::Point>& p) -> std::optional<engine::Point> {
        if (!p) return std::nullopt;
        return kind == 2 ? engine::Point{p->x, p->y + off} : engine::Point{p->x, contentHeight - p->y - off};
      };
      home = place(pair(attribute(element, "position")));
      start = item.role == Role::Piece ? place(pair(attribute(element, "sposition"))) : home;
    }
    // Both points are required, so one bad number drops the item and the rest of the document
    // still loads.
    if (!home || !start) {
      engine::logWarn("scene document: '", item.name, "' has coordinates that are not numbers; left out");
      continue;
    }
    item.home = *home;
    item.start = *start;
    items.push_back(item);
  }
  // The silhouette: the last item that is neither a piece nor the marker.
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->role == Role::Fixed) {
      // One item at most gets this role; with two fixed items the later one takes it and the
      // earlier stays Fixed.
      it->role = Role::Silhouette;
      break;
    }
  return items;
}

// Combines a shift for the kind and device with half the height visible beyond the content area.
// For kind 3 on a device that is not an iPad, a visible height of 360 and a content height of 320
// give 47 + 20 = 67. Without device information the device counts as neither tall nor an iPad.
float documentOffset(int kind) {
  auto& content = runtime().content();
  const auto& device = G().device;
  const bool tall = device && device->isTall, iPad = device && device->is_iPad;
  float off = 0;
  if (kind == 3) off = iPad ? 37 : 47;
  else if (kind == 2) off = tall ? -30 : -20;
  else off = tall ? 20 : 30;
  return off + (content.visibleHeight() - content.height()) / 2;
}

// Collects the pieces anew on each call, in document order. Bringing a piece to the front while
// dragging does not change that order.
std::vector<ItemPtr> AuthoringScene::pieces() const {
  std::vector<ItemPtr> out;
  for (const auto& item : items_)
    if (item->role == Role::Piece) out.push_back(item);
  return out;
}

ItemPtr AuthoringScene::silhouette() const {
  for (const auto& item : items_)
    if (item->role == Role::Silhouette) return item;
  return nullptr;
}

// Builds the scene from back to front: backdrop, items, save square, back button. Without a
// document the item list stays empty, yet both buttons still work.
void AuthoringScene::create(const engine::Record&) {
  // The parameters are read and set aside: the scene always works on the first listed puzzle.
  const auto list = Classes::Puzzle::puzzle_list();
  id_ = list.empty() ? std::string() : list.front();
  index_ = 1;
  auto& physics = runtime().service<engine::PhysicsWorld>();
  physics.setGravity(0, 0);
  physics.start();
  if (auto& analytics = G().analytics) analytics->logEvent("Puzzle Created " + id_, engine::Record::object());
  // The id appears twice, as folder and as module name: theme "T" and id "cat" give
  // "Assets.T.Puzzles.cat.cat". The layout found there is written to the log and not used for
  // placing items.
  const std::string module = "Assets." + G().current_teheme + ".Puzzles." + id_ + "." + id_;
  if (const auto* layout = id_.empty() ? nullptr : requireData(module))
    engine::logInfo("layout of ", id_, ": ", engine::encodeJson(*layout));
  else
    engine::logInfo("no layout module for '", id_, "'");

  backdrop_ = view()->insert(old::backdrop());
  group_ = view()->insert(engine::Group::create());
  group_->setPosition(0, 0);
  if (const auto& document = G().xml) {
    kind_ = documentKind(*document);
    off_ = documentOffset(kind_);
    // makeItem() returns nullptr for an unreadable picture, and such an item enters neither the
    // group nor items_.
    for (const auto& entry : readSceneDocument(*document, off_, runtime().content().height()))
      if (auto item = makeItem(entry)) {
        group_->insert(item);
        items_.push_back(item);
      }
  }

  std::weak_ptr<engine::Scene> weak = weak_from_this();
  // An empty tween serves as the opening pause. With no pieces there is nothing to break apart, so
  // it is not started.
  if (!pieces().empty())
    movements_.push_back(engine::transition().to(group_, {}, {.time = kOpeningMs, .onComplete = [weak] {
                                                   auto self = std::static_pointer_cast<AuthoringScene>(weak.lock());
                                                   if (self && !self->left_) self->breakApart();
                                                 }}));

  save_ = view()->insert(engine::Rect::create(kSaveSize, kSaveSize));
  save_->setPosition(0, 0);
  save_->setFillColor(1, 1, 1);
  save_->addTouchListener([this](const engine::TouchEvent& e) {
    if (e.phase == "began") {
      save_->setFillColor(0, 0, 0);
      // Focus keeps the touch with the square, so the release is noticed and the colour restored
      // even when the finger has slid off it.
      input().setFocus(save_, e.id);
    } else if (e.phase == "ended") {
      save_->setFillColor(1, 1, 1);
      input().setFocus(nullptr, e.id);
      save();
    }
    return true;
  });
  back_ = view()->insert(old::backButton());
  back_->addTouchListener([this](const engine::TouchEvent& e) {
    if (e.phase == "ended" && !left_) leave("scene-main-menu");
    return true;
  });
  common::applyImmersiveMode();
}

// Builds the display group for one entry, placed at its home. The path is kept because
// recordText() writes it to the saved record.
ItemPtr AuthoringScene::makeItem(const DocumentItem& entry) {
  auto item = std::make_shared<Item>();
  item->role = entry.role;
  item->homeX = entry.home.x;
  item->homeY = entry.home.y;
  item->startX = entry.start.x;
  item->startY = entry.start.y;
  item->setPosition(entry.home.x, entry.home.y);
  // The marker is an invisible dot with neither picture nor path. Code that reads item->picture
  // must leave markers out, as recordText() does by taking just the silhouette and the pieces.
  if (entry.role == Role::Marker) {
    auto dot = item->insert(engine::Rect::create(1, 1));
    dot->setAlpha(0);
    return item;
  }
  item->path = "Assets/" + G().current_teheme + "/images/" + id_ + "/" + entry.file;
  item->picture = engine::Image::create(item->path);
  if (!item->picture) {
    engine::logWarn("scene document: '", entry.name, "' has no readable picture ", item->path, "; left out");
    return nullptr;
  }
  // Kind 1 coordinates name a picture's centre, those of the other kinds its top-left corner.
  // recordText() relies on the same split.
  const float anchor = kind_ == 1 ? 0.5f : 0.f;
  item->picture->setAnchor(anchor, anchor);
  item->picture->setPosition(0, 0);
  if (entry.alone) {
    item->picture->setBlendMode(engine::BlendMode::Multiply);
  } else if (auto shadow = old::dropShadow(item->path)) {
    // The shadow needs the picture's anchor, otherwise it would lie half a picture away from it in
    // kinds 2 and 3.
    shadow->setAnchor(anchor, anchor);
    item->insert(shadow);
  }
  item->insert(item->picture);
  if (entry.faded) {
    item->picture->setBlendMode(engine::BlendMode::Multiply);
    // Set on the group, so a drop shadow inside it is dimmed along with the picture.
    item->setAlpha(0.8f);
  }
  return item;
}

// Sends the pieces to their start points and only now gives them touch listeners, so none can be
// dragged during the opening pause.
void AuthoringScene::breakApart() {
  common::playSoundKey("break");
  std::weak_ptr<engine::Scene> weak = weak_from_this();
  for (const auto& item : pieces()) {
    item->motion = engine::transition().to(item, {{"x", item->startX}, {"y", item->startY}},
                                           {.time = kFlightMs, .easing = "outQuart"});
    movements_.push_back(item->motion);
    std::weak_ptr<Item> weakItem = item;
    item->touch = item->addTouchListener([weak, weakItem](const engine::TouchEvent& e) {
      auto self = std::static_pointer_cast<AuthoringScene>(weak.lock());
      auto it = weakItem.lock();
      if (self && it && !self->left_) self->pieceTouch(it, e);
      return true;
    });
  }
}

// Moves a piece with the finger and leaves it where it is let go. There is no snapping and no
// return, because the resting position is itself the result that gets saved.
bool AuthoringScene::pieceTouch(const ItemPtr& item, const engine::TouchEvent& e) {
  if (e.phase == "began") {
    // Stops a flight still under way; a piece caught and released in mid-air stays there, and that
    // point is then what save() stores.
    engine::transition().cancel(item->motion);
    item->toFront();
    item->markX = item->x();
    item->markY = item->y();
    item->dragging = true;
    input().setFocus(item, e.id);
    return true;
  }
  if (!item->dragging || input().focus(e.id) != item) return true;
  if (e.phase == "moved") {
    item->setPosition(item->markX + (e.x - e.xStart), item->markY + (e.y - e.yStart));
  } else if (e.phase == "ended" || e.phase == "cancelled") {
    item->dragging = false;
    input().setFocus(nullptr, e.id);
  }
  return true;
}

// Writes the record as JSON: tx and ty hold the home from the document, x and y the place where
// the piece is now. Returns nothing without a silhouette or without pieces.
std::optional<std::string> AuthoringScene::recordText() const {
  const auto shadow = silhouette();
  const auto list = pieces();
  if (!shadow || list.empty()) return std::nullopt;
  // Kinds 2 and 3 place pictures by their top-left corner; the record holds centres.
  auto centre = [this](const Item& item, float x, float y) {
    if (kind_ == 1) return engine::Point{x, y};
    // Adds half the picture's size to get from corner to centre: an 80 × 60 picture at (100, 103)
    // is stored as (140, 133).
    return engine::Point{x + item.picture->width() / 2, y + item.picture->height() / 2};
  };
  const auto s = centre(*shadow, shadow->x(), shadow->y());
  engine::Record record{{"shadow", {{"source", shadow->path}, {"x", s.x}, {"y", s.y}}}, {"pieces", engine::Record::array()}};
  for (const auto& item : list) {
    const auto home = centre(*item, item->homeX, item->homeY), now = centre(*item, item->x(), item->y());
    record["pieces"].push_back(
        {{"source", item->path}, {"tx", home.x}, {"ty", home.y}, {"x", now.x}, {"y", now.y}});
  }
  return engine::encodeJson(record);
}

// Stores the layout as it stands at the moment of the tap, under the puzzle's id, in the same
// database the earlier play scene reads its record from.
void AuthoringScene::save() {
  const auto text = recordText();
  if (!text) {
    engine::logWarn("authoring: the document has no silhouette or no pieces; nothing saved");
    return;
  }
  common::comp_db::insert(id_, *text);
}

void AuthoringScene::leave(const char* name) { old::leave(name, {{"bobject_index", index_}}, "slideUp"); }

void AuthoringScene::show(engine::ScenePhase phase, const engine::Record&) {
  if (phase != engine::ScenePhase::Did) return;
  left_ = false;
  manager().removeHidden();
  // Registered once the scene is on screen and removed by hide(). The name used here and the back
  // button's name both lead to the puzzle menu.
  keys_ = listenToBackKey([this] {
    if (!left_) leave("scene1");
  });
}

// Clears each piece's id after removing its listener, so calling it again is harmless. The old::
// qualifier below reaches the shared function that this method's name hides.
void AuthoringScene::stopListening() {
  for (const auto& item : items_)
    if (item->touch) {
      item->removeTouchListener(item->touch);
      item->touch = 0;
    }
  old::stopListening(keys_);
}

void AuthoringScene::hide(engine::ScenePhase phase) {
  if (phase != engine::ScenePhase::Will) return;
  // Set before the listeners go, so a late timer or touch callback that still runs sees the scene
  // as left.
  left_ = true;
  stopListening();
}

void AuthoringScene::destroy() {
  // Cancels the opening pause and the flights before their objects are removed.
  for (const auto& h : movements_) engine::transition().cancel(h);
  movements_.clear();
  for (const auto& item : items_) item->removeSelf();
  items_.clear();
  if (group_) group_->removeSelf();
  if (backdrop_) backdrop_->removeSelf();
  // The document serves one run of the scene. It has to be set again before the next create(),
  // which otherwise finds no items to build.
  G().xml.reset();
}

void registerScene() {
  engine::Runtime::current()->service<engine::SceneManager>().registerScene<AuthoringScene>(kName);
}

}  // namespace Scenes::Puzzle::old::scene_puzzle_pieces_bkp
