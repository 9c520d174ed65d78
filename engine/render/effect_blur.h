#pragma once
// Blurs as image passes. A blurred picture is drawn from a blurred copy of its texture region:
// a horizontal pass into one render target, then a vertical pass into another, each a
// directional Gaussian of up to kMaxTaps taps a side (wider blurs space their taps out). The
// copy is padded by the blur's reach so the picture softens outward past its edges, and it is
// kept until the source, the drawn size or the parameters change: a still blur costs one
// textured quad a frame.
//
// Shapes have no texture: rasterise() draws them into a target first, which is then blurred the
// same way.
#include <functional>
#include <optional>

#include "engine/render/draw_context.h"
#include "engine/render/effects.h"
#include "engine/render/quad.h"
#include "engine/render/renderer.h"

namespace engine {

class BlurCache {
 public:
  static constexpr int kMaxTaps = 48;

  struct Result {
    const Texture* texture;  // the whole texture is the blurred copy
    Bounds local;            // where it is drawn: the source's rectangle padded by the reach
  };

  // The blurred copy of region uv of source, which is shown over the local rectangle; nullopt
  // when the effect blurs nothing (no reach) or no target can be made. sourceChanged forces new
  // passes for a source whose pixels changed in place.
  std::optional<Result> get(Renderer& renderer, const TexturePtr& source, const UvRect& uv, const Bounds& local,
                            const FillEffect& effect, bool sourceChanged = false);
  void clear();

 private:
  struct Key {
    const Texture* source = nullptr;
    UvRect uv;
    float width = 0, height = 0;
    float hReach = 0, hSigma = 0, vReach = 0, vSigma = 0;
    bool operator==(const Key&) const = default;
  };
  std::optional<Key> key_;
  TexturePtr source_;  // kept so a freed texture's address cannot match the key
  RenderTargetPtr first_, second_;
  const Texture* result_ = nullptr;
  Bounds padded_;
};

// Draws into a target (reused when it has the right size) covering the local rectangle at
// pixelsPerUnit; draw gets a context mapping local space into the target. nullptr when the
// rectangle is empty or no target can be made.
RenderTargetPtr rasterise(Renderer& renderer, RenderTargetPtr reuse, const Bounds& local, float pixelsPerUnit,
                          const std::function<void(const DrawContext&)>& draw);

}  // namespace engine
