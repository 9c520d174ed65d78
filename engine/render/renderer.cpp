#include "engine/render/renderer.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/shaders.h"

namespace engine {
namespace {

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
  glBlendEquation(GL_FUNC_ADD);
  switch (mode) {
    case BlendMode::Add: glBlendFunc(GL_ONE, GL_ONE); break;
    case BlendMode::Multiply: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::Screen: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
    case BlendMode::SourceIn: glBlendFunc(GL_DST_ALPHA, GL_ZERO); break;
    case BlendMode::Normal:
    default: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
  }
}

struct ClipRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const ClipRect&) const = default;
};

// What the GPU reads. Texture and box coordinates are stored multiplied by q.
struct GpuVertex {
  float x, y;
  float uq, vq, q;
  float bxq, byq;
  float r, g, b, a;
  float textured;
};

// Bumped whenever a GL context is made or destroyed. A texture remembers the generation it was
// made in and deletes its GL name only while that context is still the live one: a texture that
// outlives its runtime (held by a test or a late owner) must not delete a name in the next
// runtime's context.
unsigned g_contextGeneration = 0;
bool g_contextLive = false;

bool ownsName(unsigned generation) {
  return g_contextLive && generation == g_contextGeneration && SDL_GL_GetCurrentContext();
}

bool sameAffine(const Affine& a, const Affine& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

struct Program {
  GLuint id = 0;
  GLint viewport = -1, flip = -1, params = -1, maskFromFrag = -1;
};

// One level of drawing destination: the window (target null) or a render target.
struct Destination {
  RenderTarget* target = nullptr;
  int width = 0, height = 0;
  std::vector<ClipRect> clips;
};

}  // namespace

bool Shading::operator==(const Shading& o) const {
  return shader == o.shader && repeat == o.repeat && mask == o.mask && params == o.params &&
         (!mask || sameAffine(maskFromPixel, o.maskFromPixel));
}

namespace {
// Textures are made and dropped on the main thread; atomic all the same, since it costs nothing.
std::atomic<uint64_t> g_liveTextureBytes{0}, g_liveTextures{0};
// Bytes of textures dropped since free heap was last given back to the system. A software GL
// driver keeps texture storage on the C heap, which keeps what a freed scene held (a menu that
// builds every page can hold over 100 MB for a moment) unless it is asked to give it back.
std::atomic<uint64_t> g_droppedTextureBytes{0};
constexpr uint64_t kTrimAfterDroppedBytes = 8u << 20;
uint64_t textureBytes(int width, int height) {
  return width > 0 && height > 0 ? static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4 : 0;
}
}  // namespace

Texture::Texture(unsigned id, int width, int height)
    : id_(id), width_(width), height_(height), generation_(g_contextGeneration) {
  g_liveTextureBytes += textureBytes(width_, height_);
  ++g_liveTextures;
}

uint64_t Texture::liveBytes() { return g_liveTextureBytes.load(); }
uint64_t Texture::liveCount() { return g_liveTextures.load(); }

Texture::~Texture() {
  g_liveTextureBytes -= textureBytes(width_, height_);
  g_droppedTextureBytes += textureBytes(width_, height_);
  --g_liveTextures;
  if (id_ && ownsName(generation_)) glDeleteTextures(1, &id_);
}

RenderTarget::RenderTarget(unsigned framebuffer, TexturePtr texture)
    : framebuffer_(framebuffer), texture_(std::move(texture)), generation_(g_contextGeneration) {}

RenderTarget::~RenderTarget() {
  if (framebuffer_ && ownsName(generation_)) glDeleteFramebuffers(1, &framebuffer_);
}

