// qzSpriteBase.cpp — the common sprite setters and their update bits.
#include "framework/render/qzSpriteBase.h"

#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzClipping.h"
#include "framework/util/qzSetter.h"

namespace qz2D {

void qzSpriteBase::customSize(bool value) {
    customSize_ = value;
    raise(qzUpdateFlags::Vertex);
}

void qzSpriteBase::width(float value) {
    if (setRaising(width_, value, qzUpdateFlags::Vertex))
        customSize(true);
}

void qzSpriteBase::height(float value) {
    if (setRaising(height_, value, qzUpdateFlags::Vertex))
        customSize(true);
}

void qzSpriteBase::anchor(Anchor value) {
    setRaising(anchor_, value, qzUpdateFlags::Vertex);
}

void qzSpriteBase::color(engine::Color value) {
    setRaising(color_, value, qzUpdateFlags::Color);
}

void qzSpriteBase::offset(engine::Vec2 value) {
    setRaising(offset_, value, qzUpdateFlags::Vertex);
}

void qzSpriteBase::shear(engine::Vec2 value) {
    setRaising(shear_, value, qzUpdateFlags::Vertex);
}

void qzSpriteBase::shader(engine::Shader* value) {
    if (shader_.get() == value)
        return;
    shader_ = value;
    UpdateMaterial();
}

engine::Material* qzSpriteBase::material() {
    if (engine::Material* cached = material_.get())
        return cached;
    // The clipping rectangle's material comes first when the sprite is clipped; without a clipping
    // variant of the shader the sprite draws unclipped.
    if (qzClipping* c = clip_.get())
        material_ = c->GetClippedMaterial(shader_.get(), texture());
    if (!material_)
        material_ = qz2DRenderer::GetMaterial(world(), shader_.get(), texture());
    return material_.get();
}

void qzSpriteBase::clip(qzClipping* value) {
    if (clip_.get() == value)
        return;
    clip_ = value;
    if (value)
        value->Track(*this);
    UpdateMaterial();
}

void qzSpriteBase::SetClip(qzClipping* value) {
    qzClipping* current = clip_.get();
    if (current == value)
        return;
    if (value)
        value->Add(*this);
    else
        current->Remove(*this);
}

void qzSpriteBase::useOutline(bool value) {
    setRaising(useOutline_, value, qzUpdateFlags::All);
}

void qzSpriteBase::outlineWidth(float value) {
    if (setIfChanged(outlineWidth_, value) && useOutline_)
        raise(qzUpdateFlags::Vertex);
}

void qzSpriteBase::outlineColor(engine::Color value) {
    if (setIfChanged(outlineColor_, value) && useOutline_)
        raise(qzUpdateFlags::Color);
}

void qzSpriteBase::OnEnable() {
    isOnEnabled = true;
    if (visible())
        Show();
}

void qzSpriteBase::OnDisable() {
    isOnEnabled = false;
    Hide();
}

void qzSpriteBase::OnDestroy() {
    // Only this sprite leaves: removing it through the clip would unclip its whole object subtree, and
    // the clip keeps no list of its sprites that would need it.
    clip_.reset();
}

} // namespace qz2D
