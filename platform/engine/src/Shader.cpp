/*
 * Keeps named shader descriptions in libraries and looks them up by name. A library owns its
 * shaders and hands out plain pointers and references to them. The built-in library is filled
 * once, on first use, and findShader searches only that one.
 */
#include "platform/engine/Shader.h"

#include "platform/engine/Log.h"

namespace engine {

Shader::Shader(std::string name, ShaderOptions options) : EngineObject(std::move(name)), options_(options) {
    // A negative queue means the caller left the choice open, so the blend mode decides; zero or
    // more is kept as given.
    if (options_.renderQueue < 0)
        options_.renderQueue =
            options_.blend == BlendMode::Alpha ? kRenderQueueTransparent : kRenderQueueOpaque;
}

// Names are unique within a library. For a name already present, the new options are ignored and
// the caller gets the existing shader.
Shader& ShaderLibrary::add(std::string name, ShaderOptions options) {
    if (Shader* existing = find(name)) {
        log::error("ShaderLibrary.add: a shader named \"" + name + "\" exists already; keeping it", existing);
        return *existing;
    }
    // Each shader has its own allocation, so references returned earlier stay valid when the
    // vector grows.
    shaders_.push_back(std::make_unique<Shader>(std::move(name), options));
    return *shaders_.back();
}

Shader* ShaderLibrary::find(std::string_view name) const {
    for (const auto& s : shaders_)
        if (s->name() == name)
            return s.get();
    return nullptr;
}

std::vector<Shader*> ShaderLibrary::all() const {
    std::vector<Shader*> out;
    out.reserve(shaders_.size());
    for (const auto& s : shaders_)
        out.push_back(s.get());
    return out;
}

const ShaderLibrary& ShaderLibrary::builtIn() {
    static ShaderLibrary library;
    // Filled inside a static initialiser so that the first callers on several threads wait for it.
    static const bool filled = [] {
        const BlendMode alpha = BlendMode::Alpha;
        library.add("qz2D/Alpha Blended", {.blend = alpha, .vertexColor = true});
        library.add("qz2D/Alpha Blended (Use Vertex Color)", {.blend = alpha, .vertexColorOnly = true});
        library.add("qz2D/Alpha Blended (Clipping)", {.blend = alpha, .clipping = true, .vertexColor = true});
        library.add("qz2D/Alpha Blended (Use Vertex Color) (Clipping)",
                    {.blend = alpha, .clipping = true, .vertexColorOnly = true});
        library.add("Unlit/Texture", {.blend = BlendMode::Opaque});
        library.add("Unlit/Transparent", {.blend = alpha});
        library.add("Lit/Spot", {.blend = BlendMode::Opaque, .vertexColor = true, .lit = true});
        return true;
    }();
    (void)filled;
    return library;
}

// Returns null for a name that is not built in; the match is exact.
Shader* findShader(std::string_view name) {
    return ShaderLibrary::builtIn().find(name);
}

} // namespace engine
