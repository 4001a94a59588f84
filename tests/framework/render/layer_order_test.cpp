// Layer draw order against a reference model: seeded sequences of joins, leaves, bulk re-depths and
// hiding, in fast and slow show/hide modes, each frame checked against the live sprites sorted by global
// depth and joining order; bulk re-depths of a whole layer; the slow mode's mesh splits around hidden
// sprites.
#include "platform/engine/Log.h"
#include "support/LayerFixture.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <tuple>

namespace qz2D::test {
namespace {

using Order = std::vector<std::string>;

// What the layer must draw, kept independently of it: each member's own depth, its parent member (−1 at
// the top) and its joining id, given out and given back as the layer does.
class Model {
public:
    struct Member {
        std::string name;
        float depth = 0;
        int parent = -1;
        int id = 0;
        bool shown = true;
        bool joined = true;
    };

    void join(const std::string& name, float depth, int parent) {
        members.push_back({name, depth, parent, nextId++, true, true});
    }
    void leave(std::size_t m) {
        members[m].joined = false;
        if (nextId == members[m].id + 1)
            nextId = members[m].id;
    }
    float globalDepth(std::size_t m) const {
        const Member& e = members[m];
        return e.depth + (e.parent < 0 ? 0 : globalDepth(std::size_t(e.parent)));
    }
    // The joined members in draw order; the hidden ones too when they keep their slots (fast mode).
    Order order(bool hiddenDrawn) const {
        std::vector<std::tuple<float, int, std::string>> keyed;
        for (std::size_t m = 0; m < members.size(); ++m)
            if (members[m].joined && (members[m].shown || hiddenDrawn))
                keyed.emplace_back(globalDepth(m), members[m].id, members[m].name);
        std::sort(keyed.begin(), keyed.end());
        Order out;
        for (const auto& k : keyed)
            out.push_back(std::get<2>(k));
        return out;
    }

    std::vector<Member> members;
    int nextId = 0;
};

class LayerOrderTest : public LayerFixture {
protected:
    // Every drawn sprite, by name, in the order the layer draws them (first mesh to last).
    Order drawn() const {
        Order out;
        for (const auto& names : meshes())
            out.insert(out.end(), names.begin(), names.end());
        return out;
    }

    qzSprite& join(const std::string& name, float depth, qzTextureInfo* r, int parent = -1) {
        qzSprite& s = sprite(name, depth, r, parent < 0 ? nullptr : &sprites[std::size_t(parent)]->object());
        sprites.push_back(&s);
        model.join(name, depth, parent);
        return s;
    }
    void setDepth(std::size_t m, float depth) {
        sprites[m]->depth(depth);
        model.members[m].depth = depth;
    }

