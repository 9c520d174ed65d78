#include "engine/render/shaders.h"

namespace engine::shaders {
namespace {

// uFlip is 1 on the window (GL rows start at the bottom, pixels at the top) and −1 in a render
// target, so a target's first row holds its top pixels, as an uploaded picture's does.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aUvq;
layout(location = 2) in vec2 aBoxq;
layout(location = 3) in vec4 aColor;
layout(location = 4) in float aTextured;
uniform vec2 uViewport;
uniform float uFlip;
out vec3 vUvq;
out vec2 vBoxq;
out vec4 vColor;
flat out float vTextured;
void main() {
  vUvq = aUvq;
  vBoxq = aBoxq;
  vTextured = aTextured;
  vColor = vec4(aColor.rgb * aColor.a, aColor.a);
  float y = aPos.y / uViewport.y * 2.0 - 1.0;
  gl_Position = vec4(aPos.x / uViewport.x * 2.0 - 1.0, -y * uFlip, 0.0, 1.0);
}
)";

// Textures hold premultiplied alpha; the vertex colour is premultiplied in the vertex shader.
// Untextured geometry (shapes) is flagged per vertex and reads white instead of the bound
// texture, so it joins whatever picture batch is open instead of splitting it. Texture and box
// coordinates arrive multiplied by q and are divided here: projective interpolation.
const char* kFrame = R"(
precision highp float;
uniform sampler2D uTex;
uniform sampler2D uMask;
uniform vec4 uP[4];
uniform mat3 uMaskFromFrag;
in vec3 vUvq;
in vec2 vBoxq;
in vec4 vColor;
flat in float vTextured;
out vec4 fragColor;
vec2 texUv() { return vUvq.xy / vUvq.z; }
vec2 boxUv() { return vBoxq / vUvq.z; }
vec4 texel(vec2 uv) { return vTextured > 0.5 ? texture(uTex, uv) : vec4(1.0); }
vec4 shade();
void main() {
  vec4 c = shade();
#ifdef MASKED
  vec2 m = (uMaskFromFrag * vec3(gl_FragCoord.xy, 1.0)).xy;
  float inside = step(0.0, m.x) * step(m.x, 1.0) * step(0.0, m.y) * step(m.y, 1.0);
  c *= texture(uMask, m).a * inside;
#endif
  fragColor = c;
}
)";

const char* kPlain = R"(
vec4 shade() { return texel(texUv()) * vColor; }
)";

// Rec. 601 luminance; premultiplied colours keep their alpha.
const char* kDesaturate = R"(
vec4 shade() {
  vec4 c = texel(texUv()) * vColor;
  float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  c.rgb = mix(c.rgb, vec3(l), clamp(uP[0].x, 0.0, 1.0));
  return c;
}
)";

// The box is swept along the direction: t is 0 at the box corner the direction points away
// from and 1 at the opposite one. The shown part grows with progress, with a ramp of
// `smoothness` (in t) at its edge, reaching nothing at 0 and everything at 1.
const char* kWipe = R"(
vec4 shade() {
  vec2 d = uP[0].xy;
  float len = length(d);
  d = len > 0.0 ? d / len : vec2(1.0, 0.0);
  float lo = min(d.x, 0.0) + min(d.y, 0.0), hi = max(d.x, 0.0) + max(d.y, 0.0);
  float t = (dot(boxUv(), d) - lo) / max(hi - lo, 1e-6);
  float s = max(uP[0].z, 0.0), p = clamp(uP[0].w, 0.0, 1.0);
  float edge = p * (1.0 + s);
  float a = s > 0.0 ? clamp((edge - t) / s, 0.0, 1.0) : step(t, edge) * step(1e-6, p);
  return texel(texUv()) * vColor * a;
}
)";

const char* kGradient = R"(
vec4 shade() {
  vec2 b = boxUv() - uP[2].xy;
  float dist = length(vec2(b.x * uP[3].x, b.y));
  float inner = uP[2].z, outer = uP[2].w;
  float f = outer > inner ? clamp((dist - inner) / (outer - inner), 0.0, 1.0) : step(inner, dist);
  f = f * f * (3.0 - 2.0 * f);
  vec4 g = mix(uP[0], uP[1], f);
  g.rgb *= g.a;
  return texel(texUv()) * g * vColor.a;
}
)";

// One axis of a separable Gaussian: 2n+1 taps `step` apart, weights exp(−i²/2σ²) normalised.
const char* kBlur = R"(
vec4 regionTexel(vec2 uv) {
  vec4 r = uP[1];
  bool inside = uv.x >= r.x && uv.x <= r.z && uv.y >= r.y && uv.y <= r.w;
  return inside ? texture(uTex, uv) : vec4(0.0);
}
vec4 shade() {
  vec2 uv = texUv();
  int n = int(uP[0].z + 0.5);
  float sigma = max(uP[0].w, 1e-3);
  float k = -0.5 / (sigma * sigma);
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int i = -n; i <= n; ++i) {
    float fi = float(i);
    float w = exp(fi * fi * k);
    sum += w * regionTexel(uv + uP[0].xy * fi);
    total += w;
  }
  return sum / total * vColor;
}
)";

}  // namespace

const char* vertexSource() { return kVertex; }

std::string fragmentSource(Shader kind, bool masked) {
  std::string s = "#version 300 es\n";
  if (masked) s += "#define MASKED 1\n";
  s += kFrame;
  switch (kind) {
    case Shader::Desaturate: s += kDesaturate; break;
    case Shader::LinearWipe: s += kWipe; break;
    case Shader::RadialGradient: s += kGradient; break;
    case Shader::DirectionalBlur: s += kBlur; break;
    case Shader::Plain:
    default: s += kPlain; break;
  }
  return s;
}

}  // namespace engine::shaders
