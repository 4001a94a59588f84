/*
 * Holds a material's shader, main texture, named vectors and render queue, and raises version_
 * when a setter really changes one of them. Setting an equal value leaves version_ alone, so
 * comparing versions shows whether anything changed. The colour has no field of its own: it is the
 * vector named by kColorProperty.
 */
#include "platform/engine/Material.h"

#include "platform/engine/Log.h"

namespace engine {

namespace {
constexpr std::string_view kColorProperty = "_Color";

Vec4 toVec4(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
} // namespace

Material::Material(Shader* shader, std::string name)
    : EngineObject(std::move(name)),
      shader_(shader), vectors_{{std::string(kColorProperty), toVec4(Color::white())}} {
    // A missing shader is reported but accepted here, whereas setShader refuses null.
    if (!shader)
        log::error("Material: no shader given; the material draws nothing until it has one", this);
}

Material::Material(const Material& source, std::string name)
    : EngineObject(std::move(name)), shader_(source.shader_), mainTexture_(source.mainTexture_),
      vectors_(source.vectors_), renderQueue_(source.renderQueue_) {}

void Material::setShader(Shader* shader) {
    if (!shader) {
        log::error("Material.setShader: no shader given; keeping the current one", this);
        return;
    }
    if (shader_.get() == shader)
        return;
    shader_ = shader;
    ++version_;
}

void Material::setMainTexture(Texture2D* texture) {
    if (mainTexture_.get() == texture)
        return;
    mainTexture_ = texture;
    ++version_;
}

Color Material::color() const {
    Vec4 v = getVector(kColorProperty);
    return {v.x, v.y, v.z, v.w};
}

void Material::setColor(const Color& color) {
    setVector(kColorProperty, toVec4(color));
}

// The pointer leads into vectors_, so it must not be kept across an append.
Vec4* Material::findVector(std::string_view name) {
    for (auto& [key, value] : vectors_)
        if (key == name)
            return &value;
    return nullptr;
}

const Vec4* Material::findVector(std::string_view name) const {
    // The cast is sound because the other overload only searches and changes nothing.
    return const_cast<Material*>(this)->findVector(name);
}

void Material::setVector(std::string_view name, Vec4 value) {
    if (name.empty()) {
        log::error("Material.setVector: a property needs a name", this);
        return;
    }
    if (Vec4* slot = findVector(name)) {
        if (*slot == value)
            return;
        *slot = value;
    } else {
        vectors_.emplace_back(std::string(name), value);
    }
    ++version_;
}

Vec4 Material::getVector(std::string_view name) const {
    const Vec4* v = findVector(name);
    // An absent property reads as zero; hasProperty tells it apart from a stored zero.
    return v ? *v : Vec4(0);
}

bool Material::hasProperty(std::string_view name) const {
    return findVector(name) != nullptr;
}

int Material::renderQueue() const {
    // The material's own queue wins when it is not negative, then the shader's, then the opaque
    // default.
    if (renderQueue_ >= 0)
        return renderQueue_;
    const Shader* s = shader_.get();
    return s ? s->renderQueue() : kRenderQueueOpaque;
}

void Material::setRenderQueue(int queue) {
    // Negative values fold into one, so setting -5 after -2 counts as no change.
    if (queue < 0)
        queue = kRenderQueueFromShader;
    if (queue == renderQueue_)
        return;
    renderQueue_ = queue;
    ++version_;
}

} // namespace engine