struct Renderer::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GLuint vao = 0, vbo = 0, ibo = 0, repeatSampler = 0;
  Program programs[static_cast<int>(Shader::Count)][2];
  int width = 0, height = 0;
  int maxTexture = 2048;
  bool headless = false;

  // The open batch: everything in it shares one texture (untextured vertices fit any), one
  // blend mode, one shading and one clip. batchTexture stays null while the batch holds only
  // shapes.
  std::vector<GpuVertex> vertices;
  std::vector<uint32_t> indices;
  const Texture* batchTexture = nullptr;
  BlendMode batchBlend = BlendMode::Normal;
  Shading batchShading;
  bool batchClipped = false;
  ClipRect batchClip;
  // The window, then every target begun and not yet ended. Each keeps its own clips, pushed by
  // the tree; they take effect on the next submission, so a clip that encloses nothing costs
  // no draw call.
  std::vector<Destination> destinations;
  int drawCalls = 0, lastDrawCalls = 0;
  TexturePtr white;

  Destination& dest() { return destinations.back(); }

  Program& program(Shader kind, bool masked) {
    Program& p = programs[static_cast<int>(kind)][masked ? 1 : 0];
    if (p.id) return p;
    const std::string fs = shaders::fragmentSource(kind, masked);
    p.id = linkProgram(shaders::vertexSource(), fs.c_str());
    p.viewport = glGetUniformLocation(p.id, "uViewport");
    p.flip = glGetUniformLocation(p.id, "uFlip");
    p.params = glGetUniformLocation(p.id, "uP");
    p.maskFromFrag = glGetUniformLocation(p.id, "uMaskFromFrag");
    glUseProgram(p.id);
    glUniform1i(glGetUniformLocation(p.id, "uTex"), 0);
    glUniform1i(glGetUniformLocation(p.id, "uMask"), 1);
    return p;
  }

  void bindDestination() {
    const Destination& d = dest();
    glBindFramebuffer(GL_FRAMEBUFFER, d.target ? d.target->framebuffer() : 0);
    glViewport(0, 0, d.width, d.height);
  }

  void flush() {
    if (indices.empty()) return;
    const Destination& d = dest();
    const bool onWindow = d.target == nullptr;
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    const Shading& s = batchShading;
    const Program& p = program(s.shader, s.mask != nullptr);
    glUseProgram(p.id);
    glUniform2f(p.viewport, static_cast<float>(d.width), static_cast<float>(d.height));
    glUniform1f(p.flip, onWindow ? 1.0f : -1.0f);
    if (s.shader != Shader::Plain) glUniform4fv(p.params, 4, s.params.data());
    if (s.mask) {
      // gl_FragCoord counts rows from the bottom; the caller's pixels count from the top only
      // on the window (a target's first row is its top).
      const Affine fragToPixel =
          onWindow ? Affine{1, 0, 0, -1, 0, static_cast<float>(d.height)} : Affine{};
      const Affine m = s.maskFromPixel * fragToPixel;
      const float mat[9] = {m.a, m.b, 0, m.c, m.d, 0, m.tx, m.ty, 1};
      glUniformMatrix3fv(p.maskFromFrag, 1, GL_FALSE, mat);
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, s.mask->id());
      glActiveTexture(GL_TEXTURE0);
    }
    glBindTexture(GL_TEXTURE_2D, batchTexture ? batchTexture->id() : white->id());
    glBindSampler(0, s.repeat ? repeatSampler : 0);
    applyBlend(batchBlend);
    if (batchClipped) {
      glEnable(GL_SCISSOR_TEST);
      // GL's scissor origin is the bottom-left corner on the window; a target's rows are ours.
      const int y = onWindow ? d.height - (batchClip.y + batchClip.h) : batchClip.y;
      glScissor(batchClip.x, y, batchClip.w, batchClip.h);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
    vertices.clear();
    indices.clear();
    batchTexture = nullptr;
  }

  // Opens (or continues) the batch for a submission; false when it is clipped away entirely.
  bool prepare(const Texture*& texture, const Shading& shading, BlendMode blend) {
    const auto& clips = dest().clips;
    const bool clipped = !clips.empty();
    const ClipRect clip = clipped ? clips.back() : ClipRect{};
    if (clipped && (clip.w <= 0 || clip.h <= 0)) return false;
    // The white texture is the same as no texture: such vertices never sample. A tiled fill
    // always samples its texture.
    if (texture == white.get() && !shading.repeat) texture = nullptr;
    if (!indices.empty()) {
      const bool textureFits = !texture || !batchTexture || texture == batchTexture;
      if (!textureFits || blend != batchBlend || clipped != batchClipped || (clipped && !(clip == batchClip)) ||
          !(shading == batchShading))
        flush();
    }
    if (texture) batchTexture = texture;
    batchBlend = blend;
    batchShading = shading;
    batchClipped = clipped;
    batchClip = clip;
    return true;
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
    glDeleteSamplers(1, &impl_->repeatSampler);
    for (auto& kind : impl_->programs)
      for (auto& p : kind)
        if (p.id) glDeleteProgram(p.id);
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
  // With no X11 or Wayland display SDL falls back to a driver that draws into memory: a window
  // asked for there would run unseen. Offscreen drawing is what --headless asks for, not a
  // fallback.
  if (!options.headless) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
      logError("no display available (video driver ", driver ? driver : "none", ")");
      return nullptr;
    }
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

  // The plain program is built now; effect programs when first used.
  impl->program(Shader::Plain, false);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &impl->maxTexture);
  glGenSamplers(1, &impl->repeatSampler);
  glSamplerParameteri(impl->repeatSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(impl->repeatSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(impl->repeatSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(impl->repeatSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glGenVertexArrays(1, &impl->vao);
  glGenBuffers(1, &impl->vbo);
  glGenBuffers(1, &impl->ibo);
  glBindVertexArray(impl->vao);
  glBindBuffer(GL_ARRAY_BUFFER, impl->vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, impl->ibo);
  const auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
  const auto attrib = [&](GLuint index, GLint size, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), at(offset));
  };
  attrib(0, 2, offsetof(GpuVertex, x));
  attrib(1, 3, offsetof(GpuVertex, uq));
  attrib(2, 2, offsetof(GpuVertex, bxq));
  attrib(3, 4, offsetof(GpuVertex, r));
  attrib(4, 1, offsetof(GpuVertex, textured));

  std::unique_ptr<Renderer> r(new Renderer(std::move(impl)));
  r->updateSize();
  r->impl_->destinations.push_back({nullptr, r->impl_->width, r->impl_->height, {}});
  const uint8_t white[4] = {255, 255, 255, 255};
  r->impl_->white = r->createTexture(white, 1, 1);
  return r;
}

int Renderer::pixelWidth() const { return impl_->width; }
int Renderer::pixelHeight() const { return impl_->height; }

void Renderer::updateSize() {
  SDL_GL_GetDrawableSize(impl_->window, &impl_->width, &impl_->height);
  if (!impl_->destinations.empty()) {
    impl_->destinations.front().width = impl_->width;
    impl_->destinations.front().height = impl_->height;
  }
}

void Renderer::beginFrame(Color clear) {
  Impl& m = *impl_;
  // Once a scene's textures are gone, at the frame after, not once for each of them.
  if (g_droppedTextureBytes >= kTrimAfterDroppedBytes) {
    g_droppedTextureBytes = 0;
    malloc_trim(0);
  }
  SDL_GL_MakeCurrent(m.window, m.context);
  m.destinations.resize(1);  // a target left open by a failed draw ends here
  m.dest().clips.clear();
  m.bindDestination();
  glDisable(GL_SCISSOR_TEST);
  glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
  glClear(GL_COLOR_BUFFER_BIT);
  glActiveTexture(GL_TEXTURE0);
  m.drawCalls = 0;
  m.vertices.clear();
  m.indices.clear();
  m.batchTexture = nullptr;
  m.batchBlend = BlendMode::Normal;
  m.batchShading = Shading{};
}

void Renderer::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                             std::span<const uint32_t> indices, BlendMode blend) {
  if (vertices.empty() || indices.empty()) return;
  Impl& m = *impl_;
  static const Shading plain;
  if (!m.prepare(texture, plain, blend)) return;
  const auto base = static_cast<uint32_t>(m.vertices.size());
  const float textured = texture ? 1.0f : 0.0f;
  m.vertices.reserve(m.vertices.size() + vertices.size());
  for (const Vertex& v : vertices)
    m.vertices.push_back({v.x, v.y, v.u, v.v, 1, v.u, v.v, v.r, v.g, v.b, v.a, textured});
  m.indices.reserve(m.indices.size() + indices.size());
  for (uint32_t i : indices) m.indices.push_back(base + i);
}

