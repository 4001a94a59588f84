// The registries a drawing backend reads instead of searching the scene: World::meshRenderers() and
// World::lights() list exactly the enabled components on active objects, in scene order (the order
// forEachObjectOfType and findObjectsOfType walk), whatever order they were enabled in.
#include "platform/engine/Light.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/testkit/TestKit.h"

#include <functional>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace engine {
namespace {

// Reduces a registry list to object names, keeping order and repeats, so an object with two
// components appears twice and a mismatch prints readably.
template <class T> std::vector<std::string> namesOf(std::span<T* const> list) {
    std::vector<std::string> out;
    for (const T* c : list)
        out.push_back(c->object().name());
    return out;
}

// The same names gathered by walking the scene, filtered to enabled components on active objects.
// This is the reference the registry has to match.
template <class T> std::vector<std::string> walked(const World& world) {
    std::vector<std::string> out;
    world.forEachObjectOfType<T>([&](T& c) {
        if (c.isActiveAndEnabled())
            out.push_back(c.object().name());
    });
    return out;
}

// Objects a, b, c, d, each with a T, made in that order; `change` then acts on them.
template <class T> void checkRegistry(std::span<T* const> (World::*list)() const) {
    struct Case {
        const char* name;
        // Receives the four components in creation order, so c[0] belongs to a and c[3] to d.
        std::function<void(World&, std::vector<T*>&)> change;
        std::vector<std::string> listed;
    };
    const std::vector<Case> cases{
        {"all enabled", [](World&, std::vector<T*>&) {}, {"a", "b", "c", "d"}},
        {"one disabled", [](World&, std::vector<T*>& c) { c[1]->setEnabled(false); }, {"a", "c", "d"}},
        {"one object inactive",
         [](World&, std::vector<T*>& c) { c[2]->object().setActive(false); },
         {"a", "b", "d"}},
        {"re-enabled later keeps its place",
         [](World&, std::vector<T*>& c) {
             // Enabled again in the order d, then a. A registry that appended on enabling would
             // list b, c, d, a.
             c[0]->setEnabled(false);
             c[3]->setEnabled(false);
             c[3]->setEnabled(true);
             c[0]->setEnabled(true);
         },
         {"a", "b", "c", "d"}},
        {"a child made active with its parent",
         [](World&, std::vector<T*>& c) {
             // The switch on a takes its child d off and on too. The expected list stays a, b, c,
             // d, so reparenting does not move d up behind its parent.
             c[3]->transform().setParent(&c[0]->transform(), false);
             c[0]->object().setActive(false);
             c[0]->object().setActive(true);
         },
         {"a", "b", "c", "d"}},
        {"destroyed at once",
         [](World& w, std::vector<T*>& c) { w.destroyImmediate(c[1]->object()); },
         {"a", "c", "d"}},
        {"destroyed at the end of the frame",
         [](World& w, std::vector<T*>& c) {
             // This destroys the component, not its object, and the removal shows only once the
             // step has finished the frame.
             w.destroy(*c[2]);
             w.step(1.0f / 60);
         },
         {"a", "b", "d"}},
        {"a second one on an earlier object",
         [](World&, std::vector<T*>& c) { c[0]->object().template addComponent<T>(); },
         {"a", "a", "b", "c", "d"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh world for each case, so no change leaks into the next.
        testkit::TestWorld t;
        World& w = t.world();
        std::vector<T*> made;
        for (const char* name : {"a", "b", "c", "d"})
            made.push_back(&w.createObject(name).addComponent<T>());
        k.change(w, made);
        // Checked against the literal list and then against the walk, so registry and walk cannot
        // drift together unnoticed.
        EXPECT_EQ(namesOf((w.*list)()), k.listed);
        EXPECT_EQ(walked<T>(w), k.listed);
    }
}

TEST(Registry, MeshRenderersAreListedWhileEnabledInSceneOrder) {
    checkRegistry<MeshRenderer>(&World::meshRenderers);
}

TEST(Registry, LightsAreListedWhileEnabledInSceneOrder) {
    checkRegistry<Light>(&World::lights);
}

} // namespace
} // namespace engine
