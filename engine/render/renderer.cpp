#include "engine/render/renderer.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {

const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aTextured;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
flat out float vTextured;
void main() {
  vUv = aUv;
  vTextured = aTextured;
  vColor = vec4(aColor.rgb * aColor.a, aColor.a);
  vec2 ndc = vec2(aPos.x / uViewport.x * 2.0 - 1.0, 1.0 - aPos.y / uViewport.y * 2.0);
  gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// Textures hold premultiplied alpha; the vertex colour is premultiplied in the vertex shader.
// Untextured geometry (shapes) is flagged per vertex and reads white instead of the bound
// texture, so it joins whatever picture batch is open instead of splitting it.
const char* kFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
flat in float vTextured;
out vec4 fragColor;
void main() {
  vec4 texel = vTextured > 0.5 ? texture(uTex, vUv) : vec4(1.0);
  fragColor = texel * vColor;
}
)";

GLuint compileShader(GLenum type, const char* src) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    logError("shader compile failed: ", log);
  }
  return s;
}

GLuint linkProgram(const char* vs, const char* fs) {
  GLuint p = glCreateProgram();
  GLuint v = compileShader(GL_VERTEX_SHADER, vs), f = compileShader(GL_FRAGMENT_SHADER, fs);
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    logError("shader link failed: ", log);
  }
  return p;
}

void applyBlend(BlendMode mode) {
  glEnable(GL_BLEND);
  switch (mode) {
    case BlendMode::Add:
      glBlendEquation(GL_FUNC_ADD);
      glBlendFunc(GL_ONE, GL_ONE);
      break;
    case BlendMode::Multiply:
      glBlendEquation(GL_FUNC_ADD);
      glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Screen:
      glBlendEquation(GL_FUNC_ADD);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR);
      break;
    case BlendMode::SourceIn:
      glBlendEquation(GL_FUNC_ADD);
      glBlendFunc(GL_DST_ALPHA, GL_ZERO);
      break;
    case BlendMode::Normal:
    default:
      glBlendEquation(GL_FUNC_ADD);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
}

struct ClipRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ClipRect&) const = default;
};

// What the GPU reads: the caller's vertex plus whether it samples the batch texture.
struct GpuVertex {
  Vertex v;
  float textured;
};

// Bumped whenever a GL context is made or destroyed. A texture remembers the generation it was
// made in and deletes its GL name only while that context is still the live one: a texture that
// outlives its runtime (held by a test or a late owner) must not delete a name in the next
// runtime's context.
unsigned g_contextGeneration = 0;
bool g_contextLive = false;

}  // namespace

Texture::Texture(unsigned id, int width, int height)
    : id_(id), width_(width), height_(height), generation_(g_contextGeneration) {}

Texture::~Texture() {
  if (id_ && g_contextLive && generation_ == g_contextGeneration && SDL_GL_GetCurrentContext())
    glDeleteTextures(1, &id_);
}

struct Renderer::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GLuint program = 0, vao = 0, vbo = 0, ibo = 0;
  GLint viewportLoc = -1;
  int width = 0, height = 0;
  bool headless = false;

  // The open batch: everything in it shares one texture (untextured vertices fit any), one
  // blend mode and one clip. batchTexture stays null while the batch holds only shapes.
  std::vector<GpuVertex> vertices;
  std::vector<uint32_t> indices;
  const Texture* batchTexture = nullptr;
  BlendMode batchBlend = BlendMode::Normal;
  bool batchClipped = false;
  ClipRect batchClip;
  // Clips pushed by the tree; they take effect on the next submission, so a clip that encloses
  // nothing costs no draw call.
  std::vector<ClipRect> clips;
  int drawCalls = 0, lastDrawCalls = 0;
  TexturePtr white;

  void flush() {
    if (indices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glBindTexture(GL_TEXTURE_2D, batchTexture ? batchTexture->id() : white->id());
    applyBlend(batchBlend);
    if (batchClipped) {
      glEnable(GL_SCISSOR_TEST);
      // GL's scissor origin is the bottom-left corner.
      glScissor(batchClip.x, height - (batchClip.y + batchClip.h), batchClip.w, batchClip.h);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
    vertices.clear();
    indices.clear();
    batchTexture = nullptr;
  }
};

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Renderer::~Renderer() {
  if (!impl_) return;
  impl_->white.reset();
  if (impl_->context) {
    SDL_GL_MakeCurrent(impl_->window, impl_->context);
    glDeleteBuffers(1, &impl_->vbo);
    glDeleteBuffers(1, &impl_->ibo);
    glDeleteVertexArrays(1, &impl_->vao);
    glDeleteProgram(impl_->program);
    SDL_GL_DeleteContext(impl_->context);
    ++g_contextGeneration;
    g_contextLive = false;
  }
  if (impl_->window) SDL_DestroyWindow(impl_->window);
}

std::unique_ptr<Renderer> Renderer::create(const RendererOptions& options) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    logError("no video: ", SDL_GetError());
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL;
  if (!options.headless) flags |= SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  auto impl = std::make_unique<Impl>();
  impl->headless = options.headless;
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
  if (!impl->window) {
    logError("cannot open a window: ", SDL_GetError());
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    logError("cannot create a GLES 3 context: ", SDL_GetError());
    SDL_DestroyWindow(impl->window);
    impl->window = nullptr;
    return nullptr;
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  ++g_contextGeneration;
  g_contextLive = true;
  if (!options.headless) SDL_GL_SetSwapInterval(1);

  impl->program = linkProgram(kVertexShader, kFragmentShader);
  impl->viewportLoc = glGetUniformLocation(impl->program, "uViewport");
  glGenVertexArrays(1, &impl->vao);
  glGenBuffers(1, &impl->vbo);
  glGenBuffers(1, &impl->ibo);
  glBindVertexArray(impl->vao);
  glBindBuffer(GL_ARRAY_BUFFER, impl->vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->ibo);
  const auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), at(offsetof(GpuVertex, v) + offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), at(offsetof(GpuVertex, v) + offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), at(offsetof(GpuVertex, v) + offsetof(Vertex, r)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), at(offsetof(GpuVertex, textured)));

  std::unique_ptr<Renderer> r(new Renderer(std::move(impl)));
  r->updateSize();
  const uint8_t white[4] = {255, 255, 255, 255};
  r->impl_->white = r->createTexture(white, 1, 1);
  return r;
}

