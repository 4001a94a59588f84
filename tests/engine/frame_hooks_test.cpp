// The frame passes visit a component only for the hooks its type overrides.
#include "platform/engine/Gui.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

using Journal = std::vector<std::string>;
// Differs from white in all three colour channels, so a reset to white cannot pass for it. Quarter
// fractions are exact in binary, which keeps the equality check reliable.
constexpr Color kMarked{0.25f, 0.5f, 0.75f, 1};

class Bare : public Component {};

// Writes entries such as "a:Update" through a plain pointer. It does not own the journal, which
// must outlive the component, and a copied component goes on writing to the same one.
class Noter : public Component {
public:
    explicit Noter(Journal& journal) : journal_(&journal) {}

protected:
    void note(const char* hook) { journal_->push_back(object().name() + ":" + hook); }

private:
    Journal* journal_;
};

class UpdateOnly : public Noter {
public:
    using Noter::Noter;
    // Runs after the entry is written, so a callback that destroys other objects cannot lose or
    // reorder this component's own entry.
    std::function<void()> onUpdate;

protected:
    void Update() override {
        note("Update");
        if (onUpdate)
            onUpdate();
    }
};

// Overrides nothing itself; the hook comes from its direct base, and the type must still be
// reported as having kUpdate.
class InheritsUpdate : public UpdateOnly {
public:
    using UpdateOnly::UpdateOnly;
};

class AfterUpdateOnly : public Noter {
public:
    using Noter::Noter;

protected:
    void AfterUpdate() override { note("AfterUpdate"); }
};

// Leaves the GUI's colour marked, which the start of the next component's GUI call would reset.
class GuiOnly : public Noter {
public:
    using Noter::Noter;

protected:
    void OnGui(Gui& gui) override {
        note("OnGui");
        gui.color = kMarked;
    }
};

class PrivateUpdate : public Component {
    void Update() override {}
};

class Sealed final : public Component {};

// Puts Copyable between the type and UpdateOnly, so the hooks have to be found through that extra
// layer too.
class CopyableUpdate : public Copyable<CopyableUpdate, UpdateOnly> {
public:
    using Copyable::Copyable;
};

TEST(FrameHooks, TheTypeSaysWhichHooksItOverrides) {
    using namespace frame_hook;
    struct Case {
        const char* type;
        std::uint8_t read, expected;
    };
    const Case cases[] = {
        {"Bare", frameHooksOf<Bare>(), 0},
        {"UpdateOnly", frameHooksOf<UpdateOnly>(), kUpdate},
        {"InheritsUpdate", frameHooksOf<InheritsUpdate>(), kUpdate},
        {"AfterUpdateOnly", frameHooksOf<AfterUpdateOnly>(), kAfterUpdate},
        {"GuiOnly", frameHooksOf<GuiOnly>(), kOnGui},
        // What cannot be read counts as overridden.
        {"PrivateUpdate", frameHooksOf<PrivateUpdate>(), kUpdate},
        {"Sealed", frameHooksOf<Sealed>(), kAll},
    };
    // Cast to int because a std::uint8_t prints as a character in a failure message.
    for (const Case& c : cases)
        EXPECT_EQ(int(c.read), int(c.expected)) << c.type;
}

class FrameHooksWorld : public ::testing::Test {
protected:
    // Declared before kit, so it is destroyed after the world whose components point at it.
    Journal journal;
    testkit::TestWorld kit;
    World& world = kit.world();

    template <class T> T& add(const std::string& name) {
        return world.createObject(name).addComponent<T>(journal);
    }
    // Clears first, so the result holds one frame's entries and nothing from earlier steps.
    Journal frame() {
        journal.clear();
        kit.step();
        return journal;
    }
};

TEST_F(FrameHooksWorld, EachPassCallsOnlyTheComponentsThatOverrideItsHook) {
    Bare& bare = world.createObject("bare").addComponent<Bare>();
    EXPECT_EQ(bare.frameHooks(), 0);
    add<GuiOnly>("gui");
    add<InheritsUpdate>("update");
    add<AfterUpdateOnly>("after");
    kit.step();
    // The GUI object was created first yet comes last: the kind of pass sets the order, not
    // creation. OnGui appears twice, once for the layout pass and once for drawing.
    EXPECT_EQ(frame(), (Journal{"update:Update", "after:AfterUpdate", "gui:OnGui", "gui:OnGui"}));
}

TEST_F(FrameHooksWorld, AComponentWithoutOnGuiGetsNoGuiCall) {
    add<GuiOnly>("gui");
    world.createObject("bare").addComponent<Bare>();
    kit.step(2);
    // A GUI call for the later component would have reset the colour.
    EXPECT_EQ(world.gui().color, kMarked);
    world.createObject("sealed").addComponent<Sealed>(); // counted as having every hook
    kit.step(2);
    // Sealed draws nothing, but its GUI call still starts by resetting the colour, so the mark
    // left by the earlier component is gone.
    EXPECT_EQ(world.gui().color, Color::white());
}

TEST_F(FrameHooksWorld, ACopyKeepsItsTypesHooks) {
    CopyableUpdate& original = add<CopyableUpdate>("original");
    kit.step();
    Object* copy = world.instantiate(original.object());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getComponent<CopyableUpdate>(), nullptr);
    EXPECT_EQ(copy->getComponent<CopyableUpdate>()->frameHooks(), frame_hook::kUpdate);
    kit.step();
    // Both entries read "original" because the copy keeps the object's name as well as the journal
    // pointer.
    EXPECT_EQ(frame(), (Journal{"original:Update", "original:Update"}));
}

TEST_F(FrameHooksWorld, DestructionMidPassAndAfterCompactionLeavesTheRightOnesInTheList) {
    UpdateOnly& a = add<UpdateOnly>("a");
    UpdateOnly& b = add<UpdateOnly>("b");
    UpdateOnly& c = add<UpdateOnly>("c");
    world.createObject("bare").addComponent<Bare>();
    kit.step();
    a.onUpdate = [&] {
        // b stands behind a in the list and goes while a is being visited, so the same pass must
        // skip b and still reach c.
        world.destroyImmediate(b.object());
        a.onUpdate = nullptr;
    };
    EXPECT_EQ(frame(), (Journal{"a:Update", "c:Update"}));
    add<UpdateOnly>("d");
    // Unlike destroyImmediate, this leaves a in place for the coming frame, so a is still updated
    // once more.
    world.destroy(a.object());
    EXPECT_EQ(frame(), (Journal{"a:Update", "c:Update", "d:Update"})); // a goes at the end of the frame
    EXPECT_EQ(frame(), (Journal{"c:Update", "d:Update"}));
    // c has moved to the front of the list; its removal must find it there.
    world.destroyImmediate(c.object());
    EXPECT_EQ(frame(), (Journal{"d:Update"}));
}

} // namespace
} // namespace engine
