// qz3DSprite.cpp — the textured stand-alone sprite: its setters and update bits, counts, buffer building,
// vertex and pixel queries, and region lookup by name.
#include "render/qz3DSprite.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "render/detail/SpriteBuilder.h"
#include "render/detail/qzISpriteExtends.h"
#include "render/detail/qzSpriteUtility.h"

#include <algorithm>
#include <string>

namespace qz2D {

using Detail::qzISpriteExtends;
using Detail::qzSpriteUtility;
using Detail::SpriteBuilder;

// ---- atlas and region

void qz3DSprite::atlas(qzAtlas* value) {
    if (value)
        atlas_ = value;
}

void qz3DSprite::textureInfo(qzTextureInfo* value) {
    if (value) {
        if (isOnEnabled)
            Show();
        textureSize_ = {float(value->width), float(value->height)};
    } else if (!isOnEnabled || !textureInfo_) {
        textureSize_ = {0, 0};
    } else {
        Hide();
    }
    qzSpriteUtility::SetTextureInfo(*this, textureInfo_, value, useTextureOffset_, spriteType_);
    if (value && atlas_.get() != value->atlas.get())
        atlas(value->atlas.get());
}

void qz3DSprite::SetTextureInfoByAtlasName(std::string_view name) {
    const qzAtlas* a = atlas_.get();
    if (!a) {
        engine::log::info("atlas not found this!", this);
        return;
    }
    if (qzTextureInfo* found = a->GetTextureInfoByName(name)) {
        textureInfo(found);
        return;
    }
    engine::log::info("qzTextureInfo not found this! " + std::string(name) + "/" +
                          std::to_string(a->textureInfos.size()),
                      this);
}

void qz3DSprite::SetTextureInfoByAtlasName(qzAtlas* atlas, std::string_view name) {
    if (!atlas)
        return;
    if (qzTextureInfo* found = atlas->GetTextureInfoByName(name))
        textureInfo(found);
}

// ---- type and layout

void qz3DSprite::useTextureOffset(bool value) {
    if (useTextureOffset_ == value)
        return;
    useTextureOffset_ = value;
    updateFlags_ |= qzUpdateFlags::Vertex;
}

void qz3DSprite::spriteType(qzSpriteType value) {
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
    UpdateBufferSize();
    updateFlags_ |= qzUpdateFlags::All;
}

void qz3DSprite::tiledSpacing(engine::Vec2 value) {
    if (tiledSpacing_ == value)
        return;
    tiledSpacing_ = value;
    UpdateBufferSize();
    updateFlags_ |= qzUpdateFlags::Vertex | qzUpdateFlags::UV;
}

void qz3DSprite::borderOnly(bool value) {
    if (borderOnly_ == value)
        return;
    borderOnly_ = value;
    UpdateBufferSize();
    if (spriteType_ == qzSpriteType::Sliced)
        updateFlags_ |= qzUpdateFlags::All;
}

void qz3DSprite::customBorderSize(bool value) {
    if (customBorderSize_ == value)
        return;
    customBorderSize_ = value;
    if (spriteType_ == qzSpriteType::Sliced)
        updateFlags_ |= qzUpdateFlags::Vertex;
}

void qz3DSprite::border(float& field, float value) {
    if (field == value)
        return;
    field = value;
    if (spriteType_ == qzSpriteType::Sliced)
        updateFlags_ |= qzUpdateFlags::Vertex;
}

void qz3DSprite::leftBorderSize(float value) {
    border(leftBorderSize_, value);
}

void qz3DSprite::rightBorderSize(float value) {
    border(rightBorderSize_, value);
}

void qz3DSprite::topBorderSize(float value) {
    border(topBorderSize_, value);
}

void qz3DSprite::bottomBorderSize(float value) {
    border(bottomBorderSize_, value);
}

// ---- size

bool qz3DSprite::customSize() const {
    return spriteType_ == qzSpriteType::Tiled || customSize_;
}

void qz3DSprite::customSize(bool value) {
    if (spriteType_ == qzSpriteType::Tiled) {
        customSize_ = true;
        return;
    }
    if (customSize_ == value)
        return;
    customSize_ = value;
    // Either way the size shown switches between the stored size and the region's; when they differ the
    // positions must follow.
    const qzTextureInfo* ti = textureInfo_.get();
    if (ti && (float(ti->width) != width_ || float(ti->height) != height_)) {
        if (!value) {
            width_ = float(ti->width);
            height_ = float(ti->height);
        }
        updateFlags_ |= qzUpdateFlags::Vertex;
    }
}

float qz3DSprite::width() const {
    if (customSize_)
        return width_;
    return textureInfo_ ? float(textureInfo_->width) : 0.0f;
}

float qz3DSprite::height() const {
    if (customSize_)
        return height_;
    return textureInfo_ ? float(textureInfo_->height) : 0.0f;
}

void qz3DSprite::keepShownSize() {
    if (customSize_ || !textureInfo_)
        return;
    width_ = float(textureInfo_->width);
    height_ = float(textureInfo_->height);
}

void qz3DSprite::width(float value) {
    if (width() != value) {
        keepShownSize();
        width_ = value;
        updateFlags_ |= qzUpdateFlags::Vertex;
        customSize(true);
    }
    sizeChanged();
}

void qz3DSprite::height(float value) {
    if (height() != value) {
        keepShownSize();
        height_ = value;
        updateFlags_ |= qzUpdateFlags::Vertex;
        customSize(true);
    }
    sizeChanged();
}

void qz3DSprite::sizeChanged() {
    // A tiled sprite's tile count follows its size (also for the same value: its region may have changed).
    if (spriteType_ == qzSpriteType::Tiled) {
        UpdateBufferSize();
        updateFlags_ |= qzUpdateFlags::UV;
    }
}

// ---- drawing

engine::Texture2D* qz3DSprite::texture() const {
    return textureInfo_ ? textureInfo_->texture.get() : nullptr;
}

bool qz3DSprite::visible() const {
    return isOnEnabled && textureInfo_;
}

void qz3DSprite::UpdateVertexAndIndexCount() {
    qzISpriteExtends::GetVertexAndIndexCount(*this, vertexCount_, indexCount_);
}

qzUpdateFlags qz3DSprite::UpdateBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                                        qzList<engine::Color32>* colors32, qzList<int>* indices) {
    const qzTextureInfo* ti = textureInfo_.get();
    if (!ti)
        return qzUpdateFlags::None;
    SpriteBuilder::UpdateBuffers(*this, *ti, engine::Space::Self, vertices, uvs, indices, 0, 0);
    if (colors32 && has(updateFlags_, qzUpdateFlags::Color) && vertexCount_ > 0 &&
        vertexCount_ <= colors32->Count) {
        std::fill_n(colors32->buffer.data(), vertexCount_, engine::toColor32(color_));
    }
    const qzUpdateFlags result = updateFlags_;
    updateFlags_ = qzUpdateFlags::None;
    return result;
}

