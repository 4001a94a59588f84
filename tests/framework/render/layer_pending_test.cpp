// A layer writes only the sprites listed with a change since their last write; a listed sprite that
// dies, hides, moves under another object or joins another layer before the next update is written where
// it is then, or not at all, and the sprites listed beside it are written all the same.
#include "support/LayerFixture.h"

#include <algorithm>
#include <functional>

namespace qz2D::test {
namespace {

using engine::Vec3;

const engine::Color kRed{1, 0, 0, 1};

class LayerPending : public LayerFixture {
protected:
    static Vec3 vertex(const qzSprite& s, int i) {
        return s.ownerMesh->vertices.buffer[s.vertexBufferIndex + i];
    }
    static engine::Color32 colour(const qzSprite& s) {
        return s.ownerMesh->colors32.buffer[s.vertexBufferIndex];
    }
    // The sprite's slots hold its quad around its world position, in its colour.
    static ::testing::AssertionResult written(const qzSprite& s) {
        if (!s.ownerMesh)
            return ::testing::AssertionFailure() << s.object().name() << " is in no mesh";
        const Vec3 centre = (vertex(s, 0) + vertex(s, 2)) * 0.5f;
        const Vec3 at = s.transform().position();
        if (centre.x != at.x || centre.y != at.y)
            return ::testing::AssertionFailure() << s.object().name() << " is drawn at " << centre.x << ", "
                                                 << centre.y << " instead of " << at.x << ", " << at.y;
        if (!(colour(s) == engine::toColor32(s.color())))
            return ::testing::AssertionFailure() << s.object().name() << " keeps an old colour";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(LayerPending, AChangeOfBitsAloneIsWrittenAndListsOnlyThatSprite) {
    qzSprite& changed = sprite("changed", 0);
    qzSprite& still = sprite("still", 1);
    t.step();
    EXPECT_EQ(changed.movedSlot, -1);
    const engine::Color32 stillColour = colour(still);

    changed.color(kRed);
    EXPECT_GE(changed.movedSlot, 0);
    EXPECT_EQ(still.movedSlot, -1);
    t.step();
    EXPECT_TRUE(written(changed));
    EXPECT_TRUE(colour(still) == stillColour);
    EXPECT_EQ(changed.movedSlot, -1);
    EXPECT_EQ(changed.updateFlags(), qzUpdateFlags::None);

    // Setting the colour it has raises nothing and lists nothing.
    changed.color(kRed);
    EXPECT_EQ(changed.movedSlot, -1);
}

TEST_F(LayerPending, AListedSpriteThatChangesPlaceBeforeTheUpdate) {
    enum class Then { Gone, Collapsed, Waiting, DrawnHere, DrawnInOther, Out };
    struct Case {
        const char* what;
        bool fastShowHide;
        std::function<void(qzSprite&, qzLayer& other)> act;
        Then then;
    };
    const Case cases[] = {
        {"destroyed", true, [this](qzSprite& s, qzLayer&) { t.world().destroyImmediate(s.object()); },
         Then::Gone},
        {"hidden, its vertices collapsing", true, [](qzSprite& s, qzLayer&) { s.setEnabled(false); },
         Then::Collapsed},
        {"hidden, leaving the draw list", false, [](qzSprite& s, qzLayer&) { s.setEnabled(false); },
         Then::Waiting},
        {"re-parented under a moved object", true,
         [this](qzSprite& s, qzLayer&) {
             engine::Object& other = t.world().createObject("other", &layer->object().transform());
             other.transform().setPosition({0, 25, 0});
             s.transform().setParent(&other.transform(), false);
         },
         Then::DrawnHere},
        {"moved to another layer", true, [](qzSprite& s, qzLayer& other) { s.SetLayer(&other); },
         Then::DrawnInOther},
        {"removed from its layer", true, [this](qzSprite& s, qzLayer&) { layer->Remove(s, false); },
         Then::Out},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qzLayeredSprite::enableFastShowHide(t.world()) = c.fastShowHide;
        qzLayer& other = renderer->CreateLayer();
        qzSprite& before = sprite("before", 0);
        qzSprite& listed = sprite("listed", 1);
        qzSprite& after = sprite("after", 2);
        const engine::Ref<qzSprite> ref(listed);
        t.step();

        // Three listed sprites, the one that changes place in the middle of the list.
        before.color(kRed);
        listed.color(kRed);
        listed.transform().setPosition({40, 0, 0});
        after.transform().setPosition({-40, 0, 0});
        ASSERT_GE(listed.movedSlot, 0);
        c.act(listed, other);
        t.step();

        EXPECT_TRUE(written(before));
        EXPECT_TRUE(written(after));
        EXPECT_TRUE(consistent(*layer));
        EXPECT_TRUE(consistent(other));
        switch (c.then) {
        case Then::Gone:
            EXPECT_FALSE(ref.alive());
            break;
        case Then::Collapsed:
            ASSERT_TRUE(listed.isInIndexBuffer());
            for (int i = 1; i < listed.vertexCount(); ++i)
                EXPECT_EQ(vertex(listed, i), vertex(listed, 0));
            EXPECT_EQ(listed.movedSlot, -1);
            break;
        case Then::Waiting:
            // Out of the draw list it waits in the list, and is written once it is drawn again.
            EXPECT_FALSE(listed.isInIndexBuffer());
            EXPECT_GE(listed.movedSlot, 0);
            listed.setEnabled(true);
            t.step();
            EXPECT_TRUE(written(listed));
            EXPECT_EQ(listed.movedSlot, -1);
            break;
        case Then::DrawnHere:
        case Then::DrawnInOther:
            EXPECT_EQ(listed.layer(), c.then == Then::DrawnHere ? layer : &other);
            EXPECT_TRUE(written(listed));
            EXPECT_EQ(listed.movedSlot, -1);
            break;
        case Then::Out:
            EXPECT_EQ(listed.layer(), nullptr);
            EXPECT_EQ(listed.ownerMesh, nullptr);
            EXPECT_EQ(listed.movedSlot, -1);
            break;
        }

        t.world().destroyImmediate(before.object());
        t.world().destroyImmediate(after.object());
        if (qzSprite* s = ref.get())
            t.world().destroyImmediate(s->object());
        t.world().destroyImmediate(other.object());
        t.step();
    }
}

} // namespace
} // namespace qz2D::test
