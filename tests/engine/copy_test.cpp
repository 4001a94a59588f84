// Copies of scene objects: World::instantiate(const Object&) and of a component.
#include "platform/engine/Animation.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Light.h"
#include "platform/engine/Material.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Particles.h"
#include "platform/engine/Physics.h"
#include "platform/engine/Shader.h"
#include "platform/engine/testkit/Near.h"
#include "platform/engine/testkit/TestKit.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

using Journal = std::vector<std::string>;

// A game-like component: plain fields, references into its own hierarchy and out of it, a handler.
class Bubble : public Copyable<Bubble> {
public:
    int colour = 0;
    std::string label;
    Ref<Object> partner; // may point into the copied hierarchy
    Ref<Camera> eye;     // a component reference
    // A plain pointer, remapped through the same map as the Refs above.
    Transform* anchor = nullptr;
    // Not owned and may be null, which silences the component. A copy takes over the pointer and
    // writes to the same journal as its original, which is how the tests observe the copy's hooks.
    Journal* journal = nullptr;
    int hits = 0;

protected:
    // Exchanges references into the copied hierarchy for their counterparts and leaves others as
    // they are. A new reference field needs its own line here, or the copy's would go on naming
    // the original's object. The journal lies outside the scene and needs none.
    void remapReferences(const CopyMap& map) override {
        partner = map.remap(partner);
        eye = map.remap(eye);
        anchor = map.remap(anchor);
    }
    void OnCreate() override {
        // The handler captures this, so it can serve only the component that published it. A copy
        // gets its own by running OnCreate itself.
        publish("Hit", [this](const MessageArg&) { ++hits; });
        // Names the root as well as the partner, and does so at the time of the hook, so the entry
        // also tells whether the reference was set by then.
        note("OnCreate",
             partner ? partner->name() + " of " + partner->transform().root().object().name() : "none");
    }
    void Start() override { note("Start", ""); }

private:
    void note(const std::string& hook, const std::string& detail) {
        // An entry reads "row:Start", or "row:OnCreate badge of row" with a detail; an empty
        // detail leaves no trailing space.
        if (journal)
            journal->push_back(object().name() + ":" + hook + (detail.empty() ? "" : " " + detail));
    }
};

class Fixed : public Component {}; // not Copyable

class Copies : public ::testing::Test {
protected:
    // Declared before kit because members are destroyed in reverse order: the journal then
    // outlives the world whose bubbles point to it.
    Journal journal;
    testkit::TestWorld kit;
    // Must follow kit, since members are initialized in declaration order and this binds to kit's
    // world.
    World& world = kit.world();

    // row ─┬─ icon
    //      └─ body ── badge      (row carries a Bubble whose partner is "badge")
    Object& makeRow() {
        // The tests address the children by index, so creation order matters: icon is child(0),
        // body is child(1) and the badge is child(1).child(0).
        Object& row = world.createObject("row");
        row.setTag("Row");
        row.setLayer(5);
        row.transform().setLocalPosition({1, 2, 3});
        row.transform().setLocalScale({2, 2, 2});
        Object& icon = world.createObject("icon", &row.transform());
        icon.transform().setLocalPosition({-1, 0, 0});
        Object& body = world.createObject("body", &row.transform());
        Object& badge = world.createObject("badge", &body.transform());
        badge.transform().setLocalPosition({0, 4, 0});
        Bubble& b = row.addComponent<Bubble>();
        b.colour = 3;
        b.label = "first";
        b.partner = badge;
        b.anchor = &body.transform();
        // Set only after addComponent has returned, so whatever the bubble does while being added
        // goes unrecorded.
        b.journal = &journal;
        return row;
    }
    // Lists a hierarchy parent first, indented by one space per level: "row", " icon", " body", "
    // badge". Comparing two such lists checks names, nesting and sibling order at once.
    static std::vector<std::string> namesDepthFirst(const Object& root) {
        std::vector<std::string> out;
        // A std::function captured by reference, because a lambda has no name by which it could
        // call itself.
        std::function<void(const Transform&, const std::string&)> walk = [&](const Transform& t,
                                                                             const std::string& pad) {
            out.push_back(pad + t.object().name());
            for (Transform* c : t.children())
                walk(*c, pad + " ");
        };
        walk(root.transform(), "");
        return out;
    }
};

