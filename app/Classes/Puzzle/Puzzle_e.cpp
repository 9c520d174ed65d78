/*
 * Opens a puzzle board on one fixed layout and prints where its pieces stand, as layout lines on
 * stderr, when a touch on the corner square ends. construct runs the shared Board::build, which
 * calls afterBuild as its last step, so the pieces exist and the board is fitted before the square
 * goes in.
 */
#include "Classes/Puzzle/Puzzle_e.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/core/runtime.h"
#include "globals.h"

namespace Classes::Puzzle {
namespace {

// A layout value: whole numbers without a fraction, others as they are.
std::string value(float v) {
  std::ostringstream out;
  // The cast avoids the stream's six-digit default, which would write 1234567 as 1.23457e+06; the
  // bound keeps the cast in range.
  if (v == std::floor(v) && std::fabs(v) < 1e9f) out << static_cast<long long>(v);
  else out << v;
  return out.str();
}

}  // namespace

std::string LayoutEditor::spokenRecording(const std::string& spoken) const {
  const auto& g = G();
  return "Assets/" + g.current_teheme + "/sounds/Speech/" + g.language + "/" + spoken + ".mp3";
}

void LayoutEditor::afterBuild() {
  auto* rt = engine::Runtime::current();
  if (!rt) return;
  square_ = insert(engine::Rect::create(kSquare, kSquare));
  square_->setFillColor(1, 1, 1);
  square_->setAnchor(1, 1);
  square_->setPosition(rt->content().visibleWidth(), rt->content().visibleHeight());
  // Weak, because the editor owns the square that holds this listener.
  std::weak_ptr<LayoutEditor> weak = std::static_pointer_cast<LayoutEditor>(shared_from_this());
  square_->addTouchListener([weak](const engine::TouchEvent& e) {
    if (e.phase == "ended")
      if (auto editor = weak.lock()) std::fputs(editor->layoutLines().c_str(), stderr);
    return true;
  });
}

std::string LayoutEditor::layoutLines() const {
  std::string out;
  for (const auto& p : pieces()) {
    const engine::Bounds extent = p->boundsIn(engine::Affine{});
    auto field = [](const char* name, const std::string& v) { return std::string(name) + "=\"" + v + "\""; };
    // Adding a half before floor rounds to nearest: 411.5 gives 412. end_x and end_y still hold
    // the layout's values, since free drag returns from pieceTouch before homes can be swapped.
    out += "conf[#conf+1]={ " + field("name", p->name()) + ", " +
           field("sx", value(std::floor(p->x() + 0.5f))) + ", " + field("sy", value(std::floor(p->y() + 0.5f))) +
           ", " + field("x", value(p->end_x)) + ", " + field("y", value(p->end_y)) + ", " +
           field("w", value(extent.width())) + ", " + field("h", value(extent.height())) + " }\n";
  }
  return out;
}

namespace Puzzle_e {

std::shared_ptr<LayoutEditor> construct(const std::string&) {
  auto editor = std::make_shared<LayoutEditor>();
  if (!editor->build(LayoutEditor::kLayoutId)) return nullptr;
  return editor;
}

}  // namespace Puzzle_e
}  // namespace Classes::Puzzle
