// Shaders by name and materials: built-in lookups, vector properties and the colour, render queues, the
// version the backend watches, copies, and references to destroyed assets.
#include "platform/engine/Log.h"
#include "platform/engine/Material.h"
#include "platform/engine/Shader.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TestKit.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// The counts in these tests are exact, so they rely on each test's fixture starting with a capture
// of its own. The two aliases below share this one class and only give the tests separate suite
// names.
class CapturedLog : public ::testing::Test {
protected:
    testkit::LogCapture capture;
    static std::size_t errorCount() { return testkit::LogCapture::count(LogLevel::Error); }
};

using Shaders = CapturedLog;
using Materials = CapturedLog;

// The table doubles as the full list of built-ins: its length is compared with the library's size,
// so a shader added there without a row here fails the test.
TEST_F(Shaders, EveryBuiltInIsFoundByItsExactName) {
    struct Case {
        const char* name;
        BlendMode blend;
        bool clipping, vertexColor, vertexColorOnly, lit;
        int queue;
    };
    // In these rows the queue goes with the blend mode, 2000 for opaque and 3000 for alpha, and no
    // row has both vertexColor and vertexColorOnly set.
    const std::vector<Case> cases = {
        {"qz2D/Alpha Blended", BlendMode::Alpha, false, true, false, false, 3000},
        {"qz2D/Alpha Blended (Use Vertex Color)", BlendMode::Alpha, false, false, true, false, 3000},
        {"qz2D/Alpha Blended (Clipping)", BlendMode::Alpha, true, true, false, false, 3000},
        {"qz2D/Alpha Blended (Use Vertex Color) (Clipping)", BlendMode::Alpha, true, false, true, false,
         3000},
        {"Unlit/Texture", BlendMode::Opaque, false, false, false, false, 2000},
        {"Unlit/Transparent", BlendMode::Alpha, false, false, false, false, 3000},
        {"Lit/Spot", BlendMode::Opaque, false, true, false, true, 2000},
    };
    EXPECT_EQ(ShaderLibrary::builtIn().all().size(), cases.size()) << "exactly these built-ins";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shader* s = ShaderLibrary::builtIn().find(c.name);
        // The lines below dereference the pointer, so a failed lookup has to end the test here
        // instead of only being recorded.
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->name(), c.name);
        EXPECT_EQ(findShader(c.name), s) << "the free function looks in the same library";
        EXPECT_EQ(s->blendMode(), c.blend);
        // Transparency has no column of its own because it must agree with the blend mode.
        EXPECT_EQ(s->transparent(), c.blend == BlendMode::Alpha);
        EXPECT_EQ(s->clipping(), c.clipping);
        EXPECT_EQ(s->vertexColor(), c.vertexColor);
        EXPECT_EQ(s->vertexColorOnly(), c.vertexColorOnly);
        EXPECT_EQ(s->lit(), c.lit);
        EXPECT_EQ(s->renderQueue(), c.queue);
    }
    EXPECT_TRUE(log::captured().empty());
}

