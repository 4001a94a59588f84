// qzTexturedSpriteBase.cpp — the shared setters of both textured sprites and their update bits.
#include "framework/render/detail/qzTexturedSpriteBase.h"

#include "framework/util/qzSetter.h"
#include "platform/engine/Log.h"

namespace qz2D::Detail {

// ---- type and layout

namespace {
// Base and the interface both declare UpdateBufferSize, so a plain call is ambiguous; through the
// interface it reaches the one final override.
void recountSlots(qzISprite& sprite) {
    sprite.UpdateBufferSize();
}
} // namespace

template <class Base> void qzTexturedSpriteBase<Base>::useTextureOffset(bool value) {
    this->setRaising(useTextureOffset_, value, qzUpdateFlags::Vertex);
}

template <class Base> void qzTexturedSpriteBase<Base>::spriteType(qzSpriteType value) {
    if (spriteType_ == value)
        return;
    if (value == qzSpriteType::Diced && textureInfo_ && textureInfo_->diceUnitWidth() == 0 &&
        textureInfo_->diceUnitHeight() == 0)
        engine::log::warning("The texture info is not diced!", this);
    if (value == qzSpriteType::Tiled) {
        keepShownSize();
        this->customSize_ = true;
    }
    spriteType_ = value;
    if (hasLiveSlots()) {
        recountSlots(*this);
        this->raise(qzUpdateFlags::All);
    }
}

template <class Base> void qzTexturedSpriteBase<Base>::tiledSpacing(engine::Vec2 value) {
    if (setIfChanged(tiledSpacing_, value) && hasLiveSlots()) {
        recountSlots(*this);
        this->raise(qzUpdateFlags::Vertex | qzUpdateFlags::UV);
    }
}

template <class Base> void qzTexturedSpriteBase<Base>::borderOnly(bool value) {
    if (!setIfChanged(borderOnly_, value))
        return;
    // A stand-alone sprite recounts whatever its type; a layered one only when sliced.
    if constexpr (kStandalone)
        recountSlots(*this);
    if (spriteType_ == qzSpriteType::Sliced && hasLiveSlots()) {
        if constexpr (!kStandalone)
            recountSlots(*this);
        this->raise(qzUpdateFlags::All);
    }
}

template <class Base> void qzTexturedSpriteBase<Base>::customBorderSize(bool value) {
    if (setIfChanged(customBorderSize_, value))
        slicedVertexChanged();
}

template <class Base> void qzTexturedSpriteBase<Base>::border(float& field, float value) {
    if (setIfChanged(field, value))
        slicedVertexChanged();
}

template <class Base> void qzTexturedSpriteBase<Base>::slicedVertexChanged() {
    if (spriteType_ == qzSpriteType::Sliced && hasLiveSlots())
        this->raise(qzUpdateFlags::Vertex);
}

// ---- size

template <class Base> void qzTexturedSpriteBase<Base>::customSize(bool value) {
    if (spriteType_ == qzSpriteType::Tiled) {
        this->customSize_ = true;
        return;
    }
    if (!setIfChanged(this->customSize_, value))
        return;
    // Either way the size shown switches between the stored size and the region's; when they differ the
    // positions must follow.
    const qzTextureInfo* ti = textureInfo_.get();
    if (ti && (float(ti->width) != this->width_ || float(ti->height) != this->height_)) {
        if (!value) {
            this->width_ = float(ti->width);
            this->height_ = float(ti->height);
        }
        this->raise(qzUpdateFlags::Vertex);
    }
}

template <class Base> float qzTexturedSpriteBase<Base>::width() const {
    if (this->customSize_)
        return this->width_;
    return textureInfo_ ? float(textureInfo_->width) : 0.0f;
}

template <class Base> float qzTexturedSpriteBase<Base>::height() const {
    if (this->customSize_)
        return this->height_;
    return textureInfo_ ? float(textureInfo_->height) : 0.0f;
}

template <class Base> void qzTexturedSpriteBase<Base>::keepShownSize() {
    if (this->customSize_ || !textureInfo_)
        return;
    this->width_ = float(textureInfo_->width);
    this->height_ = float(textureInfo_->height);
}

template <class Base> void qzTexturedSpriteBase<Base>::width(float value) {
    if (width() != value) {
        keepShownSize();
        this->width_ = value;
        this->raise(qzUpdateFlags::Vertex);
        customSize(true);
    }
    sizeChanged();
}

template <class Base> void qzTexturedSpriteBase<Base>::height(float value) {
    if (height() != value) {
        keepShownSize();
        this->height_ = value;
        this->raise(qzUpdateFlags::Vertex);
        customSize(true);
    }
    sizeChanged();
}

template <class Base> void qzTexturedSpriteBase<Base>::sizeChanged() {
    // A tiled sprite's tile count follows its size (also when the value was the same: its region may have
    // changed size since).
    if (spriteType_ == qzSpriteType::Tiled && hasLiveSlots()) {
        recountSlots(*this);
        this->raise(qzUpdateFlags::UV);
    }
}

template class qzTexturedSpriteBase<qzLayeredSprite>;
template class qzTexturedSpriteBase<qzStandaloneSprite>;

} // namespace qz2D::Detail