int Renderer::pixelWidth() const { return impl_->width; }
int Renderer::pixelHeight() const { return impl_->height; }

void Renderer::updateSize() {
  SDL_GL_GetDrawableSize(impl_->window, &impl_->width, &impl_->height);
}

void Renderer::beginFrame(Color clear) {
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  glViewport(0, 0, impl_->width, impl_->height);
  glDisable(GL_SCISSOR_TEST);
  impl_->clips.clear();
  glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
  glUseProgram(impl_->program);
  glUniform2f(impl_->viewportLoc, static_cast<float>(impl_->width), static_cast<float>(impl_->height));
  glBindVertexArray(impl_->vao);
  glActiveTexture(GL_TEXTURE0);
  impl_->drawCalls = 0;
  impl_->vertices.clear();
  impl_->indices.clear();
  impl_->batchTexture = nullptr;
  impl_->batchBlend = BlendMode::Normal;
}

void Renderer::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const uint32_t> indices, BlendMode blend) {
  if (vertices.empty() || indices.empty()) return;
  Impl& m = *impl_;
  const bool clipped = !m.clips.empty();
  const ClipRect clip = clipped ? m.clips.back() : ClipRect{};
  if (clipped && (clip.w <= 0 || clip.h <= 0)) return;  // clipped away entirely
  // The white texture is the same as no texture: such vertices never sample.
  if (texture == m.white.get()) texture = nullptr;
  if (!m.indices.empty()) {
    const bool textureFits = !texture || !m.batchTexture || texture == m.batchTexture;
    if (!textureFits || blend != m.batchBlend || clipped != m.batchClipped || (clipped && !(clip == m.batchClip)))
      m.flush();
  }
  if (texture) m.batchTexture = texture;
  m.batchBlend = blend;
  m.batchClipped = clipped;
  m.batchClip = clip;
  const auto base = static_cast<uint32_t>(m.vertices.size());
  const float textured = texture ? 1.0f : 0.0f;
  for (const Vertex& v : vertices) m.vertices.push_back({v, textured});
  for (uint32_t i : indices) m.indices.push_back(base + i);
}

void Renderer::drawQuad(const Texture* texture, const Vertex (&quad)[4], BlendMode blend) {
  static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  drawTriangles(texture, std::span<const Vertex>(quad, 4), std::span<const uint32_t>(idx, 6), blend);
}

void Renderer::pushClip(const Bounds& r) {
  ClipRect c{static_cast<int>(std::floor(r.xMin)), static_cast<int>(std::floor(r.yMin)),
             static_cast<int>(std::ceil(r.xMax)) - static_cast<int>(std::floor(r.xMin)),
             static_cast<int>(std::ceil(r.yMax)) - static_cast<int>(std::floor(r.yMin))};
  if (r.empty()) c = {0, 0, 0, 0};
  if (!impl_->clips.empty()) {
    const ClipRect& o = impl_->clips.back();
    const int x0 = std::max(c.x, o.x), y0 = std::max(c.y, o.y);
    const int x1 = std::min(c.x + c.w, o.x + o.w), y1 = std::min(c.y + c.h, o.y + o.h);
    c = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  impl_->clips.push_back(c);
}

void Renderer::popClip() {
  if (!impl_->clips.empty()) impl_->clips.pop_back();
}

void Renderer::endFrame(bool present) {
  impl_->flush();
  impl_->lastDrawCalls = impl_->drawCalls;
  if (present) SDL_GL_SwapWindow(impl_->window);
  else glFinish();
}

int Renderer::drawCallsLastFrame() const { return impl_->lastDrawCalls; }

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  width = impl_->width;
  height = impl_->height;
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL rows start at the bottom; flip to top row first.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + y * row;
    uint8_t* b = rgba.data() + (height - 1 - y) * row;
    std::copy(a, a + row, tmp.begin());
    std::copy(b, b + row, a);
    std::copy(tmp.begin(), tmp.end(), b);
  }
  return glGetError() == GL_NO_ERROR;
}

bool Renderer::saveScreenshot(const std::string& path) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!readPixels(px, w, h)) return false;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) logError("cannot save screenshot ", path, ": ", IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

TexturePtr Renderer::createTexture(const uint8_t* rgba, int width, int height) {
  // Premultiply on upload so blending is correct at soft edges.
  std::vector<uint8_t> pm(rgba, rgba + static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < pm.size(); i += 4) {
    const unsigned a = pm[i + 3];
    pm[i] = static_cast<uint8_t>((pm[i] * a + 127) / 255);
    pm[i + 1] = static_cast<uint8_t>((pm[i + 1] * a + 127) / 255);
    pm[i + 2] = static_cast<uint8_t>((pm[i + 2] * a + 127) / 255);
  }
  // No flush: the open batch binds its own texture when it draws.
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pm.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return std::make_shared<Texture>(id, width, height);
}

const TexturePtr& Renderer::whiteTexture() { return impl_->white; }

}  // namespace engine