    // Every frame a burst of joins (some under a parent), leaves, new depths and hiding or showing, and
    // every tenth frame a new depth for every sprite at once, in small meshes of three materials.
    void churn(bool fastShowHide, unsigned seed) {
        qzLayeredSprite::enableFastShowHide(t.world()) = fastShowHide;
        qzLayer::maxDynamicMeshVertex(t.world()) = 40; // ten quads: splits and shifts all the time
        qzTextureInfo* regions[] = {&regionA, &regionB, &regionC};
        std::mt19937 random(seed);
        auto pick = [&](int n) { return int(random() % unsigned(n)); };
        auto depth = [&] { return float(pick(12)) * 0.5f; }; // few values: many equal depths
        constexpr int kParents = 3; // they stay, and their children follow their depths
        for (int p = 0; p < kParents; ++p)
            join("p" + std::to_string(p), depth(), regions[pick(3)]);
        int made = 0;
        for (int frame = 0; frame < 150; ++frame) {
            for (int op = 0; op < 12; ++op) {
                std::vector<std::size_t> members;
                for (std::size_t m = kParents; m < model.members.size(); ++m)
                    if (model.members[m].joined)
                        members.push_back(m);
                const int what = members.size() < 8 ? 0 : pick(5);
                const std::size_t m = members.empty() ? 0 : members[std::size_t(pick(int(members.size())))];
                if (what == 0) {
                    join("s" + std::to_string(made++), depth(), regions[pick(3)],
                         pick(3) == 0 ? pick(3) : -1);
                } else if (what == 1) {
                    layer->Remove(*sprites[m], false);
                    model.leave(m);
                } else if (what < 4) {
                    setDepth(m, depth());
                } else {
                    sprites[m]->setEnabled(!sprites[m]->enabled());
                    model.members[m].shown = sprites[m]->enabled();
                }
            }
            if (frame % 10 == 9)
                for (std::size_t m = 0; m < model.members.size(); ++m)
                    if (model.members[m].joined)
                        setDepth(m, depth());
            t.step();
            ASSERT_EQ(drawn(), model.order(fastShowHide)) << "frame " << frame;
            ASSERT_TRUE(consistent(*layer)) << "frame " << frame;
            for (qzMesh* mesh : layer->liveMeshes()) {
                ASSERT_LE(mesh->vertexCount(), 40);
                const engine::Mesh* uploaded = mesh->cachedFilter->sharedMesh.get();
                ASSERT_NE(uploaded, nullptr);
                ASSERT_EQ(int(uploaded->indexCount()), mesh->indices.Count) << "frame " << frame;
                for (std::uint32_t i :
                     uploaded->triangles()) // every uploaded triangle names an uploaded vertex
                    ASSERT_LT(i, uploaded->vertexCount()) << "frame " << frame;
            }
        }
        EXPECT_GT(made, 300);
        EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Error), 0u);
        EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Warning), 0u);
    }

    engine::Texture2D textureC{64, 64, "c"};
    qzTextureInfo regionC{"c"};
    Model model;
    std::vector<qzSprite*> sprites; // by model index
};

// ---- seeded sequences against the model

