// qzSpriteFont.cpp — the layered text sprite: slot capacity, font changes, the buffer pass.
#include "framework/text/qzSpriteFont.h"

#include "framework/render/qzLayer.h"
#include "framework/text/detail/SpriteFontBuilder.h"
#include "platform/engine/Utf8.h"

#include <algorithm>

namespace qz2D {

using Detail::SpriteFontBuilder;

// Manages the slots a text occupies in a layer, four vertices and six indices per character, and
// the pass that fills them. Capacity follows the text in steps on a dynamic layer, and
// vertexCount_ is where it is remembered. UpdateBuffers() first settles the visibility bits, then
// lets the builder write, then collapses the glyphs of a hidden sprite.
void qzSpriteFont::UpdateTexture() {
    if (font_.texture()) {
        setBits(qzUpdateFlags::Text);
        UpdateMaterial();
    } else if (inLayer()) {
        Hide();
    }
}

void qzSpriteFont::OnFontTextureRebuilt() {
    setBits(qzUpdateFlags::Text);
    if (qzLayer* l = layer())
        l->OnFontTextureRebuilt();
}

int qzSpriteFont::GetTextCapacity(int oldCapacity) const {
    const int n = int(engine::utf8::count(text_)); // characters: a surrogate pair is one
    if (n == 0)
        return 0;
    const qzLayer* l = layer();
    // Outside a dynamic layer the capacity fits the text exactly.
    if (!l || l->layerType() != qzLayerType::Dynamic)
        return std::min(n, kMaxCharacterCount);
    int capacity = oldCapacity;
    if (capacity >= n) {
        // Halves only while the half still exceeds the text: 64 slots for 10 characters become 32,
        // then 16, and stop because 8 is too few.
        while (capacity > 4 && capacity / 2 > n)
            capacity /= 2;
        return capacity;
    }
    // Doubling from zero would never end. From 0, 10 characters give 1, 2, 4, 8, 16.
    capacity = std::max(capacity, 1);
    while (capacity < n)
        capacity *= 2;
    return std::min(capacity, kMaxCharacterCount);
}

void qzSpriteFont::UpdateCapacity() {
    const int oldCapacity = vertexCount_ / 4;
    // An empty text still keeps one character's slots, 4 vertices and 6 indices.
    const int capacity = std::max(GetTextCapacity(oldCapacity), 1);
    if (capacity != oldCapacity)
        resizeLayerSlots(4 * capacity, 6 * capacity);
}

void qzSpriteFont::FillBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                               qzList<engine::Color32>* colors32) {
    if (!inLayer())
        UpdateCapacity();
    qzLayeredSprite::FillBuffers(vertices, uvs, colors32);
}

void qzSpriteFont::collapse(qzList<engine::Vec3>& vertices) const {
    const int vb = firstVertexSlot();
    if (vb < 0 || vertexCount_ <= 0 || vb + vertexCount_ > vertices.Count)
        return;
    engine::Vec3* first = vertices.buffer.data() + vb;
    // With all corners on one point the triangles have no area, so nothing is drawn while the
    // slots stay reserved.
    std::fill(first + 1, first + vertexCount_, *first);
}

qzUpdateFlags qzSpriteFont::UpdateBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                                          qzList<engine::Color32>* colors32, qzList<int>* indices) {
    qzUpdateFlags result = qzUpdateFlags::None;
    const bool shownStateChanged = has(updateFlags_, qzUpdateFlags::Transparent);
    if (shownStateChanged) {
        updateFlags_ = without(updateFlags_, qzUpdateFlags::Transparent);
        // Hiding needs no new positions, because collapse() overwrites them below. Showing needs
        // them all rebuilt, since the collapsed ones hold no shape.
        if (transparent_)
            updateFlags_ = without(updateFlags_, qzUpdateFlags::Vertex);
        else
            updateFlags_ |= qzUpdateFlags::Vertex;
        result = qzUpdateFlags::Vertex | qzUpdateFlags::Transparent;
    } else if (transparent_) {
        // A sprite that stays hidden skips position updates; the Vertex bit raised when it is
        // shown again makes up for them.
        updateFlags_ = without(updateFlags_, qzUpdateFlags::Vertex);
    }

    const qzUpdateFlags built =
        SpriteFontBuilder::UpdateBuffers(*this, engine::Space::World, layerAlpha(), vertices, uvs, colors32,
                                         indices, firstVertexSlot(), firstIndexSlot());

    // A layout of a hidden sprite (its text or font changed) must not bring its glyphs back.
    if (transparent_ && (shownStateChanged || has(built, qzUpdateFlags::Vertex)))
        collapse(vertices);
    return result | built;
}

std::vector<engine::Vec3> qzSpriteFont::GetVertices(engine::Space space) {
    if (!inLayer())
        UpdateCapacity();
    return SpriteFontBuilder::GetVertices(*this, space);
}

} // namespace qz2D
