#pragma once
// The numbers the puzzle boards and menus rely on: piece and picture sizes, where the picture
// sits, where waiting pieces may start, and the few vehicles that differ from the general rule.
#include <optional>
#include <string>
#include <string_view>

#include "layout.h"

namespace vehiclegen {

namespace rules {

// Pieces: big enough for a small finger, small enough to leave room around the picture.
constexpr int kPieceMinW = 120, kPieceMaxW = 743;
constexpr int kPieceMinH = 114, kPieceMaxH = 710;
// A piece may reach this far beyond the whole picture's rectangle.
constexpr int kMaxOverhang = 6;
// The whole picture: its size, its centre near the middle, its bottom low enough for the caption.
constexpr int kPictureMinW = 653, kPictureMaxW = 1224;
constexpr int kPictureMinH = 397, kPictureMaxH = 1032;
constexpr double kCentreX = 1024, kCentreXTolerance = 14;
constexpr double kCentreYMin = 742, kCentreYMax = 817.5;
constexpr int kShadowBottomMin = 967;
// A base vehicle's picture (an id without the spin suffix "_v2") keeps to a narrower range: the
// learning games size every base puzzle's whole picture from these numbers.
constexpr int kBasePictureMinW = 690, kBasePictureMaxW = 1224;
constexpr int kBasePictureMinH = 397, kBasePictureMaxH = 1020;

// Start points of waiting pieces.
constexpr int kStartXMin = -12, kStartXMax = 1786;
constexpr int kStartYMin = 95, kStartYMax = 1273;
constexpr int kCornersInside = 63;  // start corners inside their picture's rectangle, over all layouts
// The board places a piece whose position comes within this distance of home in both axes.
constexpr int kSnapDistance = 40;

constexpr int kVehicleCount = 85;
constexpr int kPieceTotal = 442;
constexpr int kMinPieces = 3, kMaxPieces = 10;

// A fixed layout's drawing may miss its rectangles by this much (anti-aliased edges).
constexpr int kFixedTolerance = 2;

// Waiting pieces that stand partly outside the design space on purpose.
struct StartRule {
  std::string_view id, piece;
  std::optional<int> sx;  // a fixed start x
  bool pastRightEdge;     // sx + w must exceed the design width
};
inline constexpr StartRule kStartRules[] = {
    {"bike_v2", "1", -12, false},
    {"car_v2", "1", -1, false},
    {"sportscar_v2", "1", kStartXMax, true},
    {"van_v2", "3", std::nullopt, true},
};
const StartRule* startRule(std::string_view id, std::string_view piece);

// Whether the id names a spin vehicle's second picture ("<base>_v2").
bool isSpin(std::string_view id);

// The silhouette's rectangle relative to the picture's (x, y, w, h added).
Rect shadowDelta(std::string_view id);
// Vehicles whose whole picture has a fixed rectangle (their silhouette is drawn one unit larger).
std::optional<Rect> fixedPicture(std::string_view id);

// The thumbnail frame whose place and size in the menu sheet are fixed.
struct PinnedFrame {
  std::string_view id;
  Rect rect;
};
inline constexpr PinnedFrame kPinnedFrames[] = {{"airplane", {125, 282, 125, 89}}};

}  // namespace rules

}  // namespace vehiclegen
