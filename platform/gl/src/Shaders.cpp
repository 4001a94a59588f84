/*
 * Generates the GLSL for a shader variant by putting a short header of defines in front of one
 * fixed body per stage. The variant's flags become 0 or 1 macros, and the preprocessor then drops
 * the inputs, outputs and steps that the variant does not need. The same flags also pack into the
 * key under which the renderer caches the built program, so variants with equal keys share one
 * program.
 */
#include "platform/gl/Shaders.h"

namespace gfx {

namespace {

// The bodies are written once for both dialects; only this line differs.
const char* versionLine(GlslDialect dialect) {
    return dialect == GlslDialect::Es300 ? "#version 300 es\n" : "#version 330 core\n";
}

// GLSL wants #version ahead of any other directive, so that line comes first. Each flag is defined
// even when 0, because the bodies test values with #if rather than #ifdef.
std::string header(const ShaderVariant& v, GlslDialect dialect) {
    std::string s = versionLine(dialect);
    s += "#define ZEL_CLIPPING " + std::to_string(int(v.clipping)) + "\n";
    s += "#define ZEL_VERTEX_COLOR " + std::to_string(int(v.vertexColor)) + "\n";
    s += "#define ZEL_VERTEX_COLOR_ONLY " + std::to_string(int(v.vertexColorOnly)) + "\n";
    s += "#define ZEL_LIT " + std::to_string(int(v.lit)) + "\n";
    s += "#define ZEL_UNIFORM_VERTEX_COLOR " + std::to_string(int(v.uniformVertexColor)) + "\n";
    return s;
}

// Only what the fragment variant reads leaves the vertex stage: every output costs the driver work per
// vertex and per triangle.
constexpr const char* kVertexBody = R"(
precision highp float;

#define ZEL_WORLD_POSITION (ZEL_CLIPPING || ZEL_LIT)
#define ZEL_COLOR_VARYING ((ZEL_VERTEX_COLOR || ZEL_VERTEX_COLOR_ONLY) && !ZEL_UNIFORM_VERTEX_COLOR)

layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec3 a_normal;

uniform mat4 u_modelViewProjection;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;

out vec2 v_uv;
#if ZEL_COLOR_VARYING
out vec4 v_color;
#endif
#if ZEL_WORLD_POSITION
out vec3 v_worldPosition;
#endif
#if ZEL_LIT
out vec3 v_normal;
#endif

void main() {
    vec4 position = vec4(a_position, 1.0);
#if ZEL_WORLD_POSITION
    v_worldPosition = (u_model * position).xyz;
#endif
#if ZEL_LIT
    v_normal = u_normalMatrix * a_normal;
#endif
    v_uv = a_uv;
#if ZEL_COLOR_VARYING
    v_color = a_color;
#endif
    gl_Position = u_modelViewProjection * position;
}
)";

// The clip rectangle is centre xy and full size zw: (0, 0, 4, 2) keeps |x| up to 2 and |y| up to
// 1. Attenuation is (1 - (d/range)²)², so at half the range it is 0.75² = 0.5625. The cone holds
// the outer cosine in x and the larger inner cosine in y, which gives smoothstep its rising edges.
// With a uniform vertex colour, v_color is a macro for that uniform, so the code in main() stays
// the same.
constexpr const char* kFragmentBody = R"(
precision highp float;

in vec2 v_uv;
#if ZEL_UNIFORM_VERTEX_COLOR
uniform vec4 u_vertexColor;
#define v_color u_vertexColor
#elif ZEL_VERTEX_COLOR || ZEL_VERTEX_COLOR_ONLY
in vec4 v_color;
#endif
#if ZEL_CLIPPING || ZEL_LIT
in vec3 v_worldPosition;
#endif
#if ZEL_LIT
in vec3 v_normal;
#endif

uniform sampler2D u_mainTex;
uniform vec4 u_color;
uniform vec4 u_clipRect;
uniform vec3 u_lightPosition;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec4 u_lightCone;
uniform float u_ambient;

layout(location = 0) out vec4 o_color;

#if ZEL_LIT
// Light types as the renderer passes them in u_lightCone.w.
const float kSpot = 0.0;
const float kDirectional = 2.0;

vec3 lighting() {
    vec3 toLight = u_lightPosition - v_worldPosition;
    float distance = length(toLight);
    vec3 l = distance > 0.0 ? toLight / distance : -u_lightDirection;
    float attenuation = 1.0;
    if (u_lightCone.w == kDirectional) {
        l = -u_lightDirection;
    } else {
        // Falls smoothly to zero at the range instead of cutting off.
        float x = u_lightCone.z > 0.0 ? distance / u_lightCone.z : 1.0;
        attenuation = clamp(1.0 - x * x, 0.0, 1.0);
        attenuation *= attenuation;
    }
    if (u_lightCone.w == kSpot)
        attenuation *= smoothstep(u_lightCone.x, u_lightCone.y, dot(-l, u_lightDirection));
    // Two-sided: faces are not culled, so mirrored sprites light like their front.
    float facing = abs(dot(normalize(v_normal), l));
    return vec3(u_ambient) + u_lightColor * (attenuation * facing);
}
#endif

void main() {
#if ZEL_CLIPPING
    vec2 offset = abs(v_worldPosition.xy - u_clipRect.xy);
    if (offset.x > 0.5 * u_clipRect.z || offset.y > 0.5 * u_clipRect.w)
        discard;
#endif
    vec4 tex = texture(u_mainTex, v_uv);
#if ZEL_VERTEX_COLOR_ONLY
    vec4 c = vec4(v_color.rgb, v_color.a * tex.a);
#elif ZEL_VERTEX_COLOR
    vec4 c = tex * v_color;
#else
    vec4 c = tex;
#endif
    c *= u_color;
#if ZEL_LIT
    c.rgb *= lighting();
#endif
    o_color = c;
}
)";

} // namespace

// Whether the vertex colour can be a uniform depends on the mesh, not the shader, so it starts
// false and the renderer sets it per draw.
ShaderVariant ShaderVariant::of(const engine::Shader& shader) {
    return {.clipping = shader.clipping(),
            .vertexColor = shader.vertexColor(),
            .vertexColorOnly = shader.vertexColorOnly(),
            .lit = shader.lit(),
            .uniformVertexColor = false};
}

// One bit per flag: clipping with lit gives 1 + 8 = 9. A new flag needs a bit of its own, or two
// different variants would find the same cached program.
std::uint32_t ShaderVariant::key() const {
    return std::uint32_t(clipping) | std::uint32_t(vertexColor) << 1 | std::uint32_t(vertexColorOnly) << 2 |
           std::uint32_t(lit) << 3 | std::uint32_t(uniformVertexColor) << 4;
}

std::string vertexShaderSource(const ShaderVariant& variant, GlslDialect dialect) {
    return header(variant, dialect) + kVertexBody;
}

// Pass the same variant to both stages: an input read here needs the matching output that the
// vertex stage declares under the same flags, or the link fails.
std::string fragmentShaderSource(const ShaderVariant& variant, GlslDialect dialect) {
    return header(variant, dialect) + kFragmentBody;
}

} // namespace gfx
