#pragma once
// GLSL sources of the renderer's programs (private to the renderer). Every program shares the
// vertex shader; the fragment shader is a common frame (texture, box coordinate, mask) around
// one shade() function per effect kind.
#include <string>

#include "engine/render/renderer.h"

namespace engine::shaders {

const char* vertexSource();
std::string fragmentSource(Shader kind, bool masked);

}  // namespace engine::shaders