void Renderer::drawQuad(const Texture* texture, const Vertex (&quad)[4], BlendMode blend) {
  static const uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  drawTriangles(texture, std::span<const Vertex>(quad, 4), std::span<const uint32_t>(idx, 6), blend);
}

void Renderer::drawShaded(const Texture* texture, const Shading& shading, std::span<const ShadedVertex> vertices,
                          std::span<const uint32_t> indices, BlendMode blend) {
  if (vertices.empty() || indices.empty()) return;
  Impl& m = *impl_;
  if (!m.prepare(texture, shading, blend)) return;
  const auto base = static_cast<uint32_t>(m.vertices.size());
  const float textured = texture ? 1.0f : 0.0f;
  m.vertices.reserve(m.vertices.size() + vertices.size());
  for (const ShadedVertex& v : vertices)
    m.vertices.push_back({v.x, v.y, v.u * v.q, v.v * v.q, v.q, v.bx * v.q, v.by * v.q, v.r, v.g, v.b, v.a, textured});
  m.indices.reserve(m.indices.size() + indices.size());
  for (uint32_t i : indices) m.indices.push_back(base + i);
}

void Renderer::pushClip(const Bounds& r) {
  ClipRect c{static_cast<int>(std::floor(r.xMin)), static_cast<int>(std::floor(r.yMin)),
             static_cast<int>(std::ceil(r.xMax)) - static_cast<int>(std::floor(r.xMin)),
             static_cast<int>(std::ceil(r.yMax)) - static_cast<int>(std::floor(r.yMin))};
  if (r.empty()) c = {0, 0, 0, 0};
  auto& clips = impl_->dest().clips;
  if (!clips.empty()) {
    const ClipRect& o = clips.back();
    const int x0 = std::max(c.x, o.x), y0 = std::max(c.y, o.y);
    const int x1 = std::min(c.x + c.w, o.x + o.w), y1 = std::min(c.y + c.h, o.y + o.h);
    c = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
  clips.push_back(c);
}

void Renderer::popClip() {
  auto& clips = impl_->dest().clips;
  if (!clips.empty()) clips.pop_back();
}

void Renderer::endFrame(bool present) {
  Impl& m = *impl_;
  while (m.destinations.size() > 1) endTarget();
  m.flush();
  m.lastDrawCalls = m.drawCalls;
  if (present) SDL_GL_SwapWindow(m.window);
  else glFinish();
}

int Renderer::drawCallsLastFrame() const { return impl_->lastDrawCalls; }

RenderTargetPtr Renderer::createTarget(int width, int height) {
  width = std::clamp(width, 1, impl_->maxTexture);
  height = std::clamp(height, 1, impl_->maxTexture);
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
  GLuint tex = 0, fbo = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  auto texture = std::make_shared<Texture>(tex, width, height);
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  auto target = std::make_shared<RenderTarget>(fbo, std::move(texture));
  if (status == GL_FRAMEBUFFER_COMPLETE) {
    // Starts transparent.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  impl_->bindDestination();
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    logError("render target ", width, "x", height, " incomplete: ", status);
    return nullptr;
  }
  return target;
}

void Renderer::beginTarget(RenderTarget& target, bool clear) {
  Impl& m = *impl_;
  SDL_GL_MakeCurrent(m.window, m.context);
  m.flush();
  m.destinations.push_back({&target, target.width(), target.height(), {}});
  m.bindDestination();
  if (clear) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
  }
}

