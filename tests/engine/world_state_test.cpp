// State behind the world: two worlds in one process never see each other's singletons, locals, clocks or
// random numbers; the current world follows each world's calls and is restored after nested ones.
#include "platform/engine/World.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr float kStep = 0.1f;

// A game-style singleton: registers itself and is found through a static accessor with no world at hand.
// It never unregisters, so the registry alone must forget it.
class MainData : public Component {
public:
    // Null both when no world is current and when the current one has no MainData registered.
    static MainData* Handle() {
        World* w = World::current();
        return w ? w->singletons().get<MainData>() : nullptr;
    }

protected:
    // Registers on creation, so a second instance in the same world takes over the entry.
    void OnCreate() override { world().singletons().set(this); }
};

// Runs what a test gives it at Update and OnDestroy.
class Hook : public Component {
public:
    std::function<void()> onUpdate, onDestroy;

protected:
    void Update() override {
        // An unset hook is allowed; calling an empty std::function would throw.
        if (onUpdate)
            onUpdate();
    }
    void OnDestroy() override {
        if (onDestroy)
            onDestroy();
    }
};

// The world owns the component, so the reference is good only while it lives. Whatever the
// callback captures by reference must last as long as the world may step.
Hook& hook(World& world, std::function<void()> onUpdate) {
    Hook& h = world.createObject("hook").addComponent<Hook>();
    h.onUpdate = std::move(onUpdate);
    return h;
}

TEST(WorldState, TwoWorldsSteppedAlternatelyEachSeeOnlyTheirOwnSingleton) {
    World a, b;
    MainData& mainA = a.createObject("main").addComponent<MainData>();
    MainData& mainB = b.createObject("main").addComponent<MainData>();
    using Seen = std::pair<const World*, const MainData*>;
    // Records the current world together with the singleton found through it, so a mix-up of
    // either shows in the sequence.
    std::vector<Seen> seen;
    for (World* w : {&a, &b})
        hook(*w, [&] { seen.push_back({World::current(), MainData::Handle()}); });

    // Alternating the steps would expose a current world or registry left over from the other one.
    for (int frame = 0; frame < 3; ++frame) {
        a.step(kStep);
        b.step(kStep);
    }
    const std::vector<Seen> want{{&a, &mainA}, {&b, &mainB}, {&a, &mainA},
                                 {&b, &mainB}, {&a, &mainA}, {&b, &mainB}};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(World::current(), nullptr) << "no world is current outside its calls";
    EXPECT_EQ(MainData::Handle(), nullptr);
    EXPECT_EQ(a.singletons().get<MainData>(), &mainA);
    EXPECT_EQ(b.singletons().get<MainData>(), &mainB);
}

