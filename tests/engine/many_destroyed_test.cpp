// Destroying many objects at once, in any order, keeps the order of those that remain: their sibling
// order under their parent, their sibling indices, the world's list in creation order.
#include "platform/engine/testkit/TestKit.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

using Names = std::vector<std::string>;

// Logs its object's name as it is destroyed.
class Mark : public Component {
public:
    explicit Mark(Names& gone) : gone_(&gone) {}

protected:
    void OnDestroy() override { gone_->push_back(object().name()); }

private:
    Names* gone_;
};

// A parent with 30 children, each noting its destruction.
struct Family {
    Family() {
        for (int i = 0; i < 30; ++i) {
            Object& o = world().createObject("c" + std::to_string(i), &parent.transform());
            o.addComponent<Mark>(gone);
            children.push_back(&o);
        }
    }
    World& world() { return t.world(); }

    Names childNames() const {
        Names out;
        for (const Transform* c : parent.transform().children())
            out.push_back(c->object().name());
        return out;
    }
    // The names of the children that are not in `doomed`, in their old order.
    Names survivorsOf(const std::vector<int>& doomed) const {
        Names out;
        for (int i = 0; i < 30; ++i)
            if (std::find(doomed.begin(), doomed.end(), i) == doomed.end())
                out.push_back("c" + std::to_string(i));
        return out;
    }

    Names gone; // outlives the world, whose teardown destroys the rest
    testkit::TestWorld t;
    Object& parent = t.world().createObject("parent");
    std::vector<Object*> children;
};

TEST(ManyDestroyed, TheRemainingChildrenKeepTheirOrder) {
    std::vector<int> everyThird, firstHalf, lastHalfBackwards;
    for (int i = 0; i < 30; i += 3)
        everyThird.push_back(i);
    for (int i = 0; i < 15; ++i)
        firstHalf.push_back(i);
    for (int i = 29; i >= 15; --i)
        lastHalfBackwards.push_back(i);
    struct Case {
        const char* how;
        std::vector<int> doomed;
        bool deferred; // World::destroy, then a frame; else destroyImmediate one by one
    };
    const Case cases[] = {
        {"every third, at the end of the frame", everyThird, true},
        {"every third, at once", everyThird, false},
        {"the first half, at once", firstHalf, false},
        {"the last half backwards, at the end of the frame", lastHalfBackwards, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Family fresh;
        for (int i : c.doomed) {
            if (c.deferred)
                fresh.world().destroy(*fresh.children[std::size_t(i)]);
            else
                fresh.world().destroyImmediate(*fresh.children[std::size_t(i)]);
        }
        if (c.deferred)
            fresh.t.step();
        const Names expected = fresh.survivorsOf(c.doomed);
        EXPECT_EQ(fresh.childNames(), expected);
        EXPECT_EQ(fresh.gone.size(), c.doomed.size());
        // Sibling indices follow the order; a moved child and a new one take their places in it.
        const auto kids = fresh.parent.transform().children();
        for (std::size_t i = 0; i < kids.size(); ++i)
            EXPECT_EQ(kids[i]->siblingIndex(), i);
        Transform& moved = *kids.back();
        moved.setSiblingIndex(0);
        Object& added = fresh.world().createObject("added", &fresh.parent.transform());
        Names after = expected;
        after.insert(after.begin(), after.back());
        after.pop_back();
        after.push_back("added");
        EXPECT_EQ(fresh.childNames(), after);
        EXPECT_EQ(added.transform().siblingIndex(), after.size() - 1);
        EXPECT_EQ(moved.siblingIndex(), 0u);
        EXPECT_EQ(fresh.parent.transform().findChild(expected.front())->siblingIndex(), 1u);
        // The world's list holds the rest in creation order, without holes.
        Names listed;
        for (const auto& o : fresh.world().objects()) {
            ASSERT_NE(o, nullptr);
            if (o->transform().parent() == &fresh.parent.transform())
                listed.push_back(o->name());
        }
        Names inCreationOrder = expected;
        inCreationOrder.push_back("added");
        EXPECT_EQ(listed, inCreationOrder);
    }
}

TEST(ManyDestroyed, AWorldTornDownDestroysEveryObjectOnceLastRootFirst) {
    Names order;
    {
        testkit::TestWorld w;
        Object& a = w.world().createObject("a");
        Object& b = w.world().createObject("b");
        for (int i = 0; i < 3; ++i) {
            w.world().createObject("a" + std::to_string(i), &a.transform()).addComponent<Mark>(order);
            w.world().createObject("b" + std::to_string(i), &b.transform()).addComponent<Mark>(order);
        }
        a.addComponent<Mark>(order);
        b.addComponent<Mark>(order);
    }
    // Each subtree from its root down, in sibling order; the root made last goes first.
    EXPECT_EQ(order, (Names{"b", "b0", "b1", "b2", "a", "a0", "a1", "a2"}));
}

} // namespace
} // namespace engine
