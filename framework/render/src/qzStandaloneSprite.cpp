// qzStandaloneSprite.cpp — the sprite that owns its engine mesh: creation, showing, slots, the update.
#include "framework/render/qzStandaloneSprite.h"

#include "framework/render/qzMesh.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

namespace qz2D {

engine::Mesh* qzStandaloneSprite::mesh() const {
    if (engine::Mesh* cached = mesh_.get())
        return cached;
    const engine::MeshFilter* filter = object().getComponent<engine::MeshFilter>();
    return filter ? filter->sharedMesh.get() : nullptr;
}

void qzStandaloneSprite::mesh(engine::Mesh* value) {
    mesh_ = value;
    if (engine::MeshFilter* filter = object().getComponent<engine::MeshFilter>())
        filter->sharedMesh = value;
}

engine::MeshRenderer* qzStandaloneSprite::cachedRenderer() {
    if (!cachedRenderer_)
        cachedRenderer_ = object().getComponent<engine::MeshRenderer>();
    return cachedRenderer_.get();
}

void qzStandaloneSprite::Show() {
    if (engine::MeshRenderer* renderer = cachedRenderer())
        renderer->setEnabled(true);
}

void qzStandaloneSprite::Hide() {
    if (engine::MeshRenderer* renderer = cachedRenderer())
        renderer->setEnabled(false);
}

void qzStandaloneSprite::UpdateMaterial() {
    material_.reset();
    if (engine::MeshRenderer* renderer = cachedRenderer())
        renderer->sharedMaterial = material();
}

float qzStandaloneSprite::GetScaleX(engine::Space space) const {
    return space == engine::Space::Self ? transform().localScale().x : transform().lossyScale().x;
}

float qzStandaloneSprite::GetScaleY(engine::Space space) const {
    return space == engine::Space::Self ? transform().localScale().y : transform().lossyScale().y;
}

std::vector<engine::Vec3> qzStandaloneSprite::GetWorldVertices() {
    std::vector<engine::Vec3> out = GetVertices(engine::Space::Self);
    const engine::Mat4& m = transform().localToWorld();
    for (engine::Vec3& p : out)
        p = engine::Vec3(m * engine::Vec4(p, 1.0f));
    return out;
}

void qzStandaloneSprite::UpdateBufferSize() {
    const int oldVertexCount = vertexCount_;
    const int oldIndexCount = indexCount_;
    UpdateVertexAndIndexCount();
    if (vertexCount_ == oldVertexCount && indexCount_ == oldIndexCount)
        return;
    vertices.Clear();
    indices.Clear();
    uvs.Clear();
    colors32.Clear();
    FillBuffers();
}

void qzStandaloneSprite::FillBuffers() {
    if (vertexCount_ > 0) {
        vertices.AddRange(vertexCount_);
        colors32.AddRange(vertexCount_);
        uvs.AddRange(vertexCount_);
    }
    if (indexCount_ > 0)
        indices.AddRange(indexCount_);
    raise(qzUpdateFlags::All);
}

void qzStandaloneSprite::QZMeshUpdate() {
    if (laysOutEveryUpdate())
        raise(qzUpdateFlags::Text);
    else if (updateFlags_ == qzUpdateFlags::None)
        return;
    if (!visible())
        return;
    engine::Mesh* target = mesh();
    if (!target)
        return; // not created yet: the bits wait
    const qzUpdateFlags flags = UpdateBuffers(vertices, uvs, &colors32, &indices);
    if (useOutline_)
        qzMesh::FlushBuffersQZ(*target, flags, vertices, indices, uvs, colors32, outlineWidth_,
                               engine::toColor32(outlineColor_));
    else
        qzMesh::FlushBuffers(*target, flags, vertices, indices, uvs, colors32);
    if (has(flags, qzUpdateFlags::Index))
        if (engine::MeshRenderer* renderer = cachedRenderer())
            renderer->setEnabled(indices.Count > 0);
}

void qzStandaloneSprite::OnCreate() {
    engine::Object& o = object();
    if (!o.getComponent<engine::MeshFilter>())
        o.addComponent<engine::MeshFilter>();
    if (!o.getComponent<engine::MeshRenderer>())
        o.addComponent<engine::MeshRenderer>();
    engine::Mesh& made = world().createAsset<engine::Mesh>("qz2D Mesh");
    made.setHideFlags(engine::HideFlags::DontSave);
    made.markDynamic();
    mesh(&made);
}

void qzStandaloneSprite::OnEnable() {
    isOnEnabled = true;
    // Only a visible sprite shows: a renderer enabled without a region would draw the geometry of the
    // region it had before.
    if (visible())
        Show();
    // A sprite set up while its object was inactive may have slots already but no renderer then to take
    // its material.
    engine::MeshRenderer* renderer = cachedRenderer();
    if (renderer && (vertices.Count == 0 || !renderer->sharedMaterial))
        renderer->sharedMaterial = material();
    if (vertices.Count == 0) {
        UpdateVertexAndIndexCount();
        FillBuffers();
    }
}

void qzStandaloneSprite::OnDisable() {
    isOnEnabled = false;
    Hide();
}

void qzStandaloneSprite::OnDestroy() {
    qzSpriteBase::OnDestroy();
    vertices = {};
    indices = {};
    uvs = {};
    colors32 = {};
    if (engine::Mesh* own = mesh_.get()) {
        if (engine::MeshFilter* filter = object().getComponent<engine::MeshFilter>();
            filter && filter->sharedMesh.get() == own)
            filter->sharedMesh.reset();
        world().destroyAsset(*own);
    }
    mesh_.reset();
    if (engine::MeshRenderer* renderer = cachedRenderer())
        renderer->sharedMaterial.reset();
    cachedRenderer_.reset();
}

} // namespace qz2D
