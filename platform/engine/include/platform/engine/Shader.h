// Shader.h — what a material draws with, as a description the backend turns into a program: blending,
// clipping, how texture and colours combine, lighting, and where in the frame it draws (render queue).
//
// Fragment colour, before blending (tex = main texture sample, vc = vertex colour, mc = material "_Color"):
//   default:          tex × mc
//   vertexColor:      tex × vc × mc
//   vertexColorOnly:  (vc.rgb, vc.a × tex.a) × mc        — dynamic-font text: the glyph texture gives alpha
//   lit:              the default, times the light of one spot Light
//   clipping:         fragments outside the material vector "_ClipRect" (centre x, centre y, width,
//                     height in world units) are discarded
//
// Shaders are immutable once made. A ShaderLibrary owns its shaders for its whole life; the built-in
// library lives as long as the program. Names are exact and case-sensitive.
#pragma once

#include "platform/engine/EngineObject.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class BlendMode {
    Opaque, // writes colour and depth, no blending
    Alpha,  // source alpha over what is there; no depth writes
};

inline constexpr int kRenderQueueOpaque = 2000;      // drawn first, front to back as the backend likes
inline constexpr int kRenderQueueTransparent = 3000; // drawn after, back to front by camera distance

struct ShaderOptions {
    BlendMode blend = BlendMode::Opaque;
    bool clipping = false;
    bool vertexColor = false;     // multiplies by the vertex colour
    bool vertexColorOnly = false; // vertex colour with the texture's alpha only
    bool lit = false;             // lit by one spot light
    int renderQueue = -1;         // below 0: from the blend mode
};

class Shader : public EngineObject {
public:
    explicit Shader(std::string name, ShaderOptions options = {});

    BlendMode blendMode() const { return options_.blend; }
    bool transparent() const { return options_.blend == BlendMode::Alpha; }
    bool clipping() const { return options_.clipping; }
    bool vertexColor() const { return options_.vertexColor; }
    bool vertexColorOnly() const { return options_.vertexColorOnly; }
    bool lit() const { return options_.lit; }
    int renderQueue() const { return options_.renderQueue; }

private:
    ShaderOptions options_;
};

// Shaders by exact name.
class ShaderLibrary {
public:
    ShaderLibrary() = default;
    ShaderLibrary(const ShaderLibrary&) = delete;
    ShaderLibrary& operator=(const ShaderLibrary&) = delete;

    // Adds a shader; a name already present logs an error and gives the shader already there, so materials
    // that hold it never lose it.
    Shader& add(std::string name, ShaderOptions options = {});
    // None when absent; not logged, since callers probe for optional shaders.
    Shader* find(std::string_view name) const;
    // Every shader in the order added.
    std::vector<Shader*> all() const;

    // "qz2D/Alpha Blended", "qz2D/Alpha Blended (Use Vertex Color)", "qz2D/Alpha Blended (Clipping)",
    // "qz2D/Alpha Blended (Use Vertex Color) (Clipping)", "Unlit/Texture", "Unlit/Transparent", "Lit/Spot".
    // Filled once and never added to afterwards, so every world of the process shares it.
    static const ShaderLibrary& builtIn();

private:
    std::vector<std::unique_ptr<Shader>> shaders_;
};

// ShaderLibrary::builtIn().find(name).
Shader* findShader(std::string_view name);

} // namespace engine
