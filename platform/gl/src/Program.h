// Program.h — one linked GL program per shader variant, with its uniform locations and a record of the
// uniforms last set, so draws re-set only what moved.
#pragma once

#include "GlCheck.h"
#include "platform/engine/EngineObject.h"
#include "platform/gl/Shaders.h"

#include <cstdint>
#include <string_view>

namespace gfx::detail {

struct Program {
    GLuint id = 0;
    // Uniform locations; -1 for those the variant does not use (setting them is a no-op).
    GLint modelViewProjection = -1, model = -1, normalMatrix = -1, mainTex = -1, color = -1, clipRect = -1;
    GLint vertexColor = -1;
    GLint lightPosition = -1, lightDirection = -1, lightColor = -1, lightCone = -1, ambient = -1;

    // What the uniforms hold now. Stamps and ids are never 0 when set by a draw, so 0 forces a reset.
    engine::InstanceId material = 0;
    std::uint64_t materialVersion = 0;
    std::uint64_t lightStamp = 0; // the frame whose light is loaded
};

// Compiles and links the variant; logs the GLSL log naming `what` and returns a program with id 0 on
// failure.
Program buildProgram(const ShaderVariant& variant, std::string_view what);
void destroyProgram(Program& program);

} // namespace gfx::detail
