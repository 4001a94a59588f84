// qzSprite.cpp — the textured sprite: its setters and update bits, slot counts and buffer updates.
#include "render/qzSprite.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "render/detail/SpriteBuilder.h"
#include "render/detail/qzISpriteExtends.h"
#include "render/detail/qzSpriteUtility.h"

namespace qz2D {

using Detail::qzISpriteExtends;
using Detail::qzSpriteUtility;
using Detail::SpriteBuilder;

// ---- region and type

void qzSprite::textureInfo(qzTextureInfo* value) {
    if (isOnEnabled) {
        if (value)
            Show();
        else if (textureInfo_)
            Hide();
    }
    qzSpriteUtility::SetTextureInfo(*this, textureInfo_, value, useTextureOffset_, spriteType_);
}

void qzSprite::useTextureOffset(bool value) {
    if (useTextureOffset_ == value)
        return;
    useTextureOffset_ = value;
    updateFlags_ |= qzUpdateFlags::Vertex;
}

void qzSprite::spriteType(qzSpriteType value) {
    if (spriteType_ == value)
        return;
    if (value == qzSpriteType::Diced && textureInfo_ && textureInfo_->diceUnitWidth() == 0 &&
        textureInfo_->diceUnitHeight() == 0)
        engine::log::warning("The texture info is not diced!", this);
    if (value == qzSpriteType::Tiled) {
        keepShownSize();
        customSize_ = true;
    }
    spriteType_ = value;
    if (inLayer()) {
        UpdateBufferSize();
        updateFlags_ |= qzUpdateFlags::All;
    }
}

void qzSprite::tiledSpacing(engine::Vec2 value) {
    if (tiledSpacing_ == value)
        return;
    tiledSpacing_ = value;
    if (inLayer()) {
        UpdateBufferSize();
        updateFlags_ |= qzUpdateFlags::Vertex | qzUpdateFlags::UV;
    }
}

void qzSprite::borderOnly(bool value) {
    if (borderOnly_ == value)
        return;
    borderOnly_ = value;
    if (spriteType_ == qzSpriteType::Sliced && inLayer()) {
        UpdateBufferSize();
        updateFlags_ |= qzUpdateFlags::All;
    }
}

void qzSprite::customBorderSize(bool value) {
    if (customBorderSize_ == value)
        return;
    customBorderSize_ = value;
    if (spriteType_ == qzSpriteType::Sliced && inLayer())
        updateFlags_ |= qzUpdateFlags::Vertex;
}

namespace {

// Stores a border size; a sliced sprite in a layer rewrites its positions.
bool storeBorder(float& field, float value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

float qzSprite::leftBorderSize() const {
    if (customBorderSize_)
        return leftBorderSize_;
    return textureInfo_ ? float(textureInfo_->borderLeft) : 0.0f;
}

void qzSprite::leftBorderSize(float value) {
    if (storeBorder(leftBorderSize_, value) && spriteType_ == qzSpriteType::Sliced && inLayer())
        updateFlags_ |= qzUpdateFlags::Vertex;
}

float qzSprite::rightBorderSize() const {
    if (customBorderSize_)
        return rightBorderSize_;
    return textureInfo_ ? float(textureInfo_->borderRight) : 0.0f;
}

void qzSprite::rightBorderSize(float value) {
    if (storeBorder(rightBorderSize_, value) && spriteType_ == qzSpriteType::Sliced && inLayer())
        updateFlags_ |= qzUpdateFlags::Vertex;
}

float qzSprite::topBorderSize() const {
    if (customBorderSize_)
        return topBorderSize_;
    return textureInfo_ ? float(textureInfo_->borderTop) : 0.0f;
}

void qzSprite::topBorderSize(float value) {
    if (storeBorder(topBorderSize_, value) && spriteType_ == qzSpriteType::Sliced && inLayer())
        updateFlags_ |= qzUpdateFlags::Vertex;
}

float qzSprite::bottomBorderSize() const {
    if (customBorderSize_)
        return bottomBorderSize_;
    return textureInfo_ ? float(textureInfo_->borderBottom) : 0.0f;
}

void qzSprite::bottomBorderSize(float value) {
    if (storeBorder(bottomBorderSize_, value) && spriteType_ == qzSpriteType::Sliced && inLayer())
        updateFlags_ |= qzUpdateFlags::Vertex;
}

// ---- size

bool qzSprite::customSize() const {
    return spriteType_ == qzSpriteType::Tiled || customSize_;
}

void qzSprite::customSize(bool value) {
    if (spriteType_ == qzSpriteType::Tiled) {
        customSize_ = true;
        return;
    }
    if (customSize_ == value)
        return;
    customSize_ = value;
    const qzTextureInfo* ti = textureInfo_.get();
    if (ti && (float(ti->width) != width_ || float(ti->height) != height_)) {
        if (!value) {
            width_ = float(ti->width);
            height_ = float(ti->height);
        }
        updateFlags_ |= qzUpdateFlags::Vertex;
    }
}

float qzSprite::width() const {
    if (customSize_)
        return width_;
    return textureInfo_ ? float(textureInfo_->width) : 0.0f;
}

float qzSprite::height() const {
    if (customSize_)
        return height_;
    return textureInfo_ ? float(textureInfo_->height) : 0.0f;
}

void qzSprite::keepShownSize() {
    if (customSize_ || !textureInfo_)
        return;
    width_ = float(textureInfo_->width);
    height_ = float(textureInfo_->height);
}

void qzSprite::width(float value) {
    if (width() != value) {
        keepShownSize();
        width_ = value;
        updateFlags_ |= qzUpdateFlags::Vertex;
        customSize(true);
    }
    sizeChanged();
}

void qzSprite::height(float value) {
    if (height() != value) {
        keepShownSize();
        height_ = value;
        updateFlags_ |= qzUpdateFlags::Vertex;
        customSize(true);
    }
    sizeChanged();
}

void qzSprite::sizeChanged() {
    // A tiled sprite's tile count follows its size (also when the value was the same: its region may have
    // changed size since).
    if (spriteType_ == qzSpriteType::Tiled && inLayer()) {
        UpdateBufferSize();
        updateFlags_ |= qzUpdateFlags::UV;
    }
}

// ---- drawing

engine::Texture2D* qzSprite::texture() const {
    return textureInfo_ ? textureInfo_->texture.get() : nullptr;
}

bool qzSprite::visible() const {
    return isOnEnabled && textureInfo_;
}

void qzSprite::UpdateBufferSize() {
    int vertexCount = 0, indexCount = 0;
    qzISpriteExtends::GetVertexAndIndexCount(*this, vertexCount, indexCount);
    if (vertexCount == vertexCount_ && indexCount == indexCount_)
        return;
    if (inLayer())
        resizeLayerSlots(vertexCount, indexCount);
    else {
        vertexCount_ = vertexCount;
        indexCount_ = indexCount;
    }
}

void qzSprite::OnPreAddToLayer() {
    qzISpriteExtends::GetVertexAndIndexCount(*this, vertexCount_, indexCount_);
}

namespace {

// The builder for the sprite type, on the sprite's slots from (vb, ib).
void build(const qzSprite& sprite, const qzTextureInfo& ti, engine::Space space,
           qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs, qzList<int>* indices, int vb, int ib) {
    const bool offset = sprite.useTextureOffset();
    switch (sprite.spriteType()) {
    case qzSpriteType::Sliced:
        SpriteBuilder::SlicedUpdateBuffers(sprite, ti, offset, space, vertices, uvs, indices, vb, ib);
        break;
    case qzSpriteType::Tiled:
        SpriteBuilder::TiledUpdateBuffers(sprite, ti, offset, sprite.tiledSpacing(), space, vertices, uvs,
                                          indices, vb, ib);
        break;
    case qzSpriteType::Diced:
        SpriteBuilder::DicedUpdateBuffers(sprite, ti, offset, space, vertices, uvs, indices, vb, ib);
        break;
    default:
        SpriteBuilder::SimpleUpdateBuffers(sprite, ti, offset, space, vertices, uvs, indices, vb, ib);
    }
}

// Whether `count` slots from `start` lie inside the list.
template <class T> bool inside(const qzList<T>& list, int start, int count) {
    return start >= 0 && count >= 0 && start + count <= list.Count && list.Count <= list.Capacity();
}

} // namespace

qzUpdateFlags qzSprite::UpdateBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                                      qzList<engine::Color32>* colors32, qzList<int>* indices) {
    qzUpdateFlags result = qzLayeredSprite::UpdateBuffers(vertices, uvs, colors32, indices);
    engine::log::info("UpdateBuffers");
    const int vb = firstVertexSlot();
    const int ib = firstIndexSlot();

    if (const qzTextureInfo* ti = textureInfo_.get()) {
        build(*this, *ti, engine::Space::World, vertices, uvs, indices, vb, ib);
        if (colors32 && has(updateFlags_, qzUpdateFlags::Color) && inside(*colors32, vb, vertexCount_)) {
            engine::Color c = color_;
            c.a *= layerAlpha();
            const engine::Color32 c32 = engine::toColor32(c);
            std::fill_n(colors32->buffer.data() + vb, vertexCount_, c32);
        }
    } else if (updateFlags_ != qzUpdateFlags::None) {
        // No region: the sprite's triangles collapse onto its position.
        updateFlags_ = qzUpdateFlags::None;
        const engine::Vec3 position = transform().position();
        if (indices) {
            if (inside(vertices, vb, 1) && inside(*indices, ib, indexCount_)) {
                vertices.buffer[vb] = position;
                std::fill_n(indices->buffer.data() + ib, indexCount_, vb);
            }
            result |= qzUpdateFlags::Vertex | qzUpdateFlags::Index;
        } else {
            if (inside(vertices, vb, vertexCount_))
                std::fill_n(vertices.buffer.data() + vb, vertexCount_, position);
            result |= qzUpdateFlags::Vertex;
        }
    }
    result |= updateFlags_;
    updateFlags_ = qzUpdateFlags::None;
    return result;
}

std::vector<engine::Vec3> qzSprite::GetVertices(engine::Space space) {
    const qzTextureInfo* ti = textureInfo_.get();
    if (!ti || !inLayer())
        return {};
    UpdateBufferSize();
    if (vertexCount_ <= 0)
        return {};
    qzList<engine::Vec3>& scratch = qzList<engine::Vec3>::GetTempList();
    scratch.AddRange(vertexCount_);
    const bool offset = useTextureOffset_;
    switch (spriteType_) {
    case qzSpriteType::Sliced:
        SpriteBuilder::SimpleUpdateVertexBuffer(*this, *ti, offset, space, scratch, 0);
        SpriteBuilder::SimpleVertexBufferToSliced(*this, *ti, scratch, 0);
        break;
    case qzSpriteType::Tiled:
        SpriteBuilder::TiledUpdateVertexBuffer(*this, *ti, offset, tiledSpacing_, space, scratch, 0);
        break;
    case qzSpriteType::Diced:
        SpriteBuilder::SimpleUpdateVertexBuffer(*this, *ti, offset, space, scratch, 0);
        if (ti->isDiced())
            SpriteBuilder::SimpleVertexBufferToDiced(*this, *ti, scratch, 0);
        break;
    default:
        SpriteBuilder::SimpleUpdateVertexBuffer(*this, *ti, offset, space, scratch, 0);
    }
    std::vector<engine::Vec3> out(scratch.buffer.data(), scratch.buffer.data() + scratch.Count);
    scratch.Clear();
    return out;
}

} // namespace qz2D
