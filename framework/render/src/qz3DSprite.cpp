// qz3DSprite.cpp — the textured stand-alone sprite: its atlas and region setters, counts, buffer building,
// vertex and pixel queries, and region lookup by name.
#include "framework/render/qz3DSprite.h"

#include "framework/render/detail/SpriteBuilder.h"
#include "framework/render/detail/qzISpriteExtends.h"
#include "framework/render/detail/qzSpriteUtility.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

#include <algorithm>
#include <string>

namespace qz2D {

using Detail::qzISpriteExtends;
using Detail::qzSpriteUtility;
using Detail::SpriteBuilder;

// ---- atlas and region

void qz3DSprite::atlas(qzAtlas* value) {
    // Null is ignored, so a region without an atlas leaves the sprite with the atlas it had.
    if (value)
        atlas_ = value;
}

void qz3DSprite::textureInfo(qzTextureInfo* value) {
    // This block has to run before SetTextureInfo replaces textureInfo_, because it asks whether
    // the sprite had a region until now. Clearing the region of an enabled sprite that had one
    // hides it and keeps textureSize_; in the other null cases the size is zeroed.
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
    // The atlas follows the region, so choosing a region from another atlas also changes where
    // later lookups by name search.
    if (value && atlas_.get() != value->atlas.get())
        atlas(value->atlas.get());
}

void qz3DSprite::SetTextureInfoByAtlasName(std::string_view name) {
    const qzAtlas* a = atlas_.get();
    // A missing atlas or an unknown name is only logged, and the current region stays.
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

// Unlike the overload above, this one fails silently. The sprite's atlas is then taken from the
// region found, not from the argument.
void qz3DSprite::SetTextureInfoByAtlasName(qzAtlas* atlas, std::string_view name) {
    if (!atlas)
        return;
    if (qzTextureInfo* found = atlas->GetTextureInfoByName(name))
        textureInfo(found);
}

// ---- drawing

void qz3DSprite::UpdateVertexAndIndexCount() {
    // Refreshes the two counts that UpdateBuffers and GetVertices use to bound their writes.
    qzISpriteExtends::GetVertexAndIndexCount(*this, vertexCount_, indexCount_);
}

qzUpdateFlags qz3DSprite::UpdateBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                                        qzList<engine::Color32>* colors32, qzList<int>* indices) {
    const qzTextureInfo* ti = textureInfo_.get();
    // The pending bits are kept, so the changes are still written once a region is set.
    if (!ti)
        return qzUpdateFlags::None;
    // The sprite has these buffers to itself, so both offsets are 0.
    SpriteBuilder::UpdateBuffers(*this, *ti, engine::Space::Self, vertices, uvs, indices, 0, 0);
    if (colors32 && has(updateFlags_, qzUpdateFlags::Color) && vertexCount_ > 0 &&
        vertexCount_ <= colors32->Count) {
        std::fill_n(colors32->buffer.data(), vertexCount_, engine::toColor32(color_));
    }
    // Copied before the reset so the caller learns which bits were pending.
    const qzUpdateFlags result = updateFlags_;
    updateFlags_ = qzUpdateFlags::None;
    return result;
}

std::vector<engine::Vec3> qz3DSprite::GetVertices(engine::Space space) {
    const qzTextureInfo* ti = textureInfo_.get();
    if (!ti)
        return {};
    // The count must be current before it sizes the scratch list.
    UpdateBufferSize();
    if (vertexCount_ <= 0)
        return {};
    // No layer keeps the matrix of a stand-alone sprite up to date; world positions need the current one.
    if (space == engine::Space::World)
        cachedWorldMatrix_ = transform().localToWorld();
    // The builder writes from slot 0, so the list has to arrive empty. The result is copied into
    // its own vector and the list cleared for the next user.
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
    // The block is read at the region's rotated size, so a row in the result is w pixels long,
    // which need not equal ti->width.
    const int w = ti->rotatedWidth();
    const int h = ti->rotatedHeight();
    engine::log::info(std::to_string(w) + " : " + std::to_string(h), this);
    return tex->pixels(ti->x, ti->y, w, h);
}

} // namespace qz2D
