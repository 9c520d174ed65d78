#pragma once
// The earlier start-up (module `main_old`), kept beside the current one (startup.h) as the
// start-up the earlier jigsaw size menu was written for. Nothing in the app runs it; only its
// tests do. It runs the current start-up's steps in the same order, with these differences:
//   - the jigsaw sizes are size_conf (below, "3x2" first), not possible_sizes (left empty); the
//     selected size is the saved `selected_size` record when its label is one of size_conf's
//     (that size_conf record then), else "3x2": a plain label (what the current start-up saves)
//     or anything damaged counts as nothing saved. The layout values follow the sizes;
//   - on a device `ads` is the bridge itself (BridgeAds: no pacing, no init; showAds shows the
//     bridge's banner once until hideAd) and `analytics` the bridge after ainit;
//   - only the first 13 sound keys ("break" to "circle-come") are bound;
//   - the value of `music` is written to the console, labelled "music", before the music starts;
//   - the speech pack is asked for with no listener, so lang_dir and lang_path stay as they were
//     read or built, and their preferences are not written.
// Of the start-up rules it relies on can_show_interstitial (without decrease_ad_count) and
// can_show_house_ad only.
//
// A size's node is a fraction here (27.5, 22.5), which the current start-up's whole-number
// JigsawSize cannot hold: the earlier sizes and the selected one are kept in this module's own
// state (EarlierStart), for the earlier size menu to read.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/record.h"
#include "startup.h"

namespace main_old {

struct SizeRecord {
  std::string label;
  int x = 0, y = 0;
  double node = 0;
  double lscalex = 0;
  bool operator==(const SizeRecord&) const = default;
};

// The five earlier jigsaw sizes, "3x2" first.
const std::vector<SizeRecord>& size_conf();
// The selected size for a saved preference value (nothing: never saved).
SizeRecord selectedSizeFrom(const std::optional<engine::Record>& saved);
// The 13 sound keys bound at start, in their table's order.
const std::vector<std::string>& soundKeys();

// What the earlier start-up chose, for the runtime's life.
struct EarlierStart {
  explicit EarlierStart(engine::Runtime&) {}
  SizeRecord selected_size;
};
EarlierStart& state();

// The earlier start-up sequence, for a runtime whose screen configuration has run.
void main(engine::Runtime& rt, startup::Options options = {});
// The screen configuration, then the earlier start-up sequence.
void start(engine::Runtime& rt, startup::Options options = {});

}  // namespace main_old