TEST_F(Copies, KeepComponentsChildrenAndFieldsAndStandApart) {
    Object& row = makeRow();
    int extra = 0;
    // Published from outside on the original only. It serves below to show that handlers are not
    // carried over to a copy.
    row.getComponent<Bubble>()->publish("Extra", [&](const MessageArg&) { ++extra; });
    row.addComponent<Camera>().setEnabled(false);
    row.getComponent<Bubble>()->useGuiLayout = false;
    journal.clear();
    Object* copy = world.instantiate(row);
    // instantiate returns null when it cannot copy, so this has to stop the test before the
    // pointer is used.
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, &row);
    EXPECT_EQ(namesDepthFirst(*copy), namesDepthFirst(row));
    EXPECT_EQ(copy->name(), "row");
    EXPECT_EQ(copy->tag(), "Row");
    EXPECT_EQ(copy->layer(), 5);
    EXPECT_TRUE(testkit::near(copy->transform().localScale(), {2, 2, 2}));
    EXPECT_TRUE(testkit::near(copy->transform().child(1).child(0).localPosition(), {0, 4, 0}));
    Bubble* b = copy->getComponent<Bubble>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->colour, 3);
    EXPECT_EQ(b->label, "first");
    EXPECT_EQ(copy->components().size(), row.components().size());
    ASSERT_NE(copy->getComponent<Camera>(), nullptr);
    EXPECT_FALSE(copy->getComponent<Camera>()->enabled()) << "a disabled component stays disabled";
    EXPECT_FALSE(b->useGuiLayout) << "the GUI layout switch goes with it";
    EXPECT_TRUE(copy->getComponent<Camera>()->useGuiLayout);
    // Both cameras are disabled, the original and its copy, so neither may be registered.
    EXPECT_TRUE(world.cameras().empty());

    // Changing the copy leaves the original alone.
    b->colour = 9;
    b->label = "second";
    copy->transform().child(0).setLocalPosition({7, 7, 7});
    copy->transform().child(1).object().setName("renamed");
    copy->setTag("Other");
    Bubble& original = *row.getComponent<Bubble>();
    EXPECT_EQ(original.colour, 3);
    EXPECT_EQ(original.label, "first");
    EXPECT_TRUE(testkit::near(row.transform().child(0).localPosition(), {-1, 0, 0}));
    EXPECT_EQ(row.transform().child(1).object().name(), "body");
    EXPECT_EQ(row.tag(), "Row");
    EXPECT_EQ(row.transform().childCount(), 2u) << "the copy is no child of the original";

    // Handlers capture their own component: the copy has only those it published itself.
    copy->sendMessage("Hit");
    // The copy's bubble counts one hit from its own handler. Had the original's handler been
    // copied, the hit would have been counted in the original instead.
    EXPECT_EQ(b->hits, 1);
    EXPECT_EQ(original.hits, 0);
    // With no receiver the call returns false; the option states that this is expected here.
    EXPECT_FALSE(copy->sendMessage("Extra", {}, SendOptions::DontRequireReceiver));
    EXPECT_EQ(extra, 0);
}

TEST_F(Copies, ReferencesIntoTheOriginalPointIntoTheCopy) {
    Object& row = makeRow();
    Object& outside = world.createObject("outside");
    Camera& cam = row.transform().child(0).object().addComponent<Camera>();
    Bubble& b = *row.getComponent<Bubble>();
    b.eye = cam;
    // This bubble gets no journal, so its copy stays silent and the journal below holds a single
    // entry.
    row.addComponent<Bubble>().partner = outside; // a second bubble, pointing out of the hierarchy
    journal.clear();

    Object* copy = world.instantiate(row);
    ASSERT_NE(copy, nullptr);
    std::vector<Bubble*> copied = copy->getComponents<Bubble>();
    // Guards the indexing below. The copies come in the order of the originals: [0] points inside
    // the hierarchy, [1] outside.
    ASSERT_EQ(copied.size(), 2u);
    Object& copyBadge = copy->transform().child(1).child(0).object();
    EXPECT_EQ(copied[0]->partner.get(), &copyBadge);
    EXPECT_EQ(copied[0]->anchor, &copy->transform().child(1));
    EXPECT_EQ(copied[0]->eye.get(), copy->transform().child(0).object().getComponent<Camera>());
    EXPECT_NE(copied[0]->eye.get(), &cam);
    EXPECT_EQ(copied[1]->partner.get(), &outside) << "a reference out of the hierarchy stays";
    // Remapped before OnCreate: the copy's hook already sees its own badge.
    EXPECT_EQ(journal, (Journal{"row:OnCreate badge of row"}));
    // The remapping works on the copy's fields; the original still names its own badge.
    EXPECT_EQ(b.partner.get(), &row.transform().child(1).child(0).object());
}

