// qz3DSpriteFont.cpp — the stand-alone text sprite: font changes, counts, the buffer pass, vertex queries.
#include "framework/text/qz3DSpriteFont.h"

#include "framework/text/detail/SpriteFontBuilder.h"

namespace qz2D {

using Detail::SpriteFontBuilder;

void qz3DSpriteFont::UpdateTexture() {
    if (!font_.texture()) {
        Hide();
        return;
    }
    setBits(qzUpdateFlags::Text);
    UpdateMaterial();
    // A disabled component stays hidden; enabling it shows it.
    if (isOnEnabled)
        Show();
}

void qz3DSpriteFont::OnFontTextureRebuilt() {
    setBits(qzUpdateFlags::Text);
    QZMeshUpdate();
}

qzUpdateFlags qz3DSpriteFont::UpdateBuffers(qzList<engine::Vec3>& vertices, qzList<engine::Vec2>& uvs,
                                            qzList<engine::Color32>* colors32, qzList<int>* indices) {
    return SpriteFontBuilder::UpdateBuffers(*this, engine::Space::Self, 1.0f, vertices, uvs, colors32,
                                            indices, 0, 0);
}

void qz3DSpriteFont::UpdateVertexAndIndexCount() {
    SpriteFontBuilder::GetVertexAndIndexCount(text_, vertexCount_, indexCount_);
}

std::vector<engine::Vec3> qz3DSpriteFont::GetVertices(engine::Space space) {
    UpdateBufferSize();
    // No layer keeps a stand-alone sprite's matrix; world positions need the current one.
    if (space == engine::Space::World)
        cachedWorldMatrix_ = transform().localToWorld();
    return SpriteFontBuilder::GetVertices(*this, space);
}

} // namespace qz2D