// Apart from the empty and unknown names, these are near misses: wrong letter case, a trailing or
// leading blank, a bare prefix, and the two suffixes swapped. Finding one of them would mean the
// lookup trims, folds case or matches partly.
TEST_F(Shaders, UnknownNamesGiveNoneWithoutALogLine) {
    for (const char* name : {"", "Unknown/Shader", "qz2D/alpha blended", "Unlit/Texture ", " Lit/Spot", "Lit",
                             "qz2D/Alpha Blended (Clipping) (Use Vertex Color)"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(findShader(name), nullptr);
    }
    EXPECT_TRUE(log::captured().empty());
}

// Adding a name twice hands back the shader already stored, ignores the second set of options and
// logs one error. References handed out earlier therefore keep describing the shader that find
// returns.
TEST_F(Shaders, ALibraryKeepsTheFirstShaderOfAName) {
    ShaderLibrary library;
    Shader& first = library.add("Test/One", {.blend = BlendMode::Alpha});
    Shader& again = library.add("Test/One", {.blend = BlendMode::Opaque});
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(library.find("Test/One")->blendMode(), BlendMode::Alpha);
    EXPECT_EQ(library.all().size(), 1u);
    EXPECT_EQ(errorCount(), 1u);
    // A queue given in the options is kept as it is; 2450 differs from both built-in queues, so a
    // value derived from the blend mode could not pass.
    EXPECT_EQ(library.add("Test/Queue", {.renderQueue = 2450}).renderQueue(), 2450);
}

TEST_F(Materials, VectorPropertiesAndTheColour) {
    Material m(findShader("qz2D/Alpha Blended (Clipping)"));
    EXPECT_FALSE(m.hasProperty("_ClipRect"));
    // An absent property and one set to zero read alike through getVector; only hasProperty tells
    // them apart.
    EXPECT_EQ(m.getVector("_ClipRect"), Vec4(0)) << "absent reads as zero";

    m.setVector("_ClipRect", {1, 2, 30, 40});
    m.setVector("_Other", {-1, 0, 0, 1});
    // Overwrites the first value after another property was added, so the order check further down
    // also shows that an overwrite keeps its place in the list.
    m.setVector("_ClipRect", {5, 6, 70, 80});
    EXPECT_TRUE(m.hasProperty("_ClipRect"));
    EXPECT_EQ(m.getVector("_ClipRect"), Vec4(5, 6, 70, 80)) << "the last value wins";
    EXPECT_EQ(m.getVector("_Other"), Vec4(-1, 0, 0, 1));
    EXPECT_FALSE(m.hasProperty("_cliprect")) << "names are exact";

    // The colour is "_Color" both ways, white until set.
    EXPECT_TRUE(m.hasProperty("_Color"));
    EXPECT_EQ(m.color(), Color::white());
    m.setColor({0.25f, 0.5f, 0.75f, 0.5f});
    // Red, green, blue and alpha land in x, y, z and w, in that order.
    EXPECT_EQ(m.getVector("_Color"), Vec4(0.25f, 0.5f, 0.75f, 0.5f));
    m.setVector("_Color", {1, 0, 0, 0.125f});
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(m.color(), (Color{1, 0, 0, 0.125f}));

    std::vector<std::string> names;
    for (const auto& [name, value] : m.vectors())
        names.push_back(name);
    // "_Color" comes first although it was set after the others, and the rest follow in the order
    // they were first set. Sorting by name would put "_ClipRect" ahead of "_Color".
    EXPECT_EQ(names, (std::vector<std::string>{"_Color", "_ClipRect", "_Other"}));

    // An empty name is refused: the list keeps its three entries and the attempt costs one error,
    // the only one in this test.
    m.setVector("", {1, 1, 1, 1});
    EXPECT_EQ(m.vectors().size(), 3u);
    EXPECT_EQ(errorCount(), 1u);
}

TEST_F(Materials, TheVersionGrowsOnEveryChangeAndOnlyThen) {
    World world;
    Texture2D& texA = world.createAsset<Texture2D>(4, 4);
    Texture2D& texB = world.createAsset<Texture2D>(4, 4);
    Shader* alpha = findShader("qz2D/Alpha Blended");
    Shader* opaque = findShader("Unlit/Texture");

    struct Case {
        const char* what;
        std::function<void(Material&)> change;
        bool grows;
    };
    // Each change is applied to a fresh material holding the alpha shader, texA and the clip
    // rectangle {0, 0, 10, 10}. A row that sets one of those again expects no growth, and neither
    // does a null shader. Going back to the shader's queue is no change either, since no override
    // was set before.
    const std::vector<Case> cases = {
        {"new property",
         [](Material& m) {
             m.setVector("_New", {1, 2, 3, 4});
         },
         true},
        {"changed property",
         [](Material& m) {
             m.setVector("_ClipRect", {0, 0, 10, 11});
         },
         true},
        {"same property value",
         [](Material& m) {
             m.setVector("_ClipRect", {0, 0, 10, 10});
         },
         false},
        {"changed colour",
         [](Material& m) {
             m.setColor({1, 1, 1, 0.5f});
         },
         true},
        {"same colour", [](Material& m) { m.setColor(Color::white()); }, false},
        {"other texture", [&](Material& m) { m.setMainTexture(&texB); }, true},
        {"same texture", [&](Material& m) { m.setMainTexture(&texA); }, false},
        {"texture removed", [](Material& m) { m.setMainTexture(nullptr); }, true},
        {"other shader", [&](Material& m) { m.setShader(opaque); }, true},
        {"same shader", [&](Material& m) { m.setShader(alpha); }, false},
        {"null shader", [](Material& m) { m.setShader(nullptr); }, false},
        {"queue override", [](Material& m) { m.setRenderQueue(3100); }, true},
        {"queue back to the shader", [](Material& m) { m.setRenderQueue(kRenderQueueFromShader); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Material m(alpha);
        m.setMainTexture(&texA);
        m.setVector("_ClipRect", {0, 0, 10, 10});
        // Read after the setup calls, which change the material themselves and would otherwise be
        // counted as growth.
        const auto version = m.version();
        c.change(m);
        if (c.grows) {
            // Only growth is required, not a step of exactly one, so a change may raise the
            // version by more.
            EXPECT_GT(m.version(), version);
        } else {
            EXPECT_EQ(m.version(), version);
        }
    }
}

TEST_F(Materials, TheRenderQueueFollowsTheShaderUnlessOverridden) {
    struct Case {
        const char* shader;
        int overrideQueue;
        int expected;
    };
    // A negative override such as -42 means the same as kRenderQueueFromShader, while 0 is a real
    // override and is returned as 0.
    const std::vector<Case> cases = {
        {"Unlit/Texture", kRenderQueueFromShader, kRenderQueueOpaque},
        {"Lit/Spot", kRenderQueueFromShader, kRenderQueueOpaque},
        {"qz2D/Alpha Blended", kRenderQueueFromShader, kRenderQueueTransparent},
        {"Unlit/Transparent", -42, kRenderQueueTransparent},
        {"qz2D/Alpha Blended", 2500, 2500},
        {"Unlit/Texture", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shader) + " " + std::to_string(c.overrideQueue));
        Material m(findShader(c.shader));
        m.setRenderQueue(c.overrideQueue);
        EXPECT_EQ(m.renderQueue(), c.expected);
    }

    // The queue goes from 2000 to 3000 with the shader change. Once 2100 is set it stays, although
    // "Lit/Spot" has 2000 of its own.
    Material m(findShader("Unlit/Texture"));
    m.setShader(findShader("Unlit/Transparent"));
    EXPECT_EQ(m.renderQueue(), kRenderQueueTransparent) << "a new shader brings its queue";
    m.setRenderQueue(2100);
    m.setShader(findShader("Lit/Spot"));
    EXPECT_EQ(m.renderQueue(), 2100) << "an override outlives a shader change";
}

// Building a material without a shader succeeds but logs one error with the material's name as
// context, and the queue falls back to the opaque one.
TEST_F(Materials, ANullShaderIsLoggedAndDrawsNothing) {
    Material m(nullptr, "orphan");
    EXPECT_EQ(m.shader(), nullptr);
    EXPECT_EQ(m.renderQueue(), kRenderQueueOpaque);
    // Stops the test when nothing was logged, because the next line indexes the first captured
    // line.
    ASSERT_EQ(errorCount(), 1u);
    EXPECT_EQ(log::captured()[0].context, "orphan");
}

TEST_F(Materials, ACopyStartsEqualAndThenGoesItsOwnWay) {
    World world;
    Texture2D& tex = world.createAsset<Texture2D>(2, 2);
    Material base(findShader("qz2D/Alpha Blended (Clipping)"), "base");
    base.setMainTexture(&tex);
    base.setColor({0.5f, 0.5f, 0.5f, 1});
    base.setVector("_ClipRect", {1, 2, 3, 4});
    base.setRenderQueue(3050);

    // The copy takes over shader, texture, properties and queue override, but gets the given name
    // and an instance id of its own.
    Material copy(base, "panel");
    EXPECT_FALSE(copy == base) << "materials compare by identity";
    EXPECT_NE(copy.instanceId(), base.instanceId());
    EXPECT_EQ(copy.name(), "panel");
    EXPECT_EQ(copy.shader(), base.shader());
    EXPECT_EQ(copy.mainTexture(), &tex);
    EXPECT_EQ(copy.color(), base.color());
    EXPECT_EQ(copy.getVector("_ClipRect"), Vec4(1, 2, 3, 4));
    EXPECT_EQ(copy.renderQueue(), 3050);

    // The copy must have its own property storage; if the two shared it, this write would show up
    // in base.
    copy.setVector("_ClipRect", {9, 9, 9, 9});
    EXPECT_EQ(base.getVector("_ClipRect"), Vec4(1, 2, 3, 4));
}

TEST_F(Materials, DestroyedAssetsReadAsNone) {
    World world;
    Texture2D& tex = world.createAsset<Texture2D>(8, 8);
    Material& mat = world.createAsset<Material>(findShader("Unlit/Texture"));
    mat.setMainTexture(&tex);
    Ref<Material> ref = &mat;

    // The texture goes first while the material still lives, so the material itself has to notice
    // that its texture is gone and answer null.
    world.destroyAsset(tex);
    EXPECT_EQ(mat.mainTexture(), nullptr);

    world.destroyAsset(mat);
    // After the material is destroyed only the Ref is questioned; the plain reference mat must not
    // be used any more.
    EXPECT_FALSE(ref);
}

} // namespace
} // namespace engine
