#pragma once
// The GLES 3.0 renderer: owns the window (or the offscreen surface when headless) and draws
// batches of textured triangles with premultiplied alpha. Display objects submit triangles in
// window pixels through drawTriangles; consecutive submissions with the same texture, blend mode
// and clip are merged into one draw call. Untextured submissions (no texture, or whiteTexture())
// fit into any batch, so shapes between pictures of one texture do not split it. A clip takes
// effect at the next submission: pushing and popping a clip around nothing costs nothing.
//
// Blend modes work on premultiplied colours: Normal is src + dst·(1−srcA), Add is src + dst,
// Multiply is src·dst + dst·(1−srcA), Screen is src + dst·(1−src), SourceIn is src·dstA.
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

 private:
  unsigned id_;
  int width_, height_;
  unsigned generation_;  // which GL context the name belongs to
};
using TexturePtr = std::shared_ptr<Texture>;

struct RendererOptions {
  bool headless = false;
  int width = 1280, height = 720;
  std::string title = "Toy Garage";
};

class Renderer {
 public:
  // Opens the window (or offscreen surface) with a GLES 3 context; nullptr (and a log line)
  // when no display or context can be had.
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
  // Scissor clip in window pixels (axis aligned, widened to whole pixels); nested clips
  // intersect. Submissions under an empty clip are dropped.
  void pushClip(const Bounds& pixelRect);
  void popClip();
  void endFrame(bool present = true);
  int drawCallsLastFrame() const;

  // RGBA of the last drawn frame, top row first.
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height);
  bool saveScreenshot(const std::string& path);

  // A texture from straight-alpha RGBA pixels (top row first).
  TexturePtr createTexture(const uint8_t* rgba, int width, int height);
  // 1×1 white, for untextured shapes, so they batch with pictures.
  const TexturePtr& whiteTexture();

  struct Impl;

 private:
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