TEST_F(Copies, AreOneBuildThatStartsLater) {
    Object& row = makeRow();
    // A component whose OnCreate needs the whole copy: the badge must exist by then.
    Object& badge = row.transform().child(1).child(0).object();
    int seenChildren = -1;
    // Sits on the deepest object and counts the root's children in its OnCreate, so it would see
    // too few if hooks ran while the copy was still being built.
    struct Counter : public Copyable<Counter> {
        int* seen = nullptr;
        // seen is null until the caller has set it, after addComponent returns. A copy already has
        // the pointer when its hook runs.
        void OnCreate() override { seen && (*seen = int(transform().root().childCount())); }
    };
    badge.addComponent<Counter>().seen = &seenChildren;
    // Lets the original have its Start now, so that entries after the clear can only come from the
    // copy.
    kit.step();
    journal.clear();
    seenChildren = -1;

    Object* copy = world.instantiate(row);
    ASSERT_NE(copy, nullptr);
    // Both icon and body are there when the hook of the badge's counter runs.
    EXPECT_EQ(seenChildren, 2);
    // OnCreate has run by the time instantiate returns; Start waits for the next frame, as the
    // step below shows.
    EXPECT_EQ(journal, (Journal{"row:OnCreate badge of row"}));
    journal.clear();
    kit.step();
    EXPECT_EQ(journal, (Journal{"row:Start"}));
    EXPECT_EQ(world.find("row"), &row) << "the original comes first in creation order";
    EXPECT_EQ(world.findAllWithTag("Row").size(), 2u);
}

TEST_F(Copies, AnUncopyableComponentIsLoggedAndLeftOut) {
    Object& row = makeRow();
    row.addComponent<Fixed>();
    // A second one on a child, to check that leaving a component out at one level does not stop
    // the copying of the levels below.
    row.transform().child(0).object().addComponent<Fixed>();
    Object* copy = world.instantiate(row);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getComponent<Fixed>(), nullptr);
    EXPECT_NE(copy->getComponent<Bubble>(), nullptr);
    EXPECT_EQ(copy->transform().childCount(), 2u);
    EXPECT_EQ(copy->transform().child(0).object().getComponent<Fixed>(), nullptr);
    // Counted exactly once for row; the one on icon is reported under its own object's name.
    EXPECT_EQ(kit.loggedCount("Cannot copy the component engine::(anonymous namespace)::Fixed of row; the "
                              "copy goes without it"),
              1u);
    EXPECT_TRUE(kit.loggedProblem("Cannot copy the component engine::(anonymous namespace)::Fixed of icon"));
    // Copying by component returns the matching component of the new object, and a Fixed has none
    // there.
    EXPECT_EQ(world.instantiate(*row.getComponent<Fixed>()), nullptr) << "no counterpart to give";
}

TEST_F(Copies, ADerivedTypeThatIsNotCopyableItselfIsNotCutDown) {
    // Inherits Copyable<Bubble>, which knows how to make a Bubble but not a Special. Using it
    // would slice the component to its base.
    struct Special : public Bubble {};
    Object& o = world.createObject("special");
    o.addComponent<Special>();
    Object* copy = world.instantiate(o);
    ASSERT_NE(copy, nullptr);
    // The component has to be missing altogether; a plain Bubble in its place would be found here.
    EXPECT_EQ(copy->getComponent<Bubble>(), nullptr);
    EXPECT_TRUE(kit.loggedProblem("Cannot copy the component"));
}

