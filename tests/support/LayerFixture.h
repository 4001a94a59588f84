// LayerFixture.h — a world with a camera, a 2D renderer and one dynamic layer, and small builders of
// textured sprites in it, shared by the layer and mesh tests.
#pragma once

#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzLayer.h"
#include "framework/render/qzLayeredSprite.h"
#include "framework/render/qzMesh.h"
#include "framework/render/qzSprite.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/TestKit.h"
#include "support/RendererCamera.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace qz2D::test {

class LayerFixture : public ::testing::Test {
protected:
    LayerFixture() {
        renderer = &addRendererCamera(t.world());
        layer = &renderer->CreateLayer();
        region(regionA, textureA);
        region(regionB, textureB);
    }

    static void region(qzTextureInfo& r, engine::Texture2D& texture, int w = 10, int h = 10) {
        r.texture = &texture;
        r.width = r.rawWidth = w;
        r.height = r.rawHeight = h;
    }

    // A simple sprite named `name` under `parent` (the layer's object when none), joined to the layer.
    qzSprite& sprite(const std::string& name, float depth, qzTextureInfo* r = nullptr,
                     engine::Object* parent = nullptr) {
        engine::Object& o =
            t.world().createObject(name, parent ? &parent->transform() : &layer->object().transform());
        auto& s = o.addComponent<qzSprite>();
        s.textureInfo(r ? r : &regionA);
        s.depth(depth);
        layer->Add(s, false);
        return s;
    }

    // The sprites of every live mesh, by object name, in draw order (the meshes settled, as drawn).
    std::vector<std::vector<std::string>> meshes() const {
        layer->SettleMeshes();
        std::vector<std::vector<std::string>> out;
        for (qzMesh* m : layer->liveMeshes()) {
            std::vector<std::string> names;
            for (const auto& s : m->sortedSpriteList)
                names.push_back(s ? s->object().name() : "<destroyed>");
            out.push_back(names);
        }
        return out;
    }

    // Once settled, every mesh keeps its slots packed and its index list as the concatenation of its sorted
    // sprites' ranges, each naming the sprite's own vertices once written; its counts match its lists.
    static ::testing::AssertionResult consistent(qzLayer& layer) {
        layer.SettleMeshes();
        for (qzMesh* m : layer.liveMeshes()) {
            if (int(m->spriteList.size()) != m->spriteCount() || m->vertices.Count != m->vertexCount())
                return ::testing::AssertionFailure() << "the mesh's counts do not match its lists";
            int vb = 0;
            for (std::size_t i = 0; i < m->spriteList.size(); ++i) {
                const qzLayeredSprite& s = *m->spriteList[i];
                if (s.spriteIndexInMesh != int(i) || s.vertexBufferIndex != vb)
                    return ::testing::AssertionFailure() << s.object().name() << " is out of its vertex slot";
                vb += s.vertexCount();
            }
            if (vb != m->vertices.Count || vb != m->uvs.Count || vb != m->colors32.Count)
                return ::testing::AssertionFailure() << "the buffer lists are not " << vb << " long";
            int ib = 0;
            for (std::size_t i = 0; i < m->sortedSpriteList.size(); ++i) {
                const qzLayeredSprite& s = *m->sortedSpriteList[i];
                if (i > 0 && !(*m->sortedSpriteList[i - 1] < s))
                    return ::testing::AssertionFailure() << s.object().name() << " is out of draw order";
                if (s.indexBufferIndex != ib)
                    return ::testing::AssertionFailure() << s.object().name() << " is out of its index slot";
                // Index values are written at the next update; until then they may be stale.
                const bool written = !has(s.updateFlags(), qzUpdateFlags::Index);
                for (int j = ib; written && j < ib + s.indexCount(); ++j) {
                    const int v = m->indices.buffer[j];
                    if (v < s.vertexBufferIndex || v >= s.vertexBufferIndex + s.vertexCount())
                        return ::testing::AssertionFailure()
                               << s.object().name() << "'s index " << v << " names another sprite's vertex";
                }
                ib += s.indexCount();
            }
            if (ib != m->indices.Count)
                return ::testing::AssertionFailure() << "the index list is not " << ib << " long";
        }
        // Later meshes hold later sprites.
        const qzLayeredSprite* previousLast = nullptr;
        for (qzMesh* m : layer.liveMeshes()) {
            if (m->sortedSpriteList.empty())
                continue;
            if (previousLast && *m->sortedSpriteList.front() < *previousLast)
                return ::testing::AssertionFailure()
                       << m->sortedSpriteList.front()->object().name() << " is drawn in a mesh after "
                       << previousLast->object().name();
            previousLast = m->sortedSpriteList.back();
        }
        return ::testing::AssertionSuccess();
    }

    engine::testkit::TestWorld t;
    engine::Texture2D textureA{64, 64, "a"};
    engine::Texture2D textureB{64, 64, "b"};
    qzTextureInfo regionA{"a"};
    qzTextureInfo regionB{"b"};
    qz2DRenderer* renderer = nullptr;
    qzLayer* layer = nullptr;
};

} // namespace qz2D::test
