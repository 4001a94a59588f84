// Lists of resources by path in documents: a fixed list takes exactly its length, a growable one any;
// a bad list gives its one error, a missing or mistyped entry stays none and says which.
#include "platform/engine/Audio.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/testkit/TestKit.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace engine;

// Has one list of each shape: the array's length is part of its type, so a document must give
// exactly two entries, while the vector takes its length from the document.
class Shelf : public Copyable<Shelf> {
public:
    std::array<Ref<Mesh>, 2> pair;
    std::vector<Ref<Mesh>> any;
};

// Takes either list type. An unset reference becomes "-", so a gap keeps its position and the
// comparison shows which entry is missing.
template <class List> std::vector<std::string> namesOf(const List& list) {
    std::vector<std::string> out;
    for (const Ref<Mesh>& m : list)
        out.push_back(m ? m->name() : "-");
    return out;
}

// The members are initialised in the order they are declared: world comes from kit, and library
// needs both world and registry, so they must stay in this order.
struct ResourceLists : ::testing::Test {
    ResourceLists() {
        registry.add<Shelf>("Shelf").resources("pair", &Shelf::pair).resources("any", &Shelf::any);
        for (const char* name : {"a", "b", "c"})
            world.addResource(std::string("mesh/") + name, std::make_unique<Mesh>(name));
        // A resource that exists but is no mesh, for the mistyped entry.
        world.addResource("sound/ok", std::make_unique<AudioClip>("ok", 0.5f));
    }

    // The template "shelf" with the Shelf's fields `fields` (JSON members).
    bool add(const std::string& fields) {
        // Cleared so that a message from an earlier call cannot pass for this one's. Each call
        // uses the same key, so a good document replaces the template of the previous case.
        error.clear();
        return library.add(DocumentKind::Template, "shelf",
                           R"({"root": {"name": "S", "components": [{"type": "Shelf")" +
                               (fields.empty() ? "" : ", " + fields) + "}]}}",
                           "shelf.json", error);
    }

    testkit::TestWorld kit;
    World& world = kit.world();
    ComponentRegistry registry;
    DocumentLibrary library{world, registry};
    std::string error;
};

TEST_F(ResourceLists, GoodListsSetEveryEntryInOrder) {
    struct Case {
        const char* label;
        const char* fields;
        std::vector<std::string> pair, any;
        // Null also demands that no problem naming Shelf is logged.
        const char* logged; // a problem line the build logs, or none
    };
    // A missing or mistyped entry does not stop the document from being added. It is logged with
    // its index when the object is built, and the entries around it are still set: "sound/ok"
    // leaves a gap at 0 and "mesh/b" stays at 1. Repeated paths in a growable list are kept.
    const Case cases[] = {
        {"unset", "", {"-", "-"}, {}, nullptr},
        {"both",
         R"("pair": ["mesh/b", "mesh/a"], "any": ["mesh/c", "mesh/a", "mesh/c"])",
         {"b", "a"},
         {"c", "a", "c"},
         nullptr},
        {"empty growable", R"("any": [])", {"-", "-"}, {}, nullptr},
        {"missing entry",
         R"("pair": ["mesh/a", "mesh/none"])",
         {"a", "-"},
         {},
         "shelf.json: S: Shelf.pair[1]: \"mesh/none\" is no resource"},
        {"mistyped entry",
         R"("any": ["sound/ok", "mesh/b"])",
         {"-", "-"},
         {"-", "b"},
         "shelf.json: S: Shelf.any[0]: \"sound/ok\" is not of the field's type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Every case builds the same template name, so lines left from the case before could
        // satisfy or spoil the log checks.
        kit.clearLogs();
        ASSERT_TRUE(add(c.fields)) << error;
        Object* made = world.instantiate("shelf");
        ASSERT_NE(made, nullptr);
        const Shelf* shelf = made->getComponent<Shelf>();
        EXPECT_EQ(namesOf(shelf->pair), c.pair);
        EXPECT_EQ(namesOf(shelf->any), c.any);
        if (c.logged)
            EXPECT_TRUE(kit.logged(c.logged));
        else
            EXPECT_FALSE(kit.loggedProblem("Shelf"));
        // The prototype reads the same as an instance.
        EXPECT_EQ(namesOf(world.templateComponent<Shelf>("shelf")->pair), c.pair);
        world.destroy(*made);
    }
}

TEST_F(ResourceLists, EachBadListGivesItsOneError) {
    struct Case {
        const char* label;
        const char* fields;
        const char* error; // the whole line
    };
    // These are faults of the list's shape, found without looking up any resource, so add itself
    // fails. Null is refused as an entry here, although a list of object references accepts it.
    const Case cases[] = {
        {"not an array", R"("pair": "mesh/a")",
         "shelf.json: S: Shelf.pair: expected an array of resource paths, got string"},
        {"too few", R"("pair": ["mesh/a"])", "shelf.json: S: Shelf.pair: expected 2 resource paths, got 1"},
        {"too many", R"("pair": ["mesh/a", "mesh/b", "mesh/c"])",
         "shelf.json: S: Shelf.pair: expected 2 resource paths, got 3"},
        {"a number entry", R"("any": ["mesh/a", 3])",
         "shelf.json: S: Shelf.any: expected an array of resource paths, got number"},
        {"a null entry", R"("pair": ["mesh/a", null])",
         "shelf.json: S: Shelf.pair: expected an array of resource paths, got null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(add(c.fields));
        EXPECT_EQ(error, c.error);
        // A refused document must not leave a half-made template behind.
        EXPECT_FALSE(world.hasTemplate("shelf"));
    }
}

} // namespace
