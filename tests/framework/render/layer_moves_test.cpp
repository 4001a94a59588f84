// Layers take new vertices only from sprites whose transform moved, however it moved.
#include "support/LayerFixture.h"

#include <functional>

namespace qz2D::test {
namespace {

using engine::Vec3;

class LayerMoves : public LayerFixture {
protected:
    // Looks up the mesh and the index anew at each call, since an update may give the sprite
    // another slot. The sprite must be in a mesh, as ownerMesh is not checked; the result is a
    // copy that later updates leave alone.
    static Vec3 firstVertex(const qzSprite& s) { return s.ownerMesh->vertices.buffer[s.vertexBufferIndex]; }
};

TEST_F(LayerMoves, EveryKindOfMoveReachesTheMeshAndTheUnmovedStayUnlisted) {
    struct Case {
        const char* how;
        // Each way must leave the sprite 30 to the right of where it began, as the checks below
        // are shared.
        std::function<void(qzSprite&, engine::Object& group)> move;
    };
    const Case cases[] = {
        {"its own position",
         [](qzSprite& s, engine::Object&) {
             s.transform().setPosition({30, 0, 0});
         }},
        {"its parent's position",
         [](qzSprite&, engine::Object& group) {
             group.transform().setPosition({30, 0, 0});
         }},
        {"moved again after another reader took the matrix",
         [](qzSprite& s, engine::Object&) {
             // Reading the matrix between the two moves must not make the second go unnoticed.
             // Positions are absolute, so the sprite ends at 30, not 40.
             s.transform().setPosition({10, 0, 0});
             (void)s.transform().localToWorld();
             s.transform().setPosition({30, 0, 0});
         }},
        {"re-parented under a moved object",
         [this](qzSprite& s, engine::Object&) {
             engine::Object& other = t.world().createObject("other", &layer->object().transform());
             other.transform().setPosition({30, 0, 0});
             // The update takes in the new parent's move first, so only the re-parenting is left
             // to report. Passing false keeps the local position: 0 under a parent at 30 lands at
             // 30.
             t.step();
             s.transform().setParent(&other.transform(), false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        engine::Object& group = t.world().createObject("group", &layer->object().transform());
        qzSprite& moving = sprite("moving", 0, nullptr, &group);
        qzSprite& still = sprite("still", 1);
        t.step();
        // −1 means the sprite is not waiting for new vertices. A move lists it at once, before any
        // step, and the update sets it back to −1.
        EXPECT_EQ(moving.movedSlot, -1);
        const Vec3 before = firstVertex(moving), stillBefore = firstVertex(still);

        c.move(moving, group);
        EXPECT_GE(moving.movedSlot, 0);
        EXPECT_EQ(still.movedSlot, -1);
        t.step();
        EXPECT_EQ(firstVertex(moving), before + Vec3(30, 0, 0));
        EXPECT_EQ(firstVertex(still), stillBefore);
        EXPECT_EQ(moving.movedSlot, -1);

        // A second move of its parent after the update is told as well.
        engine::Transform& parent = *moving.transform().parent();
        parent.setPosition(parent.position() + Vec3(0, 5, 0));
        t.step();
        EXPECT_EQ(firstVertex(moving), before + Vec3(30, 5, 0));

        t.world().destroyImmediate(group);
        t.world().destroyImmediate(still.object());
        t.step();
    }
}

TEST_F(LayerMoves, ASpriteMovedWhileOutOfTheDrawListTakesItsPlaceWhenShown) {
    // With fast show/hide a hidden sprite would keep its slots; here it has to leave them, so that
    // an update passes without it.
    qzLayeredSprite::enableFastShowHide(t.world()) = false;
    qzSprite& s = sprite("s", 0);
    t.step();
    const Vec3 before = firstVertex(s);
    s.setEnabled(false);
    s.transform().setPosition({0, 40, 0});
    t.step();
    s.setEnabled(true);
    t.step();
    EXPECT_EQ(firstVertex(s), before + Vec3(0, 40, 0));
}

TEST_F(LayerMoves, ASpriteThatLeavesAndDiesIsForgottenByTheLayer) {
    qzSprite& gone = sprite("gone", 0);
    qzSprite& kept = sprite("kept", 1);
    t.step();
    gone.transform().setPosition({5, 0, 0});
    kept.transform().setPosition({5, 0, 0});
    // Taken after the moves but before the step, so it still holds the old vertices. Both moves
    // are pending when one sprite is destroyed, and the update must drop that one yet still apply
    // the other's.
    const Vec3 before = firstVertex(kept);
    t.world().destroyImmediate(gone.object());
    t.step();
    EXPECT_EQ(firstVertex(kept), before + Vec3(5, 0, 0));
    EXPECT_TRUE(consistent(*layer));
}

} // namespace
} // namespace qz2D::test
