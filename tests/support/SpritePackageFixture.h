// SpritePackageFixture.h — a world with a camera, a 2D renderer and one layer, an atlas of two frames (a
// plain one and one with nine-slice borders), and builders of package objects inside the layer or in
// the perspective world outside it. Shared by the sprite package's tests.
#pragma once

#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzAtlas.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzLayeredSprite.h"
#include "framework/render/qzMesh.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/RendererCamera.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sprites::test {

class SpritePackageFixture : public ::testing::Test {
protected:
    explicit SpritePackageFixture(float frameSeconds = 1.0f / 60.0f) : t(frameSeconds) {
        renderer = &qz2D::test::addRendererCamera(t.world());
        layer = &renderer->CreateLayer();
        frame(plain, 20, 10);
        frame(panel, 30, 30);
        panel.borderLeft = panel.borderRight = panel.borderTop = panel.borderBottom = 10;
        texture.fill(engine::Color32{255, 255, 255, 255});
        texture.apply();
    }

    void frame(qz2D::qzTextureInfo& info, int w, int h) {
        info.texture = &texture;
        info.atlas = &atlas;
        info.width = info.rawWidth = w;
        info.height = info.rawHeight = h;
        atlas.textureInfos.emplace_back(&info);
    }

    // An object named `name` inside the layer (under `parent` when given, else the layer's object).
    engine::Object& inLayer(const std::string& name, engine::Object* parent = nullptr) {
        return t.world().createObject(name, parent ? &parent->transform() : &layer->object().transform());
    }
    // An object named `name` outside every layer.
    engine::Object& outside(const std::string& name) { return t.world().createObject(name); }

    // The vertices a layered framework sprite has in its mesh, as drawn.
    static std::vector<engine::Vec3> meshVertices(qz2D::qzLayeredSprite& s) {
        std::vector<engine::Vec3> out;
        if (!s.ownerMesh)
            return out;
        for (int i = 0; i < s.vertexCount(); ++i)
            out.push_back(s.ownerMesh->vertices.buffer[s.vertexBufferIndex + i]);
        return out;
    }

    engine::testkit::TestWorld t;
    engine::Texture2D texture{64, 64, "atlas/ui"};
    qz2D::qzAtlas atlas{"atlas/ui"};
    qz2D::qzTextureInfo plain{"plain"};
    qz2D::qzTextureInfo panel{"panel"};
    qz2D::qz2DRenderer* renderer = nullptr;
    qz2D::qzLayer* layer = nullptr;
};

} // namespace sprites::test