std::vector<engine::Vec3> qz3DSprite::GetVertices(engine::Space space) {
    const qzTextureInfo* ti = textureInfo_.get();
    if (!ti)
        return {};
    UpdateBufferSize();
    if (vertexCount_ <= 0)
        return {};
    // No layer keeps the matrix of a stand-alone sprite up to date; world positions need the current one.
    if (space == engine::Space::World)
        cachedWorldMatrix_ = transform().localToWorld();
    qzList<engine::Vec3>& scratch = qzList<engine::Vec3>::GetTempList();
    scratch.AddRange(vertexCount_);
    SpriteBuilder::UpdateVertexBuffer(*this, *ti, space, scratch, 0);
    std::vector<engine::Vec3> out(scratch.buffer.data(), scratch.buffer.data() + scratch.Count);
    scratch.Clear();
    return out;
}

std::vector<engine::Color32> qz3DSprite::GetPixels() const {
    const qzTextureInfo* ti = textureInfo_.get();
    const engine::Texture2D* tex = ti ? ti->texture.get() : nullptr;
    if (!tex)
        return {};
    const int w = ti->rotatedWidth();
    const int h = ti->rotatedHeight();
    engine::log::info(std::to_string(w) + " : " + std::to_string(h), this);
    return tex->pixels(ti->x, ti->y, w, h);
}

} // namespace qz2D
