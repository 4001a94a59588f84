// Template prototypes: a template's values read without building it into the scene.
#include "platform/engine/Camera.h"
#include "platform/engine/Physics.h"
#include "platform/engine/testkit/TestKit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// A button-like component whose height the game reads off the template; records every hook it gets.
class Plate : public Copyable<Plate> {
public:
    // The builder sets this after addComponent, so a test that reads it back proves the builder's
    // values reach the prototype.
    float height = 0;
    // Not owned. It must be set before a hook runs, because note() dereferences it without a
    // check; registerButton assigns it right after adding each plate.
    Journal* journal = nullptr;

protected:
    // Entries read "name:hook", for example "caption:Update", so a test can count one hook for one
    // object.
    void note(const char* hook) { journal->push_back(object().name() + ":" + hook); }
    void OnCreate() override { note("OnCreate"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void AfterUpdate() override { note("AfterUpdate"); }
    void OnGui(Gui&) override { note("OnGui"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
};

class Prototypes : public ::testing::Test {
protected:
    // Declared before kit so that it is destroyed after it: plates may still write here while the
    // world is torn down.
    Journal journal;
    testkit::TestWorld kit;
    World& world = kit.world();
    // Counts runs of the registered builder, which tells a cached prototype from a fresh build.
    int builds = 0;

    // "rank/bt_basic": a plate with a caption child, a camera and a collider, as a template makes them.
    void registerButton(float height) {
        // The height is captured by value, so registering again with another number changes what
        // later builds get. Capturing this ties the builder to the fixture, which outlives its
        // world.
        world.registerTemplate("rank/bt_basic", [this, height](World& w) -> Object& {
            ++builds;
            Object& root = w.createObject("bt_basic");
            root.setTag("Button");
            Plate& p = root.addComponent<Plate>();
            p.height = height;
            p.journal = &journal;
            root.addComponent<Camera>();
            root.addComponent<BoxCollider>().size = {100, 100, 0};
            w.createObject("caption", &root.transform()).addComponent<Plate>().journal = &journal;
            return root;
        });
    }
};

TEST_F(Prototypes, AreBuiltOnceAndReadWithoutEverLiving) {
    registerButton(40);
    const Plate* plate = world.templateComponent<Plate>("rank/bt_basic");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->height, 40);
    EXPECT_EQ(world.templateComponent<Plate>("rank/bt_basic"), plate);
    EXPECT_EQ(world.templateComponent<Camera>("rank/bt_basic"),
              world.templateComponent<Camera>("rank/bt_basic"));
    // Four component reads, of two component types, share a single build.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(plate->object().transform().childCount(), 1u);

    // Steps on both sides of the tap give late hooks and pointer callbacks time to appear in the
    // journal.
    kit.step(3);
    kit.tap({160, 240}); // the collider covers the screen centre
    kit.step(2);
    EXPECT_TRUE(journal.empty()) << "no hook runs on a prototype";
    EXPECT_TRUE(world.objects().empty());
    EXPECT_EQ(world.find("bt_basic"), nullptr);
    EXPECT_EQ(world.find("caption"), nullptr);
    EXPECT_EQ(world.findWithTag("Button"), nullptr);
    EXPECT_EQ(world.findObjectOfType<Plate>(true), nullptr);
    EXPECT_TRUE(world.cameras().empty()) << "nothing draws it";
    EXPECT_TRUE(world.colliders().empty());
    EXPECT_FALSE(plate->isActiveAndEnabled());
}

TEST_F(Prototypes, LeaveInstantiateAndCopiesLive) {
    registerButton(40);
    const Object* proto = world.templatePrototype("rank/bt_basic");
    ASSERT_NE(proto, nullptr);

    Object* built = world.instantiate("rank/bt_basic");
    ASSERT_NE(built, nullptr);
    // The first build made the prototype and the second this live object; the prototype itself is
    // not handed out.
    EXPECT_EQ(builds, 2) << "instantiate builds anew";
    Object* copied = world.instantiate(*proto);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getComponent<Plate>()->height, 40);
    // Two roots and their two captions; the prototype's own pair is not counted.
    EXPECT_EQ(world.objects().size(), 4u);
    kit.step();
    // Both roots write to one journal, so the copy must have taken over the name and the journal
    // pointer as well as the height.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "bt_basic:Start"), 2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "caption:Update"), 2);
    EXPECT_EQ(world.cameras().size(), 2u);
    EXPECT_EQ(world.findAllWithTag("Button").size(), 2u);
}

// A Ref tests false once its object is gone, so it can watch the prototype's lifetime where a raw
// pointer would dangle. The const_cast only serves to fill the Ref; nothing is changed through it.
TEST_F(Prototypes, GoWhenTheTemplateIsRegisteredAgainOrTheWorldGoes) {
    Ref<Object> old;
    {
        // The inner scope destroys this second world while old still refers to its prototype.
        testkit::TestWorld other;
        other.world().registerTemplate("t", [](World& w) -> Object& { return w.createObject("t"); });
        old = const_cast<Object*>(other.world().templatePrototype("t"));
        ASSERT_TRUE(old);
    }
    EXPECT_FALSE(old) << "the world took it along";

    registerButton(40);
    old = const_cast<Object*>(world.templatePrototype("rank/bt_basic"));
    ASSERT_TRUE(old);
    // Registering drops the cached prototype at once, before anyone asks for the new one.
    registerButton(55);
    EXPECT_FALSE(old);
    const Plate* plate = world.templateComponent<Plate>("rank/bt_basic");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->height, 55);
    // One build for height 40 and one for 55; registering alone builds nothing.
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(journal.empty()) << "dropping runs no hook either";
}

TEST_F(Prototypes, RefuseRoutinesAndDelayedCalls) {
    bool ran = false;
    world.registerTemplate("busy", [&ran](World& w) -> Object& {
        Object& o = w.createObject("busy");
        Component& c = o.addComponent<Plate>();
        // The flag is passed as a parameter because a coroutine keeps its parameters but not the
        // captures of its lambda, and this lambda is a temporary that is gone after the statement.
        c.startRoutine([](bool& flag) -> Routine {
            flag = true;
            co_return;
        }(ran));
        c.publish("Tick", [&ran](const MessageArg&) { ran = true; });
        // Even a delay of 0 must be refused, and the two steps below would give such a call time
        // to run.
        c.invoke("Tick", 0);
        return o;
    });
    ASSERT_NE(world.templatePrototype("busy"), nullptr);
    kit.step(2);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(kit.loggedProblem("Routine not started"));
    EXPECT_TRUE(kit.loggedProblem("Delayed call Tick not made"));
}

TEST_F(Prototypes, UnknownOrSelfReadingTemplatesGiveNone) {
    EXPECT_EQ(world.templateComponent<Plate>("nowhere"), nullptr);
    EXPECT_TRUE(kit.loggedProblem("Cannot read the unknown template nowhere"));

    world.registerTemplate("loop", [](World& w) -> Object& {
        // Checked while the builder is still running: the inner request gets null instead of
        // recursing, and the outer one still succeeds.
        EXPECT_EQ(w.templatePrototype("loop"), nullptr);
        return w.createObject("loop");
    });
    EXPECT_NE(world.templatePrototype("loop"), nullptr);
    EXPECT_TRUE(kit.loggedProblem("asks for its own prototype"));

    Object& live = world.createObject("live");
    // The builder returns an object that was already live in the world. It must be refused as a
    // prototype and stay findable in the scene.
    world.registerTemplate("borrowed", [&live](World&) -> Object& { return live; });
    EXPECT_EQ(world.templatePrototype("borrowed"), nullptr);
    EXPECT_TRUE(kit.loggedProblem("gave an object it did not make"));
    EXPECT_EQ(world.find("live"), &live);

    // Throws after creating an object, so the failure has to become a null result and "half" must
    // not stay behind.
    world.registerTemplate("broken", [](World& w) -> Object& {
        w.createObject("half");
        throw std::runtime_error("no atlas");
    });
    EXPECT_EQ(world.templatePrototype("broken"), nullptr);
    EXPECT_TRUE(kit.loggedProblem("no atlas"));
    // Only "live" remains.
    EXPECT_EQ(world.objects().size(), 1u);
}

TEST_F(Prototypes, MayNestTemplatesAndReadOtherPrototypes) {
    registerButton(40);
    world.registerTemplate("rank/row", [](World& w) -> Object& {
        Object& row = w.createObject("row");
        const Plate* bt = w.templateComponent<Plate>("rank/bt_basic");
        // Instantiating inside a builder makes the button part of the prototype being built, so it
        // stays out of the scene and its plates get no hooks.
        Object* button = w.instantiate("rank/bt_basic");
        button->transform().setParent(&row.transform(), false);
        // Set after the parent, since the offset is meant relative to the row: -40 * 1.4 = -56.
        button->transform().setLocalPosition({0, -bt->height * 1.4f, 0});
        return row;
    });
    const Object* row = world.templatePrototype("rank/row");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->transform().childCount(), 1u);
    EXPECT_FLOAT_EQ(row->transform().child(0).localPosition().y, -56);
    kit.step();
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(world.objects().empty());
}

} // namespace
} // namespace engine