TEST(WorldState, ASingletonDiesWithItsComponent) {
    struct Case {
        std::string name;
        std::function<void(World&, MainData&)> destroy;
        bool goneAtOnce;
    };
    // destroy() leaves the registry entry in place until the next step, while destroyImmediate()
    // removes it before returning. Destroying the owning object must act like destroying the
    // component.
    const std::vector<Case> cases{
        {"component destroyed", [](World& w, MainData& m) { w.destroy(m); }, false},
        {"object destroyed", [](World& w, MainData& m) { w.destroy(m.object()); }, false},
        {"component destroyed at once", [](World& w, MainData& m) { w.destroyImmediate(m); }, true},
        {"object destroyed at once", [](World& w, MainData& m) { w.destroyImmediate(m.object()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        MainData& main = w.createObject("main").addComponent<MainData>();
        // The singleton has to survive an ordinary step, or its absence later would prove nothing.
        w.step(kStep);
        ASSERT_EQ(w.singletons().get<MainData>(), &main);
        c.destroy(w, main);
        EXPECT_EQ(w.singletons().get<MainData>() == nullptr, c.goneAtOnce);
        w.step(kStep);
        EXPECT_EQ(w.singletons().get<MainData>(), nullptr);
    }
}

TEST(WorldState, ALeavingInstanceClearsOnlyItsOwnEntry) {
    World w;
    MainData& first = w.createObject("first").addComponent<MainData>();
    MainData& second = w.createObject("second").addComponent<MainData>(); // replaces the first
    Singletons& registry = w.singletons();
    ASSERT_EQ(registry.get<MainData>(), &second);
    // Clearing compares the instance with the entry. Without that, the replaced component's
    // departure would wipe out its successor.
    registry.clear(&first);
    EXPECT_EQ(registry.get<MainData>(), &second);
    registry.clear(&second);
    EXPECT_EQ(registry.get<MainData>(), nullptr);
    EXPECT_EQ(registry.get<Hook>(), nullptr) << "a type never registered";
}

TEST(WorldState, ASingletonDiesWithItsWorld) {
    // The optional lets the test choose the moment of destruction and then build a new world in
    // its place.
    std::optional<World> world;
    world.emplace();
    MainData& main = world->createObject("main").addComponent<MainData>();
    // The world is still current, with its singleton, while its components are torn down.
    std::vector<std::pair<const World*, const MainData*>> atTeardown;
    const World* dying = &*world;
    // The callback runs inside reset(), while the vector it writes to is still alive.
    world->createObject("watcher").addComponent<Hook>().onDestroy = [&] {
        atTeardown.push_back({World::current(), MainData::Handle()});
    };
    world->step(kStep);
    world.reset();
    EXPECT_EQ(atTeardown, (std::vector<std::pair<const World*, const MainData*>>{{dying, &main}}));
    EXPECT_EQ(World::current(), nullptr);

    world.emplace(); // most likely in the same storage as the one before
    // Makes the new world current without a step, so the null below comes from an empty registry
    // and not from the lack of a world.
    World::Scope scope(*world);
    EXPECT_EQ(MainData::Handle(), nullptr);
}

TEST(WorldState, TheCurrentWorldIsRestoredAfterNestedSteps) {
    World outer, inner, other;
    std::vector<const World*> seen;
    hook(inner, [&] { seen.push_back(World::current()); });
    // The outer update looks before, between and after two nested calls. The inner hook adds its
    // entry during inner.step(), and build() runs its callback with inner current, which gives
    // outer, inner, outer, inner, outer.
    hook(outer, [&] {
        seen.push_back(World::current());
        inner.step(kStep);
        seen.push_back(World::current());
        inner.build([&] { seen.push_back(World::current()); });
        seen.push_back(World::current());
    });
    {
        World::Scope scope(other);
        outer.step(kStep);
        EXPECT_EQ(World::current(), &other) << "the step restores the world current before it";
    }
    EXPECT_EQ(World::current(), nullptr);
    EXPECT_EQ(seen, (std::vector<const World*>{&outer, &inner, &outer, &inner, &outer}));
}

// A routine that starts waiting after its world's component stepped another world measures its wait on
// its own world's clock.
TEST(WorldState, RoutineWaitsMeasureOnTheirOwnWorldsClock) {
    World a, b;
    // A wait begun on b's clock would end past 101 s, which a never reaches in this test.
    b.step(100); // b's clock is far ahead of a's
    Hook& host = hook(a, {});
    hook(a, [&] { b.step(kStep); }); // the last update of each frame of a
    bool done = false;
    // The flag is a parameter and not a capture: the coroutine outlives the temporary lambda,
    // whose captures would dangle, while parameters are kept in the coroutine frame.
    host.startRoutine([](bool& done) -> Routine {
        // Resumes in a later frame, after the other hook has stepped b, so the wait starts once a
        // nested step has come and gone.
        co_await nextFrame();
        co_await waitSeconds(1);
        done = true;
    }(done));
    for (int frame = 0; frame < 15; ++frame)
        a.step(kStep);
    EXPECT_TRUE(done) << "1.5 s passed on a's clock";
}

TEST(WorldState, TwoWorldsWithDifferentTimeScalesWaitOnTheirOwnTime) {
    World fast, slow;
    // At half speed one second of game time takes 20 steps of 0.1 s. The checks after 15 and 25
    // steps sit well to either side of that.
    slow.setTimeScale(0.5f);
    bool fastDone = false, slowDone = false;
    auto waitOne = [](bool& done) -> Routine {
        co_await waitSeconds(1);
        done = true;
    };
    hook(fast, {}).startRoutine(waitOne(fastDone));
    hook(slow, {}).startRoutine(waitOne(slowDone));
    for (int frame = 0; frame < 15; ++frame) {
        fast.step(kStep);
        slow.step(kStep);
    }
    EXPECT_TRUE(fastDone) << "1.5 s of game time";
    EXPECT_FALSE(slowDone) << "0.75 s of game time";
    for (int frame = 0; frame < 10; ++frame) {
        fast.step(kStep);
        slow.step(kStep);
    }
    EXPECT_TRUE(slowDone) << "1.25 s of game time";
}

TEST(WorldState, EachWorldDrawsFromItsOwnGenerator) {
    World a, b;
    // With equal seeds both worlds must produce the same numbers. A shared generator would hand a
    // the first, third and fifth draws instead.
    a.random().seed(5);
    b.random().seed(5);
    Random alone(5);
    std::vector<int> fromA, fromB, want;
    // w is captured by value because the loop variable is gone by the time the hook runs.
    for (World* w : {&a, &b})
        hook(*w, [w, &a, &fromA, &fromB] {
            EXPECT_EQ(&Random::global(), &w->random());
            (w == &a ? fromA : fromB).push_back(Random::global().Int(0, 1000));
        });
    for (int frame = 0; frame < 5; ++frame) {
        a.step(kStep);
        b.step(kStep);
        // One draw per frame from a generator no world touches gives the expected sequence.
        want.push_back(alone.Int(0, 1000));
    }
    EXPECT_EQ(fromA, want) << "b's draws do not advance a's generator";
    EXPECT_EQ(fromB, want);
    EXPECT_NE(&Random::global(), &a.random()) << "outside every world the thread has its own";
    EXPECT_NE(&Random::global(), &b.random());
}

// Locals: one per world and type, found again without being made again, destroyed after the world's
// objects with the latest made first.
struct Counter {
    // Starts at 0, which tells a freshly made local from one already changed.
    int value = 0;
};
struct Noted {
    std::vector<std::string>* journal = nullptr;
    std::string name;
    // Silent until a journal is set, and the journal must outlive the world that destroys this.
    ~Noted() {
        if (journal)
            journal->push_back(name);
    }
};
// Locals are found by type, so two entries in one world need two types.
struct FirstNoted : Noted {};
struct SecondNoted : Noted {};

TEST(WorldState, LocalsAreOnePerWorldAndType) {
    World a, b;
    a.local<Counter>().value = 3;
    EXPECT_EQ(&a.local<Counter>(), &a.local<Counter>());
    EXPECT_EQ(a.local<Counter>().value, 3);
    EXPECT_EQ(b.local<Counter>().value, 0);
    EXPECT_NE(&a.local<Counter>(), &b.local<Counter>());
    {
        // currentLocal() follows the current world, here b although a was used last.
        World::Scope scope(b);
        EXPECT_EQ(&World::currentLocal<Counter>(), &b.local<Counter>());
    }
    // With no world current there is still a Counter to use, separate from those of a and b.
    Counter& outside = World::currentLocal<Counter>();
    EXPECT_NE(&outside, &a.local<Counter>());
    EXPECT_NE(&outside, &b.local<Counter>());
}

TEST(WorldState, LocalsDieWithTheirWorldAfterItsObjects) {
    // Declared outside the block because the world's destructor writes to it at the closing brace.
    std::vector<std::string> journal;
    {
        World w;
        FirstNoted& first = w.local<FirstNoted>();
        first.journal = &journal;
        first.name = "first local";
        SecondNoted& second = w.local<SecondNoted>();
        second.journal = &journal;
        second.name = "second local";
        // Reads a local during teardown. Seeing 7 proves that the locals are still there when the
        // objects go; a new Counter would read 0.
        w.createObject("user").addComponent<Hook>().onDestroy = [&] {
            journal.push_back("OnDestroy sees " + std::to_string(w.local<Counter>().value));
        };
        w.local<Counter>().value = 7;
        // Making and filling the locals must not destroy any on the way.
        EXPECT_TRUE(journal.empty());
    }
    // Counter was made last, so it goes first, silently.
    EXPECT_EQ(journal, (std::vector<std::string>{"OnDestroy sees 7", "second local", "first local"}));
}

} // namespace
} // namespace engine
