// The frame loop: lifecycle order, builds, deferred destruction, screen loads, by-name calls, quit.
#include "platform/engine/Gui.h"
#include "platform/engine/testkit/TestKit.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// Writes "<object>:<hook>" for every hook the world calls.
class Probe : public Component {
public:
    // The order is fixed at construction, so a test chooses it when adding the component and the
    // world reads it back through afterUpdateOrder().
    explicit Probe(Journal& journal, AfterUpdateOrder order = AfterUpdateOrder::Normal)
        : journal_(&journal), order_(order) {}
    AfterUpdateOrder afterUpdateOrder() const override { return order_; }

    // Each callback runs after its hook has been noted, so the journal holds the line even when
    // the callback throws. An empty one is skipped. All three are public so that a test can set
    // them once the component exists, which only helps for hooks that have not run yet.
    std::function<void(Probe&)> onCreate, onStart, onUpdate;

protected:
    void note(const char* hook) { journal_->push_back(object().name() + ":" + hook); }
    void OnCreate() override {
        note("OnCreate");
        if (onCreate)
            onCreate(*this);
    }
    void OnEnable() override { note("OnEnable"); }
    void OnDisable() override { note("OnDisable"); }
    void Start() override {
        note("Start");
        if (onStart)
            onStart(*this);
    }
    void Update() override {
        note("Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void AfterUpdate() override { note("AfterUpdate"); }
    // The drawing call; the layout call before it has tests of its own.
    void OnGui(Gui& g) override {
        // Without this filter one frame would note OnGui once for each GUI event, and the exact
        // journals below would no longer match.
        if (g.eventType() == GuiEventType::Repaint)
            note("OnGui");
    }
    void OnDestroy() override { note("OnDestroy"); }
    void OnApplicationQuit() override { note("Quit"); }

private:
    // Not owned. The hooks called during the world's teardown still write through it.
    Journal* journal_;
    AfterUpdateOrder order_;
};

class Lifecycle : public ::testing::Test {
protected:
    // Members are destroyed in reverse order of declaration, so the journal has to stay above kit.
    Journal journal; // outlives the world: components write to it as the world tears down
    testkit::TestWorld kit;
    // Bound from kit, so it must be declared after it.
    World& world = kit.world();

    // Each call makes a new object with a single Probe, so the order of calls in a test is also
    // the creation order that the expected journals rely on.
    Probe& probe(const std::string& name, AfterUpdateOrder order = AfterUpdateOrder::Normal) {
        return world.createObject(name).addComponent<Probe>(journal, order);
    }
    // Empties the journal as it returns it, so each expectation sees only the hooks called since
    // the previous take().
    Journal take() { return std::exchange(journal, {}); }
};

TEST_F(Lifecycle, HooksRunInFrameOrder) {
    probe("a");
    // Outside a build, creation and enabling happen inside addComponent, before any frame has run.
    EXPECT_EQ(take(), (Journal{"a:OnCreate", "a:OnEnable"}));
    kit.step();
    EXPECT_EQ(take(), (Journal{"a:Start", "a:Update", "a:AfterUpdate", "a:OnGui"}));
    kit.step();
    // Start is absent here because it runs once, in the first frame, and the later frames go
    // straight to Update.
    EXPECT_EQ(take(), (Journal{"a:Update", "a:AfterUpdate", "a:OnGui"}));
}

TEST_F(Lifecycle, AfterUpdateServicesRunLastInTheirFixedOrder) {
    // Made in the opposite order to the one they must run in.
    probe("renderer", AfterUpdateOrder::Renderer);
    probe("clip", AfterUpdateOrder::Clipping);
    probe("anim", AfterUpdateOrder::SpriteAnimation);
    probe("plain");
    // The first frame also carries the Start lines. Running it and dropping its journal leaves one
    // ordinary frame to look at.
    kit.step();
    take();
    kit.step();
    Journal after;
    // The journal mixes the lines of four components and several hooks. Keeping only the
    // AfterUpdate lines leaves one per component, in the order they were called.
    for (auto& line : take())
        if (line.ends_with(":AfterUpdate"))
            after.push_back(line);
    EXPECT_EQ(after,
              (Journal{"plain:AfterUpdate", "anim:AfterUpdate", "clip:AfterUpdate", "renderer:AfterUpdate"}));
}

TEST_F(Lifecycle, ComponentMadeDuringUpdateStartsBeforeAfterUpdateAndUpdatesNextFrame) {
    Probe& maker = probe("maker");
    kit.step();
    // Clears itself after one run, otherwise the second frame would make another "late" and its
    // journal would not match.
    maker.onUpdate = [&](Probe&) {
        probe("late");
        maker.onUpdate = nullptr;
    };
    take();
    kit.step();
    // The new component is created and enabled inside the maker's Update, and its Start comes once
    // the Update pass is over. It therefore misses Update in this frame but joins the AfterUpdate
    // and GUI passes.
    EXPECT_EQ(take(), (Journal{"maker:Update", "late:OnCreate", "late:OnEnable", "late:Start",
                               "maker:AfterUpdate", "late:AfterUpdate", "maker:OnGui", "late:OnGui"}));
    kit.step();
    EXPECT_EQ(take(), (Journal{"maker:Update", "late:Update", "maker:AfterUpdate", "late:AfterUpdate",
                               "maker:OnGui", "late:OnGui"}));
}

// During a template's build the create hooks are held back until the factory has returned, then
// run from the root down. The test proves it by letting the root look for a child that is added
// after it.
TEST_F(Lifecycle, TemplateCreatesAfterTheWholeBuildAndStartsLater) {
    bool childSeenAtCreate = false;
    world.registerTemplate("ui/popup", [&](World& w) -> Object& {
        Object& root = w.createObject("popup");
        Probe& p = root.addComponent<Probe>(journal);
        // Set after addComponent has returned, so it would come too late if OnCreate ran inside
        // that call. It is seen only because the build holds creation back.
        p.onCreate = [&](Probe& self) { childSeenAtCreate = self.transform().findChild("child") != nullptr; };
        w.createObject("child", &root.transform()).addComponent<Probe>(journal);
        return root;
    });
    Object* popup = world.instantiate("ui/popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(childSeenAtCreate);
    // Each object finishes OnCreate and OnEnable before the next one begins: popup with both
    // hooks, then child with both.
    EXPECT_EQ(take(), (Journal{"popup:OnCreate", "popup:OnEnable", "child:OnCreate", "child:OnEnable"}));

    // What the caller sets after instantiate is in place when Start runs.
    int handlerAtStart = 0;
    // No frame has run since instantiate, so Start is still to come and the callback can be set in
    // time.
    Probe* p = popup->getComponent<Probe>();
    p->onStart = [&](Probe&) { handlerAtStart = 7; };
    kit.step();
    EXPECT_EQ(handlerAtStart, 7);

    // An unknown template name gives null and a logged problem that names it, so callers have to
    // check the result.
    EXPECT_EQ(world.instantiate("ui/missing"), nullptr);
    EXPECT_TRUE(kit.loggedProblem("ui/missing"));
}

TEST_F(Lifecycle, NestedInstantiateInsideCreateFinishesFirst) {
    world.registerTemplate("MainDataFile", [&](World& w) -> Object& {
        Object& o = w.createObject("MainDataFile");
        o.addComponent<Probe>(journal);
        return o;
    });
    // build() holds creation back just as a template does, which is why onCreate can be set after
    // addComponent here too.
    world.build([&] {
        Probe& s = world.createObject("scene").addComponent<Probe>(journal);
        s.onCreate = [&](Probe& self) {
            // The nested call is complete when it returns: its object has been created and
            // enabled, although the scene's own OnCreate is still running.
            self.world().instantiate("MainDataFile");
            journal.push_back("after-instantiate");
        };
    });
    // The scene's OnEnable comes last because it waits for its own OnCreate to return, with
    // everything that hook instantiated.
    EXPECT_EQ(take(), (Journal{"scene:OnCreate", "MainDataFile:OnCreate", "MainDataFile:OnEnable",
                               "after-instantiate", "scene:OnEnable"}));
}

TEST_F(Lifecycle, DisabledAndInactiveComponents) {
    Object& o = world.createObject("o");
    // Set before the component is added, so addComponent finds an inactive object and calls no
    // hook.
    o.setActive(false);
    Probe& p = o.addComponent<Probe>(journal);
    kit.step();
    EXPECT_TRUE(take().empty()) << "an inactive object creates nothing";

    // Disabled before the object is first activated, which separates the two conditions: OnCreate
    // needs an active object, while OnEnable also needs an enabled component.
    p.setEnabled(false);
    o.setActive(true);
    EXPECT_EQ(take(), (Journal{"o:OnCreate"})) << "creation runs while the component starts disabled";
    // A disabled component gets neither Start nor Update. Its Start is kept for the first frame in
    // which it is enabled.
    kit.step();
    EXPECT_TRUE(take().empty());

    // OnEnable is called inside setEnabled and does not wait for a frame.
    p.setEnabled(true);
    EXPECT_EQ(take(), (Journal{"o:OnEnable"}));
    kit.step();
    EXPECT_EQ(take(), (Journal{"o:Start", "o:Update", "o:AfterUpdate", "o:OnGui"}));

    Object& parent = world.createObject("parent");
    // The parent is active, so the move calls no hook. The next take() shows only what the
    // parent's deactivation causes.
    o.transform().setParent(&parent.transform());
    parent.setActive(false);
    EXPECT_EQ(take(), (Journal{"o:OnDisable"}));
    // The parent's state reaches the child through the hierarchy alone. The child's own flag stays
    // true, which is why reactivating the parent is enough to enable it again.
    EXPECT_FALSE(o.activeInHierarchy());
    EXPECT_TRUE(o.activeSelf());
    parent.setActive(true);
    // Only OnEnable comes back, since OnCreate is not repeated for a component that already had
    // it.
    EXPECT_EQ(take(), (Journal{"o:OnEnable"}));
}

TEST_F(Lifecycle, DestroyWaitsForTheEndOfTheFrame) {
    Probe& victim = probe("victim");
    Object& child = world.createObject("child", &victim.transform());
    child.addComponent<Probe>(journal);
    // A Ref turns false once its target is destroyed, so it can be tested afterwards where a plain
    // reference could not.
    Ref<Object> obj(victim.object());
    Ref<Object> childRef(child);
    bool aliveAfterCall = false;
    // Made after the victim, so the victim's Update has already run when the killer's Update asks
    // for the destruction.
    Probe& killer = probe("killer");
    kit.step();
    killer.onUpdate = [&](Probe&) {
        world.destroy(*obj);
        // Taken inside the hook, between the request and the end of the frame: the Ref still
        // holds, but a lookup by name no longer finds the object.
        aliveAfterCall = bool(obj) && world.find("victim") == nullptr;
        killer.onUpdate = nullptr;
    };
    take();
    kit.step();
    EXPECT_TRUE(aliveAfterCall) << "alive until the end of the frame, but no longer found";
    EXPECT_FALSE(obj);
    EXPECT_FALSE(childRef);
    Journal j = take();
    // The victim updated earlier this frame; it still gets its AfterUpdate and GUI pass, then dies.
    auto pos = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
    EXPECT_LT(pos("victim:OnGui"), pos("victim:OnDisable"));
    EXPECT_LT(pos("victim:OnDisable"), pos("victim:OnDestroy"));
    // Only the parent was passed to destroy(), so this shows that its child is destroyed with it.
    EXPECT_NE(pos("child:OnDestroy"), std::ptrdiff_t(j.size()));
}

TEST_F(Lifecycle, DestroyImmediateAndComponentDestroy) {
    Probe& p = probe("p");
    kit.step();
    take();
    Object& o = p.object();
    Probe& second = o.addComponent<Probe>(journal);
    Ref<Component> secondRef(second);
    // Destroying one component is deferred like destroying an object: the Ref holds until the step
    // ends, and the object keeps its other Probe.
    world.destroy(second);
    EXPECT_TRUE(secondRef);
    kit.step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(o.getComponents<Probe>().size(), 1u);

    take();
    Ref<Object> ref(o);
    world.destroyImmediate(o);
    EXPECT_FALSE(ref);
    // Both hooks have run by the time destroyImmediate returns. They appear once because the
    // second Probe is already gone.
    EXPECT_EQ(take(), (Journal{"p:OnDisable", "p:OnDestroy"}));
    kit.step(); // nothing left to call
    EXPECT_TRUE(take().empty());
}

TEST_F(Lifecycle, ScreenLoadsKeepSurvivors) {
    world.registerScreen("title",
                         [&](World& w) { w.createObject("title-thing").addComponent<Probe>(journal); });
    world.registerScreen("game2",
                         [&](World& w) { w.createObject("game-thing").addComponent<Probe>(journal); });
    // Builds the screen before returning, without waiting for a frame, so the title's object
    // exists for the lines below.
    ASSERT_TRUE(world.loadScreenNow("title"));
    Probe& app = probe("MainDataFile");
    world.keepAcrossScreens(app.object());
    // Only the parent is marked to be kept. The child has to survive through it.
    Object& kid = world.createObject("kid", &app.transform());
    kit.step();
    take();

    world.loadScreen("game2");
    world.loadScreen("nowhere"); // unknown: logged, the earlier request stands
    EXPECT_TRUE(kit.loggedProblem("nowhere"));
    EXPECT_NE(world.find("title-thing"), nullptr) << "still there until the end of the frame";
    kit.step();
    EXPECT_EQ(world.screenName(), "game2");
    EXPECT_EQ(world.find("title-thing"), nullptr);
    EXPECT_NE(world.find("game-thing"), nullptr);
    EXPECT_NE(world.find("MainDataFile"), nullptr);
    // Compares addresses: the child is the same object as before the load, not a rebuilt one with
    // the same name.
    EXPECT_EQ(world.find("kid"), &kid);
    Journal j = take();
    EXPECT_NE(std::find(j.begin(), j.end(), "title-thing:OnDestroy"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "game-thing:OnCreate"), j.end());
    // Equal to end() means the line is absent. The new screen is built at the end of the frame,
    // too late for that frame's Start.
    EXPECT_EQ(std::find(j.begin(), j.end(), "game-thing:Start"), j.end()) << "starts next frame";
    kit.step();
    j = take();
    auto at = [&](const char* s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
    EXPECT_LT(at("MainDataFile:Update"), at("game-thing:Update"))
        << "survivors keep their place in the update order";
}

TEST_F(Lifecycle, LastLoadOfAFrameWins) {
    // The name is captured by value because the builder runs during kit.step(), long after the
    // loop variable is gone.
    for (const char* name : {"a", "b", "c"})
        world.registerScreen(name, [name](World& w) { w.createObject(std::string("in-") + name); });
    world.loadScreen("b");
    world.loadScreen("c");
    world.loadScreen("a");
    // Three requests, one frame: only "a", the last one asked for, is built.
    kit.step();
    EXPECT_EQ(world.screenName(), "a");
    EXPECT_NE(world.find("in-a"), nullptr);
    EXPECT_EQ(world.find("in-c"), nullptr);
}

TEST_F(Lifecycle, LoadAskedDuringTheFirstScreensCreationCompletesThatScreen) {
    world.registerScreen("title", [&](World& w) { w.createObject("title-obj"); });
    world.registerScreen("logo", [&](World& w) {
        Probe& p = w.createObject("logo-obj").addComponent<Probe>(journal);
        p.onCreate = [&](Probe& self) {
            // Only records the request. The rest of this hook and the logo's OnEnable still run,
            // and the title replaces the screen at the end of the next frame.
            self.world().loadScreen("title");
            journal.push_back("rest of create");
        };
        w.createObject("second-logo-obj");
    });
    ASSERT_TRUE(world.loadScreenNow("logo"));
    EXPECT_NE(world.find("second-logo-obj"), nullptr);
    EXPECT_EQ(take(), (Journal{"logo-obj:OnCreate", "rest of create", "logo-obj:OnEnable"}));
    kit.step();
    EXPECT_EQ(world.screenName(), "title");
    EXPECT_NE(world.find("title-obj"), nullptr);
}

TEST_F(Lifecycle, EveryScreenLoadLogsItsNameAndStatesWhetherOneIsPending) {
    world.registerScreen("logo", [&](World& w) {
        Probe& p = w.createObject("logo-obj").addComponent<Probe>(journal);
        p.onCreate = [](Probe& self) { self.world().loadScreen("title"); };
    });
    world.registerScreen("title", [](World&) { log::info("title built"); });
    // Gathers all Info texts since the last clearLogs(), so the second expectation repeats "screen
    // logo" from the first.
    auto screenLines = [&] {
        std::vector<std::string> out;
        for (const LogLine& l : kit.logs())
            if (l.level == LogLevel::Info)
                out.push_back(l.text);
        return out;
    };
    ASSERT_TRUE(world.loadScreenNow("logo"));
    EXPECT_TRUE(world.screenLoadPending()) << "logo asked for the title while it was made";
    EXPECT_EQ(screenLines(), (std::vector<std::string>{"screen logo"}));
    kit.step();
    EXPECT_FALSE(world.screenLoadPending());
    // The old screen is gone before the line, the new one is built after it.
    EXPECT_EQ(screenLines(), (std::vector<std::string>{"screen logo", "screen title", "title built"}));

    kit.clearLogs();
    world.loadScreen("nowhere");
    // Nothing was pending before the call, so this shows that a refused name leaves no request
    // behind.
    EXPECT_FALSE(world.screenLoadPending()) << "an unknown name asks for nothing";
    EXPECT_FALSE(world.loadScreenNow("nowhere"));
    world.loadScreen("title"); // the same screen again is a load too
    EXPECT_TRUE(world.screenLoadPending());
    kit.step();
    // The two refused loads of "nowhere" add no Info line, so the list holds just the reload of
    // the title.
    EXPECT_EQ(screenLines(), (std::vector<std::string>{"screen title", "title built"}));
}

TEST_F(Lifecycle, FailingHookIsLoggedAndTheFrameGoesOn) {
    Probe& bad = probe("bad");
    probe("good");
    // Thrown after Probe has noted Update. The frame loop catches it, logs its text and goes on,
    // so even this component gets its AfterUpdate.
    bad.onUpdate = [](Probe&) { throw std::invalid_argument("Input string was not in a correct format."); };
    kit.step();
    Journal j = take();
    EXPECT_NE(std::find(j.begin(), j.end(), "good:Update"), j.end());
    EXPECT_NE(std::find(j.begin(), j.end(), "bad:AfterUpdate"), j.end());
    EXPECT_TRUE(kit.loggedProblem("Input string was not in a correct format."));
}

TEST_F(Lifecycle, FindsByNameTagAndType) {
    Object& a = world.createObject("menu1");
    a.setTag("START");
    Object& b = world.createObject("menu1");
    b.setTag("START");
    Object& hidden = world.createObject("secret");
    // The flag alone keeps the object out of find(): it is active and its name is unique.
    hidden.setHideFlags(HideFlags::HideAndDontSave);
    b.addComponent<Probe>(journal);
    EXPECT_EQ(world.find("menu1"), &a) << "the first match";
    a.setActive(false);
    EXPECT_EQ(world.find("menu1"), &b) << "inactive objects are skipped";
    EXPECT_EQ(world.findAllWithTag("START").size(), 1u);
    EXPECT_EQ(world.find("secret"), nullptr);
    a.addComponent<Probe>(journal);
    // Both objects now carry a Probe, but "a" is inactive. By default only the one on "b" counts,
    // and passing true includes the other.
    EXPECT_EQ(world.findObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(world.findObjectsOfType<Probe>(true).size(), 2u);
}

TEST_F(Lifecycle, MessagesAndDelayedCallsByName) {
    Probe& p = probe("target");
    int clicks = 0;
    std::string got;
    // Registers a handler under a name. sendMessage on the object finds it by that name and
    // returns whether anything handled the call.
    p.publish("Click", [&](const MessageArg& arg) {
        ++clicks;
        if (auto* s = std::get_if<std::string>(&arg))
            got = *s;
    });
    EXPECT_TRUE(p.object().sendMessage("Click", std::string("go")));
    EXPECT_EQ(got, "go");
    EXPECT_EQ(clicks, 1);
    // The quiet call must come before the loud one, because a problem logged by the latter would
    // make the check that nothing was logged fail.
    EXPECT_FALSE(p.object().sendMessage("Nope", {}, SendOptions::DontRequireReceiver));
    EXPECT_FALSE(kit.loggedProblem("Nope"));
    EXPECT_FALSE(p.object().sendMessage("Nope"));
    EXPECT_TRUE(kit.loggedProblem("Nope"));

    // Delayed calls run on the game clock, also while the component is disabled.
    int timer = 0;
    p.publish("AdvTimer", [&](const MessageArg&) {
        ++timer;
        // The handler sets its own next call, so the timer repeats until it is cancelled.
        p.invoke("AdvTimer", 5);
    });
    p.setEnabled(false);
    p.invoke("AdvTimer", 5);
    // The clock reaches about 4.9, 5.1 and 10.1 seconds in the three steps. The call due after 5
    // seconds fires in the second step, and the one its handler set again fires in the third.
    kit.stepSeconds(4.9);
    EXPECT_EQ(timer, 0);
    kit.stepSeconds(0.2);
    EXPECT_EQ(timer, 1);
    kit.stepSeconds(5.0);
    EXPECT_EQ(timer, 2);
    // The second run has set a third call. Six more seconds would be enough for it to fire, so the
    // unchanged count shows that it was dropped.
    p.cancelInvoke("AdvTimer");
    kit.stepSeconds(6);
    EXPECT_EQ(timer, 2);
    EXPECT_FALSE(p.isInvoking("AdvTimer"));
}

TEST_F(Lifecycle, AHandlerMayDestroyItsObjectAtOnce) {
    Probe& first = probe("target");
    Probe& second = first.object().addComponent<Probe>(journal);
    int calls = 0;
    first.publish("Die", [&](const MessageArg&) {
        ++calls;
        // The object goes while sendMessage is still walking its components. The call must stop
        // there, without reaching the second handler, and still report that the message was
        // handled.
        world.destroyImmediate(first.object());
    });
    second.publish("Die", [&](const MessageArg&) { ++calls; });
    EXPECT_TRUE(first.object().sendMessage("Die"));
    EXPECT_EQ(calls, 1) << "the rest of the object is gone";
    EXPECT_EQ(world.find("target"), nullptr);
}

TEST_F(Lifecycle, QuitCallsEveryComponentThenStops) {
    probe("a");
    kit.step();
    take();
    // Only a request: the next step still runs its frame, and Quit is the last line of that frame.
    world.quit();
    kit.step();
    Journal j = take();
    ASSERT_FALSE(j.empty());
    EXPECT_EQ(j.back(), "a:Quit");
    EXPECT_FALSE(world.running());
    // Once stopped, a step calls no hooks at all.
    kit.step();
    EXPECT_TRUE(take().empty());
}

TEST_F(Lifecycle, TheApplicationPlaysFromTheFirstCreationUntilQuitHasCompleted) {
    Journal playing;
    auto note = [&](Probe& p) { playing.push_back(p.world().device().isPlaying() ? "playing" : "stopped"); };
    Probe& p = probe("a"); // made before any frame: its OnCreate has run already
    note(p);
    // Stores a copy of the lambda, which still writes to the same local journal.
    p.onStart = note;
    p.onUpdate = [&](Probe& self) {
        note(self);
        self.world().quit();
    };
    kit.step(); // quit completes at the end of this frame
    // One entry each from the direct call after creation, from Start and from Update. The last is
    // noted before quit() is asked for.
    EXPECT_EQ(playing, (Journal{"playing", "playing", "playing"}));
    EXPECT_FALSE(world.device().isPlaying());
    EXPECT_FALSE(world.running());
}

} // namespace
} // namespace engine