TEST_F(LayerOrderTest, ChurnWithFastShowHideDrawsInTheModelsOrder) {
    region(regionC, textureC);
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        churn(true, seed);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(LayerOrderTest, ChurnWithSlowShowHideDrawsInTheModelsOrder) {
    region(regionC, textureC);
    for (unsigned seed : {4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        churn(false, seed);
        if (HasFatalFailure())
            return;
    }
}

// ---- bulk re-depth

TEST_F(LayerOrderTest, ABulkReDepthOfTheWholeLayerSortsItInOneUpdate) {
    qzLayer::maxDynamicMeshVertex(t.world()) = 400; // a hundred quads a mesh
    region(regionC, textureC);
    constexpr int kCount = 500;
    for (int i = 0; i < kCount; ++i)
        join("s" + std::to_string(i), float(i % 17), i % 50 == 49 ? &regionB : &regionA);
    t.step();
    ASSERT_EQ(drawn(), model.order(true));
    ASSERT_GT(layer->liveMeshes().size(), 5u);

    // Every depth one higher: the order stays, so no sprite moves or rewrites a slot.
    std::vector<int> slots;
    for (qzSprite* s : sprites)
        slots.push_back(s->vertexBufferIndex);
    for (std::size_t m = 0; m < sprites.size(); ++m)
        setDepth(m, model.members[m].depth + 1);
    t.clearLogs();
    t.step();
    EXPECT_EQ(drawn(), model.order(true));
    EXPECT_EQ(t.loggedCount("UpdateBuffers"), 0u);
    for (std::size_t m = 0; m < sprites.size(); ++m)
        EXPECT_EQ(sprites[m]->vertexBufferIndex, slots[m]) << model.members[m].name;

    // Reversed, then shuffled: the whole layer re-sorts in the one update after the setters.
    for (std::size_t m = 0; m < sprites.size(); ++m)
        setDepth(m, float(kCount - int(m)));
    t.step();
    EXPECT_EQ(drawn(), model.order(true));
    EXPECT_TRUE(consistent(*layer));
    std::mt19937 random(11);
    for (std::size_t m = 0; m < sprites.size(); ++m)
        setDepth(m, float(random() % 40) * 0.25f);
    t.step();
    EXPECT_EQ(drawn(), model.order(true));
    EXPECT_TRUE(consistent(*layer));
    for (qzMesh* mesh : layer->liveMeshes())
        EXPECT_LE(mesh->vertexCount(), 400);
}

TEST_F(LayerOrderTest, RemovalsLeaveHolesThatTheUpdatePacks) {
    for (int i = 0; i < 12; ++i)
        join("s" + std::to_string(i), float(i % 4), &regionA).transform().setPosition({float(i) * 20, 0, 0});
    t.step();
    // Every third sprite leaves, the first and the last among them: the rest keep their order, and the
    // update packs the slots with each index still naming its own sprite's vertices.
    for (std::size_t m : {0u, 3u, 6u, 9u, 11u}) {
        layer->Remove(*sprites[m], false);
        model.leave(m);
    }
    const qzMesh& mesh = *layer->liveMeshes()[0];
    EXPECT_EQ(mesh.spriteCount(), 7);
    EXPECT_EQ(mesh.vertexCount(), 28);
    t.step();
    EXPECT_EQ(drawn(), model.order(true));
    EXPECT_TRUE(consistent(*layer));
    EXPECT_EQ(mesh.vertices.Count, 28);
    EXPECT_EQ(mesh.indices.Count, 42);
    // The uploaded vertices are the sprites' own: each sprite's quad sits where its object is.
    for (std::size_t m = 0; m < sprites.size(); ++m) {
        if (!model.members[m].joined)
            continue;
        const engine::Vec3 centre = (mesh.vertices.buffer[sprites[m]->vertexBufferIndex] +
                                     mesh.vertices.buffer[sprites[m]->vertexBufferIndex + 2]) *
                                    0.5f;
        EXPECT_EQ(centre, sprites[m]->transform().position()) << model.members[m].name;
    }
}

// ---- slow show/hide: splits around hidden sprites

// Without fast show/hide a hidden sprite has no index slots. A sprite of another material splitting the
// mesh moves exactly the drawn sprites above its place; the hidden one, shown again, draws where its own
// depth falls.
TEST_F(LayerOrderTest, WithoutFastShowHideASplitAroundAHiddenSpriteKeepsTheOrder) {
    struct Case {
        float hidden, other;
        Order before, after; // with the hidden sprite away, and shown again
    };
    const Case cases[] = {
        {0.5f, 0.7f, {"A", "B", "C"}, {"A", "H", "B", "C"}}, // hidden below the split place
        {0.9f, 0.7f, {"A", "B", "C"}, {"A", "B", "H", "C"}}, // hidden above it
        {5.0f, 4.0f, {"A", "C", "B"}, {"A", "C", "B", "H"}}, // a new mesh above opened past the hidden one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hidden);
        qzLayeredSprite::enableFastShowHide(t.world()) = false;
        std::vector<qzSprite*> made;
        made.push_back(&sprite("A", 0));
        made.push_back(&sprite("H", c.hidden));
        made.push_back(&sprite("C", 1));
        made[1]->setEnabled(false);
        made.push_back(&sprite("B", c.other, &regionB));
        EXPECT_EQ(drawn(), c.before);
        EXPECT_TRUE(consistent(*layer));
        made[1]->setEnabled(true);
        EXPECT_EQ(drawn(), c.after);
        EXPECT_TRUE(consistent(*layer));
        t.step();
        EXPECT_EQ(drawn(), c.after);
        for (qzSprite* s : made)
            t.world().destroy(s->object());
        t.step(); // the sprites go at the end of this frame, their meshes at the next
        t.step();
        ASSERT_TRUE(layer->liveMeshes().empty());
    }
}

} // namespace
} // namespace qz2D::test
