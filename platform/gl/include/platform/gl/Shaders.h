// Shaders.h — the GLSL behind the engine's shader descriptions, as text (no GL calls here).
//
// One program serves every engine::Shader with the same fragment variant; blending is GL state, not part of
// the program. The sources are GLSL 3.30 core and, with the other #version line, GLSL ES 3.00: nothing in
// their bodies differs between the two.
//
// Interface of every program (the renderer binds by these names and locations):
//   attributes  0 a_position (vec3), 1 a_uv (vec2), 2 a_color (vec4, normalised bytes), 3 a_normal (vec3)
//   uniforms    u_modelViewProjection, u_model (mat4; the model matrix only where world positions are
//               read: clipping, lighting), u_normalMatrix (mat3), u_mainTex (sampler2D, unit 0),
//               u_color (the material "_Color"), u_vertexColor (the mesh's one vertex colour, in the
//               uniformVertexColor variants), u_clipRect (centre x, centre y, width, height, world units),
//               u_lightPosition, u_lightDirection, u_lightColor (colour × intensity; zero without a light),
//               u_lightCone (cos outer half angle, cos inner half angle, range, light type), u_ambient
#pragma once

#include "platform/engine/Shader.h"

#include <cstdint>
#include <string>

namespace gfx {

enum class GlslDialect {
    Core330, // desktop OpenGL 3.3 core
    Es300,   // OpenGL ES 3.0 (and desktop contexts with ARB_ES3_compatibility)
};

// What changes the fragment program; everything else of an engine::Shader is GL state.
struct ShaderVariant {
    bool clipping = false;        // discards fragments outside u_clipRect
    bool vertexColor = false;     // tex × vertex colour
    bool vertexColorOnly = false; // (vertex rgb, vertex a × tex a); wins over vertexColor
    bool lit = false;             // × (ambient + one light)
    // The vertex colour is one value for the whole draw, read from u_vertexColor instead of per vertex;
    // the same arithmetic as the per-vertex variant, so the pixels are the same.
    bool uniformVertexColor = false;

    static ShaderVariant of(const engine::Shader& shader);
    // A small number that names the variant, for caches: equal keys, equal programs.
    std::uint32_t key() const;
    friend bool operator==(const ShaderVariant&, const ShaderVariant&) = default;
};

std::string vertexShaderSource(const ShaderVariant& variant, GlslDialect dialect = GlslDialect::Core330);
std::string fragmentShaderSource(const ShaderVariant& variant, GlslDialect dialect = GlslDialect::Core330);

} // namespace gfx
