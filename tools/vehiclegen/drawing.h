#pragma once
// One vehicle drawing: an SVG in the 2048 × 1536 design space whose top-level groups
// `piece-K` are the puzzle pieces in stacking order. Loading checks the file's structure;
// measuring renders each piece alone and takes its non-transparent bounding box.
#include <memory>
#include <string>
#include <vector>

#include "layout.h"

typedef struct _RsvgHandle RsvgHandle;

namespace vehiclegen {

// A pixel counts as drawn above this alpha (of 255): faint anti-aliasing does not widen a piece.
constexpr int kAlphaThreshold = 8;

struct PieceRect {
  int number = 0;
  Rect rect;
};

class Drawing {
 public:
  // Parses the text and checks its structure against the expected pieces (numbers in stacking
  // order). Every problem is appended to `problems`; nullptr when the file cannot be rendered.
  static std::unique_ptr<Drawing> load(const std::string& text, const std::vector<int>& expectedOrder,
                                       std::vector<std::string>& problems);
  ~Drawing();
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

  RsvgHandle* handle() const { return handle_; }
  // The piece numbers of the top-level groups, in file order.
  const std::vector<int>& pieceOrder() const { return order_; }

  // Each piece's home rectangle, in file order; a piece that draws nothing or reaches the edge
  // of the design space adds a problem.
  std::vector<PieceRect> measure(std::vector<std::string>& problems) const;

 private:
  Drawing() = default;
  RsvgHandle* handle_ = nullptr;
  std::vector<int> order_;
};

}  // namespace vehiclegen
