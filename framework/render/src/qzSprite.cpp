// qzSprite.cpp — the textured sprite: its region setter, slot counts and buffer updates.
#include "framework/render/qzSprite.h"

#include "framework/render/detail/SpriteBuilder.h"
#include "framework/render/detail/qzISpriteExtends.h"
#include "framework/render/detail/qzSpriteUtility.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace qz2D {

using Detail::qzISpriteExtends;
using Detail::qzSpriteUtility;
using Detail::SpriteBuilder;

// ---- region

void qzSprite::textureInfo(qzTextureInfo* value) {
    if (isOnEnabled) {
        if (value)
            Show();
        else if (textureInfo_)
            Hide();
    }
    qzSpriteUtility::SetTextureInfo(*this, textureInfo_, value, useTextureOffset_, spriteType_);
}

// ---- drawing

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

// Whether `count` slots from `start` lie inside the list.
template <class T> bool inside(const qzList<T>& list, int start, int count) {
    return start >= 0 && count >= 0 && start + count <= list.Count && list.Count <= list.Capacity();
}

} // namespace

qzUpdateFlags qzSprite::UpdateBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                                      qzList<engine::Color32>* colors32, qzList<int>* indices) {
    qzUpdateFlags result = qzLayeredSprite::UpdateBuffers(vertices, uvs, colors32, indices);
    static engine::log::HotLine line("UpdateBuffers");
    line.info();
    const int vb = firstVertexSlot();
    const int ib = firstIndexSlot();

    if (const qzTextureInfo* ti = textureInfo_.get()) {
        SpriteBuilder::UpdateBuffers(*this, *ti, engine::Space::World, vertices, uvs, indices, vb, ib);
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
    SpriteBuilder::UpdateVertexBuffer(*this, *ti, space, scratch, 0);
    std::vector<engine::Vec3> out(scratch.buffer.data(), scratch.buffer.data() + scratch.Count);
    scratch.Clear();
    return out;
}

} // namespace qz2D