TEST_F(Copies, OfInactiveObjectsStayInactiveUntilActivated) {
    struct Case {
        const char* what;
        bool rootActive;
        bool childActive;
    };
    const Case cases[] = {
        {"an inactive root", false, true},
        {"an inactive child", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Journal j;
        Object& root = world.createObject("root");
        Object& child = world.createObject("child", &root.transform());
        child.addComponent<Bubble>().journal = &j;
        // The flags are set after the bubble was added, so the original may already have run its
        // hooks; the clear below drops what it wrote.
        child.setActive(c.childActive);
        root.setActive(c.rootActive);
        j.clear();

        Object* copy = world.instantiate(root);
        ASSERT_NE(copy, nullptr);
        Object& copyChild = copy->transform().child(0).object();
        EXPECT_EQ(copy->activeSelf(), c.rootActive);
        EXPECT_EQ(copyChild.activeSelf(), c.childActive);
        // True in both cases, either through the child's own flag or through its root's.
        EXPECT_FALSE(copyChild.activeInHierarchy());
        kit.step();
        EXPECT_TRUE(j.empty()) << "nothing created in an inactive copy";
        // find passes over inactive objects, and at this point both children named "child" are
        // inactive.
        EXPECT_EQ(world.find("child"), nullptr);

        copy->setActive(true);
        copyChild.setActive(true);
        kit.step();
        // One OnCreate and one Start although both bubbles share j: the original stays inactive,
        // and the copy's hooks come only on activation. "none" is the unset partner.
        EXPECT_EQ(j, (Journal{"child:OnCreate none", "child:Start"}));
        EXPECT_EQ(root.activeSelf(), c.rootActive) << "the original is left as it was";
        EXPECT_EQ(child.activeSelf(), c.childActive);
        world.destroyImmediate(root);
        // The copy's child is active by now. Left in the world, it would be found by name in the
        // next case, where nothing may be.
        world.destroyImmediate(*copy);
    }
}

TEST_F(Copies, ArePlacedUnderTheParentOrInTheWorld) {
    Object& holder = world.createObject("holder");
    holder.transform().setPosition({10, 0, 0});
    Object& parent = world.createObject("parent");
    parent.transform().setPosition({0, 100, 0});
    Object& original = world.createObject("original", &holder.transform());
    original.transform().setLocalPosition({1, 2, 3});

    struct Case {
        const char* what;
        // A function, not a finished copy, so that each copy is made inside the loop under its own
        // trace.
        std::function<Object*()> copy;
        Vec3 position; // world
        Transform* parent;
    };
    // The holder is at x = 10, so the original's local (1, 2, 3) is (11, 2, 3) in the world. Under
    // the parent at y = 100 the same local position gives (1, 102, 3), unless the flag keeps the
    // world position. An explicit position is in world space under a parent too: (5, 5, 5), not
    // (5, 105, 5).
    const Case cases[] = {
        {"no parent: the original's world position",
         [&] { return world.instantiate(original); },
         {11, 2, 3},
         nullptr},
        {"a parent: the original's local position",
         [&] { return world.instantiate(original, &parent.transform()); },
         {1, 102, 3},
         &parent.transform()},
        {"a parent, world position stays",
         [&] { return world.instantiate(original, &parent.transform(), true); },
         {11, 2, 3},
         &parent.transform()},
        {"at a position",
         [&] {
             return world.instantiate(original, Vec3{5, 5, 5}, kIdentityRotation);
         },
         {5, 5, 5},
         nullptr},
        {"at a position under a parent",
         [&] {
             return world.instantiate(original, Vec3{5, 5, 5}, kIdentityRotation, &parent.transform());
         },
         {5, 5, 5},
         &parent.transform()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object* copy = c.copy();
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(testkit::near(copy->transform().position(), c.position));
        EXPECT_EQ(copy->transform().parent(), c.parent);
    }
}

TEST_F(Copies, LeaveOutWhatIsScheduledForDestructionAndNeverNestIntoThemselves) {
    Object& row = makeRow();
    // destroy only schedules: the icon and the bubble still exist when the copy is made, and the
    // copy must pass over them.
    world.destroy(row.transform().child(0).object());
    world.destroy(*row.getComponent<Bubble>());
    // The parent is the copied object itself. The new row becomes its child but must not turn up
    // inside the copy, or copying would never end.
    Object* copy = world.instantiate(row, &row.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().parent(), &row.transform());
    EXPECT_EQ(namesDepthFirst(*copy), (std::vector<std::string>{"row", " body", "  badge"}));
    EXPECT_EQ(copy->getComponent<Bubble>(), nullptr);
    // Skipping what is about to go is no failure, so nothing is logged.
    EXPECT_FALSE(kit.loggedProblem("Cannot copy"));
}

TEST_F(Copies, OfAComponentGiveItsCounterpart) {
    Object& row = makeRow();
    Camera& cam = row.transform().child(1).object().addComponent<Camera>();
    // Copies the whole object that carries the camera, badge included, and returns the camera of
    // the new object. Only body is copied, not row.
    Camera* copy = world.instantiate(cam, &row.transform());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &cam);
    EXPECT_EQ(copy->object().name(), "body");
    EXPECT_EQ(copy->transform().parent(), &row.transform());
    EXPECT_EQ(copy->transform().childCount(), 1u) << "its object is copied whole";
}

TEST_F(Copies, OnlyOfTheirOwnWorld) {
    World elsewhere;
    Object& stranger = elsewhere.createObject("stranger");
    EXPECT_EQ(world.instantiate(stranger), nullptr);
    EXPECT_TRUE(kit.loggedProblem("Cannot copy stranger: it belongs to another world"));
    // The refusal comes before anything is built, so no half-made object remains in this world.
    EXPECT_EQ(world.objects().size(), 0u);
}

// Every engine component takes its settings into a copy; playback starts afresh.
TEST_F(Copies, OfEngineComponents) {
    Mesh& mesh = world.createAsset<Mesh>("quad");
    Material& material = world.createAsset<Material>(findShader("Unlit/Texture"));
    AudioClip& clip = world.createAsset<AudioClip>("beep", 2.0f);
    auto anim = std::make_shared<AnimationClip>("wave", 1.0f);
    anim->addTrack("", AnimatedProperty::PositionX, AnimationCurve::linear(0, 0, 1, 10));

    // One row per component type: set prepares the original, the loop runs a frame, makes the copy
    // and runs another frame, then check looks at both.
    struct Case {
        const char* what;
        std::function<void(Object&)> set;
        std::function<void(Object& copy, Object& original)> check; // after the copy's first frame
    };
    const Case cases[] = {
        {"Camera",
         [](Object& o) {
             Camera& c = o.addComponent<Camera>();
             c.orthographic = true;
             c.orthographicSize = 240;
             c.cullingMask = 0x20;
             c.depth = 3;
         },
         [this](Object& o, Object&) {
             Camera* c = o.getComponent<Camera>();
             ASSERT_NE(c, nullptr);
             EXPECT_TRUE(c->orthographic);
             EXPECT_EQ(c->orthographicSize, 240);
             EXPECT_EQ(c->cullingMask, 0x20u);
             EXPECT_EQ(c->depth, 3);
             // The original's camera and the copy's. The count holds because the loop destroys
             // both objects before the next case.
             EXPECT_EQ(world.cameras().size(), 2u) << "the copy registered itself";
         }},
        {"BoxCollider and SphereCollider",
         [](Object& o) {
             o.addComponent<BoxCollider>().size = {2, 3, 4};
             o.addComponent<SphereCollider>().radius = 7;
         },
         [this](Object& o, Object&) {
             ASSERT_NE(o.getComponent<BoxCollider>(), nullptr);
             EXPECT_TRUE(testkit::near(o.getComponent<BoxCollider>()->size, {2, 3, 4}));
             ASSERT_NE(o.getComponent<SphereCollider>(), nullptr);
             EXPECT_EQ(o.getComponent<SphereCollider>()->radius, 7);
             // Two colliders on the original and two on the copy.
             EXPECT_EQ(world.colliders().size(), 4u);
         }},
        {"MeshFilter and MeshRenderer",
         [&](Object& o) {
             o.addComponent<MeshFilter>().sharedMesh = mesh;
             MeshRenderer& r = o.addComponent<MeshRenderer>();
             r.sharedMaterial = material;
             r.castShadows = false;
         },
         [&](Object& o, Object&) {
             ASSERT_NE(o.getComponent<MeshRenderer>(), nullptr);
             EXPECT_EQ(o.getComponent<MeshRenderer>()->mesh(), &mesh) << "assets are shared";
             EXPECT_EQ(o.getComponent<MeshRenderer>()->sharedMaterial.get(), &material);
             EXPECT_FALSE(o.getComponent<MeshRenderer>()->castShadows);
         }},
        {"Light",
         [](Object& o) {
             Light& l = o.addComponent<Light>();
             l.spotAngle = 50;
             l.color = Color{1, 0, 0, 1};
         },
         [](Object& o, Object&) {
             ASSERT_NE(o.getComponent<Light>(), nullptr);
             EXPECT_EQ(o.getComponent<Light>()->spotAngle, 50);
             EXPECT_EQ(o.getComponent<Light>()->color, (Color{1, 0, 0, 1}));
         }},
        {"AudioSource",
         [&](Object& o) {
             AudioSource& a = o.addComponent<AudioSource>();
             a.setClip(clip);
             a.setVolume(0.25f);
             a.setLoop(true);
             // The original is playing when it is copied, so a silent copy shows that the playing
             // state is not among the settings taken over.
             a.play();
         },
         [&](Object& o, Object&) {
             AudioSource* a = o.getComponent<AudioSource>();
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->clip(), &clip);
             EXPECT_EQ(a->volume(), 0.25f);
             EXPECT_TRUE(a->loop());
             EXPECT_FALSE(a->isPlaying()) << "no play on awake: the copy is silent";
         }},
        {"ParticleEffect",
         [](Object& o) {
             ParticleSettings s;
             // A burst of five, no steady emission and a lifetime of 100 s keep the count at
             // exactly five over the few frames run here.
             s.burstCount = 5;
             s.emissionRate = 0;
             s.startLifetime = 100;
             o.addComponent<ParticleEffect>(s);
         },
         [](Object& o, Object& original) {
             ParticleEffect* p = o.getComponent<ParticleEffect>();
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->settings().burstCount, 5);
             ASSERT_EQ(p->particles().size(), 5u) << "its own burst on awake, not the original's particles";
             // The original has lived through one frame more than the copy. Particles or a clock
             // carried over would show the same age instead.
             EXPECT_LT(p->particles()[0].age, original.getComponent<ParticleEffect>()->particles()[0].age);
             EXPECT_LT(p->time(), original.getComponent<ParticleEffect>()->time());
         }},
        {"Animation",
         [&](Object& o) {
             Animation& a = o.addComponent<Animation>();
             a.addClip(anim)->speed = 2;
             a.setPlayAutomatically(false);
             a.play("wave");
         },
         [&](Object& o, Object&) {
             Animation* a = o.getComponent<Animation>();
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->clipCount(), 1u);
             EXPECT_EQ(a->defaultClipName(), "wave");
             EXPECT_FALSE(a->playAutomatically());
             EXPECT_FALSE(a->isPlaying());
             ASSERT_NE(a->state("wave"), nullptr);
             EXPECT_EQ(a->state("wave")->speed, 2);
             // The same clip object is shared, while speed belongs to the copy's own state.
             EXPECT_EQ(a->state("wave")->clip(), anim.get());
             a->play("wave");
             kit.step(); // 1/60 s at double speed
             // A frame of 1/60 s at speed 2 advances the clip by 1/30 s; the curve rises by 10 per
             // second, so x is about 0.333.
             EXPECT_NEAR(o.transform().localPosition().x, 10 * 2 / 60.0f, 1e-3f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Object& original = world.createObject(c.what);
        c.set(original);
        // Gives the original a frame of its own first, so that playback has moved on before the
        // copy is made.
        kit.step();
        // Drops earlier messages, so the check for copy problems below sees only those of this
        // case.
        kit.clearLogs();
        Object* copy = world.instantiate(original);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->components().size(), original.components().size());
        EXPECT_FALSE(kit.loggedProblem("Cannot copy"));
        kit.step();
        c.check(*copy, original);
        // The world-wide counts of cameras and colliders in the checks rely on nothing being left
        // over from earlier cases.
        world.destroyImmediate(original);
        world.destroyImmediate(*copy);
    }
}

} // namespace
} // namespace engine