void Renderer::endTarget() {
  Impl& m = *impl_;
  if (m.destinations.size() <= 1) return;
  m.flush();
  m.destinations.pop_back();
  m.bindDestination();
}

int Renderer::targetWidth() const { return impl_->dest().width; }
int Renderer::targetHeight() const { return impl_->dest().height; }
int Renderer::maxTextureSize() const { return impl_->maxTexture; }

bool Renderer::readTargetPixels(const RenderTarget& target, std::vector<uint8_t>& rgba) {
  Impl& m = *impl_;
  m.flush();
  rgba.assign(static_cast<size_t>(target.width()) * target.height() * 4, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, target.width(), target.height(), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  m.bindDestination();
  return glGetError() == GL_NO_ERROR;
}

bool Renderer::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  width = impl_->width;
  height = impl_->height;
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  impl_->bindDestination();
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

bool Renderer::saveScreenshot(const std::string& path, std::string* error) {
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  if (!readPixels(px, w, h)) {
    if (error) *error = "cannot read the drawn frame";
    return false;
  }
  return writePng(path, px.data(), w, h, error);
}

TexturePtr Renderer::createTexture(const uint8_t* rgba, int width, int height) {
  // No flush: the open batch binds its own texture when it draws.
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // Premultiplied on upload so blending is correct at soft edges, a band of rows at a time: a
  // second whole copy of a large picture would only grow the heap for a moment and stay with it.
  constexpr size_t kBandBytes = 256 * 1024;
  const size_t rowBytes = static_cast<size_t>(std::max(width, 0)) * 4;
  if (rgba && rowBytes > 0 && height > 0) {
    const int bandRows = static_cast<int>(std::max<size_t>(1, kBandBytes / rowBytes));
    std::vector<uint8_t> band(static_cast<size_t>(std::min(bandRows, height)) * rowBytes);
    for (int y = 0; y < height; y += bandRows) {
      const int rows = std::min(bandRows, height - y);
      const uint8_t* from = rgba + static_cast<size_t>(y) * rowBytes;
      const size_t bytes = static_cast<size_t>(rows) * rowBytes;
      for (size_t i = 0; i < bytes; i += 4) {
        const unsigned a = from[i + 3];
        band[i] = static_cast<uint8_t>((from[i] * a + 127) / 255);
        band[i + 1] = static_cast<uint8_t>((from[i + 1] * a + 127) / 255);
        band[i + 2] = static_cast<uint8_t>((from[i + 2] * a + 127) / 255);
        band[i + 3] = static_cast<uint8_t>(a);
      }
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, y, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
    }
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return std::make_shared<Texture>(id, width, height);
}

const TexturePtr& Renderer::whiteTexture() { return impl_->white; }

void unpremultiply(std::vector<uint8_t>& rgba) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    const unsigned a = rgba[i + 3];
    if (a == 0 || a == 255) continue;
    for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<uint8_t>(std::min(255u, (rgba[i + c] * 255 + a / 2) / a));
  }
}

}  // namespace engine
