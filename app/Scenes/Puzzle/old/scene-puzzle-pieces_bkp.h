#pragma once
// "Scenes.Puzzle.old.scene-puzzle-pieces_bkp": the layout authoring scene. It lays out a scene
// document exported from a layout tool (the global `xml`), flies the pieces to their start
// points, lets the author drag them anywhere, and on a press of the save square stores the
// arrangement as a PuzzleRecord in the puzzle database (common/comp_db.h).
//
// The puzzle is always the first entry of puzzle_list at position 1, whatever the parameters say.
// Building starts the physics world without gravity, logs "Puzzle Created <id>", writes the id's
// layout module to the console, and shows the backdrop, the document's items in one group, the
// save square (white, 75 × 75, centred on the screen's top-left corner) and the back button.
//
// The document's kind: 3 when the root has the attribute "v3", else 2 with "v2", else 1. Its
// vertical offset: kind 3: 47, minus 10 on an iPad; kind 2: −30, plus 10 on a device that is not
// tall; kind 1: 20 on a tall device, else 30; then plus half of (visible − content height).
// Every child element but the one named "Background" makes an item, in document order:
//   - the solution marker (kind 3: `solution` "1"; else the name "solution"): an invisible 1 × 1;
//   - kind 3's element with `shadow` "1": its picture alone, multiply;
//   - any other: its picture over a drop shadow (black, alpha 64/255, at (1, 1), multiply),
//     anchored top-left (kinds 2, 3) or centred (kind 1);
//   - with "v2" on the root (kind 3 too) the second child element is drawn multiply at alpha 0.8.
// Pieces: in kind 3 every item but the marker and the shadow element, in kinds 1 and 2 those
// with `interactive` "true". The silhouette is the last item that is neither. Pictures are
// "Assets/<theme>/images/<id>/" + (kind 3: `name` + ".png"; else `source`). Positions:
//   kind 3: home (tx/2, ty/2 − off), start and fixed items (x/2, y/2 − off);
//   kind 2: (X, Y + off) of `position` (home, fixed items) and `sposition` (start);
//   kind 1: (X, content height − Y − off) of the same.
// `position` and `sposition` hold two numbers split at commas and blanks. An element whose
// coordinates are not numbers, or whose picture cannot be read, makes no item (a console line).
//
// After 1000 ms "break" plays and the pieces fly from their homes to their start points (750 ms,
// out-quart) and take touches; a dragged piece follows the finger and stays where it is dropped.
// The save square turns black while touched; on release it turns white and stores the record:
// the silhouette's picture and position, and per piece its picture, home (tx, ty) and present
// position (x, y), in kinds 2 and 3 as centres (top-left corner plus half the picture's size).
// A document without a silhouette or pieces stores nothing.
//
// Leaving: the back button slides up to the puzzle menu, the back key's release after a press
// too (both with bobject_index); other keys pass on. Leaving stops the touches and the key
// listening; destroying removes the items and clears `xml`.
#include <optional>
#include <string>
#include <vector>

#include "engine/display/group.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/files/xml.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"

namespace Scenes::Puzzle::old::scene_puzzle_pieces_bkp {

constexpr const char* kName = "Scenes.Puzzle.old.scene-puzzle-pieces_bkp";
constexpr float kSaveSize = 75;
constexpr double kOpeningMs = 1000, kFlightMs = 750;

enum class Role { Piece, Silhouette, Fixed, Marker };

class Item : public engine::Group {
 public:
  Role role = Role::Fixed;
  std::string path;            // the picture ("" for the marker)
  engine::ImagePtr picture;    // null for the marker
  float homeX = 0, homeY = 0;  // a piece's home; a fixed item's place
  float startX = 0, startY = 0;
  float markX = 0, markY = 0;
  bool dragging = false;
  engine::TweenHandle motion;
  engine::ListenerId touch = 0;
};
using ItemPtr = std::shared_ptr<Item>;

// 1, 2 or 3.
int documentKind(const engine::XmlElement& root);
// The vertical offset of a document of that kind on this screen and device.
float documentOffset(int kind);

// One item of a scene document, as read (before its picture is loaded).
struct DocumentItem {
  std::string name;
  Role role = Role::Fixed;
  std::string file;      // the picture's file name in the puzzle's image folder
  bool alone = false;    // kind 3's shadow element: its picture alone, multiply
  bool faded = false;    // the second child element under "v2": multiply at alpha 0.8
  engine::Point home{}, start{};
};
// The items of a document of the given offset on a content area of that height, in document
// order; elements whose coordinates are not numbers are left out with a console line.
std::vector<DocumentItem> readSceneDocument(const engine::XmlElement& root, float off, float contentHeight);

class AuthoringScene : public engine::Scene {
 public:
  const std::string& currentId() const { return id_; }
  int currentIndex() const { return index_; }
  int kind() const { return kind_; }
  float offset() const { return off_; }
  const std::vector<ItemPtr>& items() const { return items_; }
  std::vector<ItemPtr> pieces() const;
  ItemPtr silhouette() const;
  const engine::GroupPtr& itemGroup() const { return group_; }
  const std::shared_ptr<engine::Rect>& saveSquare() const { return save_; }
  const engine::ImagePtr& backButton() const { return back_; }
  // The record the save square would store now; nothing without a silhouette or pieces.
  std::optional<std::string> recordText() const;

 protected:
  void create(const engine::Record& params) override;
  void show(engine::ScenePhase phase, const engine::Record& params) override;
  void hide(engine::ScenePhase phase) override;
  void destroy() override;

 private:
  ItemPtr makeItem(const DocumentItem& entry);
  void breakApart();
  bool pieceTouch(const ItemPtr& item, const engine::TouchEvent& e);
  void save();
  void leave(const char* name);
  void stopListening();

  std::string id_;
  int index_ = 1;
  int kind_ = 1;
  float off_ = 0;
  std::vector<ItemPtr> items_;
  engine::GroupPtr group_;
  engine::ImagePtr backdrop_, back_;
  std::shared_ptr<engine::Rect> save_;
  std::vector<engine::TweenHandle> movements_;
  engine::ListenerId keys_ = 0;
  bool left_ = false;
};

void registerScene();

}  // namespace Scenes::Puzzle::old::scene_puzzle_pieces_bkp
