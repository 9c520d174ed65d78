// Classes.Puzzle.PuzzleHard: the hard board. No coloured picture to copy: every piece is a
// wood-textured shape in one colour drawn for the board, over a black silhouette; the real
// picture shows only at the end. The textures are render-to-texture canvases, drawn once and
// drawn again when the app comes back from the background on devices that lose them.
#include "Classes/Puzzle/PuzzleBoard.h"
#include "Classes/Puzzle/board.h"
#include "Classes/Text.h"
#include "common/comp_device.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "globals.h"

namespace Classes::Puzzle::PuzzleHard {
namespace {

constexpr const char* kWood = "Assets/wood-pattern.png";
constexpr float kWoodSize = 2048;

// The piece picture's opaque shape filled with tinted wood: a canvas of twice the picture's
// natural size, its top-left corner at the piece group's origin; nullptr without the picture.
engine::CanvasPtr drawTexture(const std::string& source, const engine::Color& color) {
  float w0 = 0, h0 = 0;
  {
    // Measured at its natural size; this copy never shows.
    const auto measure = engine::Image::create(source);
    if (!measure) return nullptr;
    w0 = measure->width();
    h0 = measure->height();
  }
  auto canvas = engine::Canvas::create(2 * w0, 2 * h0);
  canvas->setAnchor(0, 0);
  canvas->setPosition(0, 0);
  canvas->setDropChildrenAfterDraw(true);
  // The canvas's own space has its origin at its centre.
  if (auto shape = engine::Image::create(source, 2 * w0, 2 * h0)) {
    shape->setAnchor(0.5f, 0.5f);
    shape->setPosition(0, 0);
    canvas->insert(shape);
  }
  if (auto wood = engine::Image::create(kWood, kWoodSize, kWoodSize)) {
    wood->setAnchor(0, 0);
    wood->setPosition(-2 * w0, -2 * h0);
    wood->setFillColor(color.r, color.g, color.b, color.a);
    wood->setBlendMode(engine::BlendMode::SourceIn);
    canvas->insert(wood);
  }
  canvas->draw();
  canvas->data()["color"] = {color.r, color.g, color.b};
  return canvas;
}

class HardBoard : public Board {
 public:
  std::optional<engine::Color> boardColor() const override { return color_; }

  void clean() override { stopListening(); }

 protected:
  void beforeBuild() override {
    // One colour of the palette for every piece of this board.
    auto* rt = engine::Runtime::current();
    const auto& colors = G().colors;
    engine::Color c{1, 1, 1, 1};
    if (rt && !colors.empty()) {
      const auto& hex = colors[static_cast<size_t>(rt->random().range(0, static_cast<int>(colors.size()) - 1))];
      Classes::hexColor(hex, c.r, c.g, c.b);
    }
    color_ = c;
  }

  void dressPiece(PuzzleEntry& piece, const std::string& path) override {
    piece.texture = PuzzleEntry::TextureSource{path, color_};
    piece.color = drawTexture(path, color_);
    if (piece.color) piece.insert(piece.color);
  }

  void dressSilhouetteFront(engine::Image& front) override { front.setFillColor(0, 0, 0, 1); }

  // The picture stays hidden: the wood pieces stand assembled over the black silhouette.
  void openingLook() override {
    picture()->toFront();
    picture()->setVisible(false);
    for (const auto& p : pieces()) p->setVisible(true);
  }

  void afterBuild() override {
    auto* rt = engine::Runtime::current();
    if (!rt) return;
    std::weak_ptr<HardBoard> weak = std::static_pointer_cast<HardBoard>(self());
    resume_ = rt->service<engine::Input>().addSystemListener([weak](const engine::SystemEvent& e) {
      auto b = weak.lock();
      if (b && !b->isRemoved() && e.type == "applicationResume") b->resumed();
    });
  }

  void onRemoved() override {
    stopListening();
    Board::onRemoved();
  }

 private:
  void stopListening() {
    if (!resume_) return;
    if (auto* rt = engine::Runtime::current()) rt->service<engine::Input>().removeSystemListener(resume_);
    resume_ = 0;
  }

  // Some devices lose drawn textures while in the background: draw every piece again, placed
  // or not, while the board is unfinished.
  void resumed() {
    const bool apple = G().device && G().device->isApple;
    if (apple || G().dificulty != "hard" || finished()) return;
    for (const auto& p : pieces()) {
      if (!p->texture) continue;
      if (p->color) p->color->removeSelf();
      p->color = drawTexture(p->texture->source, p->texture->color);
      if (!p->color) continue;
      const int behind = p->shadow ? p->indexOf(p->shadow.get()) : -1;
      p->insert(static_cast<size_t>(behind + 1), p->color);
    }
  }

  engine::Color color_{1, 1, 1, 1};
  engine::ListenerId resume_ = 0;
};

}  // namespace

PuzzleBoardPtr construct(const std::string& id) {
  auto board = std::make_shared<HardBoard>();
  if (!board->build(id)) return nullptr;
  return board;
}

}  // namespace Classes::Puzzle::PuzzleHard
