// The gallery document as the program reads it: the source documents checked with the program's registry
// and built over the build's assets, headless; and the build's copies of the documents.
#include "framework/render/qz2DRenderer.h"
#include "framework/render/qzLayer.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TestKit.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/ClippingPlane.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/TextSprite.h"
#include "programs/zelvaran/Content.h"
#include "support/ZelvaranRun.h"

#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

// Checks the authored documents in two ways: by building the gallery screen from them in a
// headless world, and by comparing them with the copies in the build's asset folder. The fixture
// registers component types and content first, because the library resolves the documents against
// that registry and world. The documents then come from the source folder while the content is
// registered over the built assets, so the first test needs both folders in place. The second test
// touches only files.
const fs::path kSource = ZEL_SOURCE_ASSETS_DIR;
const fs::path kBuilt = ZEL_ASSETS_DIR;

struct GalleryDocument : ::testing::Test {
    GalleryDocument() {
        engine::registerEngineComponents(registry);
        zelvaran::registerContentComponents(registry);
        zelvaran::registerContent(world, kBuilt);
    }

    engine::testkit::TestWorld t;
    // Declaration order matters here: members initialise from top to bottom, so the test world
    // must exist before this reference, and the world and registry before the library that takes
    // both.
    engine::World& world = t.world();
    engine::ComponentRegistry registry;
    engine::DocumentLibrary library{world, registry};
    std::string error;

    // The T on the active object named `name`; a failure when there is none.
    template <class T> T* component(const std::string& name) {
        // EXPECT does not stop the test, so a null pointer still reaches the caller, which has to
        // assert the result before using it.
        engine::Object* o = world.find(name);
        T* c = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
};

TEST_F(GalleryDocument, LoadsAndBuildsWithoutAProblem) {
    ASSERT_TRUE(library.addFolder(kSource, error)) << error;
    ASSERT_TRUE(world.hasScreen("gallery"));
    ASSERT_TRUE(world.loadScreenNow("gallery"));
    t.step(3);
    // Reading the log after the steps makes a warning raised while the world runs fail the test,
    // as one raised during loading does.
    for (const engine::LogLine& line : t.logs())
        EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;

    // The layer joined the camera's renderer, and every package part found what it names.
    auto* renderer = component<qz2D::qz2DRenderer>("Camera");
    auto* layer = component<qz2D::qzLayer>("Layer");
    ASSERT_TRUE(renderer && layer);
    // The size is asserted, not expected, because the next line indexes the first entry.
    ASSERT_EQ(renderer->layerList.size(), 1u);
    EXPECT_EQ(renderer->layerList[0].get(), layer);
    engine::Object& root = layer->object();
    int sprites = 0, texts = 0;
    for (sprites::Sprite* s : root.getComponentsInChildren<sprites::Sprite>(true)) {
        EXPECT_NE(s->region(), nullptr) << s->object().name();
        EXPECT_NE(s->sprite(), nullptr) << s->object().name();
        EXPECT_EQ(s->placement(), sprites::Placement::Layered) << s->object().name();
        ++sprites;
    }
    for (sprites::TextSprite* s : root.getComponentsInChildren<sprites::TextSprite>(true)) {
        EXPECT_NE(s->bitmapFont(), nullptr) << s->object().name();
        EXPECT_EQ(s->lineCount(), 1) << s->object().name();
        ++texts;
    }
    // Without these minimums the loops above would pass on an empty layer, since their checks run
    // once per component found.
    EXPECT_GE(sprites, 10);
    EXPECT_GE(texts, 10);
    EXPECT_NE(root.getComponentsInChildren<sprites::BorderedSprite>(true).size(), 0u);

    auto* skeleton = component<sprites::SpriteAnimation>("Skeleton");
    auto* clip = component<sprites::ClippingPlane>("Clip");
    ASSERT_TRUE(skeleton && clip);
    EXPECT_TRUE(skeleton->isPlaying("idle"));
    EXPECT_NE(clip->clipping(), nullptr);
    EXPECT_GT(clip->width(), 0);

    // Each bar is as long as its text measures.
    for (const char* text : {"English", "Korean", "Japanese"}) {
        auto* label = component<sprites::TextSprite>(text);
        auto* bar = component<sprites::Sprite>(std::string(text) + "Bar");
        ASSERT_TRUE(label && bar);
        // The label's width is unscaled, so its horizontal scale is applied first: a width of 100
        // at scale 0.5 needs a bar of 50.
        EXPECT_FLOAT_EQ(bar->width(), label->width() * label->scale().x) << text;
        // Rules out a match of zero with zero.
        EXPECT_GT(bar->width(), 0) << text;
    }
}

TEST_F(GalleryDocument, TheBuildCopiesEveryDocumentAsAuthored) {
    int compared = 0;
    for (const char* folder : {"screens", "templates"}) {
        std::error_code ec;
        // With the error code passed in, a folder that does not exist is skipped instead of
        // throwing; the minimum at the end catches a run that skipped too much.
        if (!fs::is_directory(kSource / folder, ec))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json")
                continue;
            // Keeps the path below the asset root, so screens/gallery.json in the source is
            // compared with screens/gallery.json in the build.
            const fs::path copy = kBuilt / fs::relative(entry.path(), kSource);
            EXPECT_EQ(zel::test::readFile(copy), zel::test::readFile(entry.path())) << copy;
            ++compared;
        }
    }
    EXPECT_GE(compared, 2);
}

} // namespace
