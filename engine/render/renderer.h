#pragma once
// The GLES 3.0 renderer: owns the window (or the offscreen surface when headless) and draws
// batches of textured triangles with premultiplied alpha. Display objects submit triangles in
// window pixels through drawTriangles; consecutive submissions with the same texture, blend mode
// and clip are merged into one draw call. Untextured submissions (no texture, or whiteTexture())
// fit into any batch, so shapes between pictures of one texture do not split it. A clip takes
// effect at the next submission: pushing and popping a clip around nothing costs nothing.
//
// Blend modes work on premultiplied colours: Normal is src + dst·(1−srcA), Add is src + dst,
// Multiply is src·dst + dst·(1−srcA), Screen is src + dst·(1−src), SourceIn is src·dstA (alpha
// included, so inside a canvas what is drawn source-in keeps the shape of what was there).
//
// Shading. drawShaded submits triangles with a Shading: the shader program (one per effect kind,
// each built on first use), its parameters, a wrap-around sampler for tiled fills and an optional
// mask texture (destination-in). Submissions with equal shading batch like plain ones; the plain
// shading is what drawTriangles uses. Shaded vertices carry a projective weight q (a picture
// drawn as any quadrilateral is textured perspective-correct when each corner's texture
// coordinate is weighted by its q) and a box coordinate (where the point lies in the object's
// box, 0..1), which the box-based effects (wipe, gradient) work in.
//
// Render targets. beginTarget/endTarget redirect drawing into a texture (nestable, usable inside
// or outside a frame); the clip stack is saved and restored around them. A target's texture has
// its top row at v = 0 like every picture, holds premultiplied colour, and is drawn like any
// texture.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/affine.h"
#include "engine/display/display_object.h"

namespace engine {

// One vertex in window pixels; colour is straight (not premultiplied) RGBA 0..1, already
// multiplied by the object's alpha. The renderer premultiplies.
struct Vertex {
  float x, y;
  float u, v;
  float r, g, b, a;
};

// A vertex of a shaded submission: position in target pixels, the texture coordinate (u, v) at
// this vertex, its projective weight q (1 for affine drawing), its box coordinate (bx, by) and
// straight colour.
struct ShadedVertex {
  float x, y;
  float u, v, q;
  float bx, by;
  float r, g, b, a;
};

class Texture {
 public:
  // Takes ownership of a GL texture name of the current context.
  Texture(unsigned id, int width, int height);
  // Deletes the name, unless the context it belongs to is already gone.
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  unsigned id() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The bytes every texture alive right now holds (pictures, canvases and text alike), at four
  // bytes a pixel.
  static uint64_t liveBytes();
  static uint64_t liveCount();

 private:
  unsigned id_;
  int width_, height_;
  unsigned generation_;  // which GL context the name belongs to
};
using TexturePtr = std::shared_ptr<Texture>;

// An offscreen framebuffer drawing into its own texture.
class RenderTarget {
 public:
  RenderTarget(unsigned framebuffer, TexturePtr texture);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  const TexturePtr& texture() const { return texture_; }
  int width() const { return texture_->width(); }
  int height() const { return texture_->height(); }
  unsigned framebuffer() const { return framebuffer_; }

 private:
  unsigned framebuffer_;
  TexturePtr texture_;
  unsigned generation_;
};
using RenderTargetPtr = std::shared_ptr<RenderTarget>;

// The shader programs. Parameters (Shading::params) per kind:
//   Plain           texture × colour; no parameters
//   Desaturate      [0] intensity 0..1 (towards the luminance grey)
//   LinearWipe      [0,1] direction, [2] smoothness, [3] progress (0 hidden .. 1 shown), in the box
//   RadialGradient  [0..3] inner colour, [4..7] outer colour (straight RGBA), [8,9] centre,
//                   [10] inner radius, [11] outer radius (box fractions), [12] aspect ratio
//                   (x distances are multiplied by it); the result multiplies the texel
//   DirectionalBlur [0,1] texture step per tap, [2] taps on each side, [3] sigma in taps,
//                   [4..7] the source region u0, v0, u1, v1 (reads outside it are transparent)
enum class Shader : uint8_t { Plain, Desaturate, LinearWipe, RadialGradient, DirectionalBlur, Count };

struct Shading {
  Shader shader = Shader::Plain;
  // Sample the texture with wrap-around: texture coordinates beyond 0..1 tile the whole texture.
  bool repeat = false;
  std::array<float, 16> params{};
  // Destination-in: the result is multiplied by this texture's alpha at maskFromPixel(pixel),
  // and is transparent where that falls outside 0..1. Pixels are the target's, y down.
  const Texture* mask = nullptr;
  Affine maskFromPixel;

  bool isPlain() const { return shader == Shader::Plain && !repeat && !mask; }
  bool operator==(const Shading& o) const;
};

struct RendererOptions {
  bool headless = false;
  int width = 1280, height = 720;
  std::string title = "Toy Garage";
};

class Renderer {
 public:
  // Opens the window (or offscreen surface) with a GLES 3 context; nullptr (and a log line)
  // when no display or context can be had. A window is never opened on SDL's offscreen or dummy
  // driver (what SDL picks with no display): only a headless renderer draws offscreen.
  static std::unique_ptr<Renderer> create(const RendererOptions& options);
  ~Renderer();

  int pixelWidth() const;
  int pixelHeight() const;
  // Refreshes the drawable size after the window was resized.
  void updateSize();

  void beginFrame(Color clear);
  void drawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const uint32_t> indices,
                     BlendMode blend);
  // Draw a quad (4 vertices, order top-left, top-right, bottom-right, bottom-left).
  void drawQuad(const Texture* texture, const Vertex (&quad)[4], BlendMode blend);
  void drawShaded(const Texture* texture, const Shading& shading, std::span<const ShadedVertex> vertices,
                  std::span<const uint32_t> indices, BlendMode blend);
  // Scissor clip in window pixels (axis aligned, widened to whole pixels); nested clips
  // intersect. Submissions under an empty clip are dropped.
  void pushClip(const Bounds& pixelRect);
  void popClip();
  void endFrame(bool present = true);
  // Draw calls of the last frame, offscreen passes included.
  int drawCallsLastFrame() const;

  // --- render targets ---
  // A target of w × h pixels (clamped to the GL limit), or nullptr.
  RenderTargetPtr createTarget(int width, int height);
  // Draws into target from now on (cleared to transparent when clear is set) until endTarget.
  void beginTarget(RenderTarget& target, bool clear = true);
  void endTarget();
  // The size of what is being drawn into now: the window, or the innermost target.
  int targetWidth() const;
  int targetHeight() const;
  // Premultiplied RGBA of a target, top row first.
  bool readTargetPixels(const RenderTarget& target, std::vector<uint8_t>& rgba);
  int maxTextureSize() const;

  // RGBA of the last drawn frame, top row first.
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  // The last drawn frame as a PNG (writePng); the reason of a failure goes to error when given.
  bool saveScreenshot(const std::string& path, std::string* error = nullptr);

  // A texture from straight-alpha RGBA pixels (top row first).
  TexturePtr createTexture(const uint8_t* rgba, int width, int height);
  // 1×1 white, for untextured shapes, so they batch with pictures.
  const TexturePtr& whiteTexture();

  struct Impl;

 private:
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Writes straight-alpha RGBA pixels (top row first) as a PNG file (png_file.cpp): whole or not at
// all. A regular file is replaced atomically, so a full disk leaves no cut-off picture; a device
// or pipe (/dev/stdout) is written in place. False, with a log line and the reason in error when
// given, on failure. Parent folders are made as needed.
bool writePng(const std::string& path, const uint8_t* rgba, int width, int height, std::string* error = nullptr);
// The same PNG as bytes in memory, for callers that write it themselves (atomically, through a
// file area); empty (and a log line) on failure.
std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height);
// Turns premultiplied RGBA into straight RGBA in place.
void unpremultiply(std::vector<uint8_t>& rgba);

}  // namespace engine
