// Atlases as resources: the build's packed atlases register under "atlas/<atlas>" with their pages and
// frames, at the design scale the art says; a pair with a missing page or a bad file is left out with an
// error and leaves nothing behind.
#include "framework/render/qzAtlas.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/TempDir.h"
#include "platform/engine/testkit/TestKit.h"
#include "platform/sprites/Atlases.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace sprites::test {
namespace {

namespace fs = std::filesystem;

// The world is a reference into the test world, so that member has to be declared before it. The
// temporary folder gives a test its own place to build good and broken pairs.
class AtlasesTest : public ::testing::Test {
protected:
    static void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

    engine::testkit::TestWorld t;
    engine::World& world = t.world();
    const fs::path built{ZEL_BUILT_ATLAS_DIR};
    engine::testkit::TempDir dir;
};

TEST_F(AtlasesTest, TheBuiltAtlasesRegisterWithPagesAndFramesByPath) {
    int files = 0;
    // The expected count comes from the folder itself, so a new atlas in the build needs no change
    // here, while one that fails to register makes the counts differ.
    for (const auto& entry : fs::directory_iterator(built))
        files += entry.path().extension() == ".json";
    EXPECT_EQ(registerAtlases(world, built), files);
    EXPECT_FALSE(t.loggedProblem(""));

    auto* atlas = world.load<qz2D::qzAtlas>("atlas/title");
    ASSERT_NE(atlas, nullptr);
    auto* page = world.load<engine::Texture2D>("atlas/title/texture");
    ASSERT_NE(page, nullptr);
    // The atlas and the page's own path lead to the same texture object, not to two copies.
    EXPECT_EQ(atlas->texture.get(), page);
    EXPECT_EQ(atlas->scale(), 2.0f);
    // Frames by "atlas/<atlas>/<frame>", untrimmed in texels: the art's design size times the atlas scale.
    struct Frame {
        const char* path;
        float designWidth, designHeight;
    };
    // At scale 2 the 300 x 112 title frame is 600 x 224 texels before trimming. The popup comes
    // from a second atlas and is divided by that atlas's own scale.
    for (const Frame& f : {Frame{"atlas/title/tname", 300, 112}, Frame{"atlas/title/skell_idle_03", 96, 128},
                           Frame{"atlas/ui/popup", 96, 96}}) {
        SCOPED_TRACE(f.path);
        auto* frame = world.load<qz2D::qzTextureInfo>(f.path);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(frame->atlas.get(), nullptr);
        EXPECT_EQ(frame->texture.get(), frame->atlas->texture.get());
        EXPECT_FLOAT_EQ(float(frame->rawWidth) / frame->atlas->scale(), f.designWidth);
        EXPECT_FLOAT_EQ(float(frame->rawHeight) / frame->atlas->scale(), f.designHeight);
    }
}

TEST_F(AtlasesTest, ABrokenAtlasIsLeftOutAndTheRestRegister) {
    fs::copy_file(built / "title.json", dir / "good.json");
    fs::copy_file(built / "title.png", dir / "good.png");
    fs::copy_file(built / "title.json", dir / "nopage.json");
    // This pair has a good page, so the JSON alone is at fault. That makes it the case where a
    // page could be left behind.
    write(dir / "bad.json", "{\"kind\": \"qzAtlas\", \"nonsense\": 1}");
    fs::copy_file(built / "title.png", dir / "bad.png");

    // The third argument replaces the "atlas" prefix of the resource paths. Of the three JSON
    // files one has both a valid description and a page.
    EXPECT_EQ(registerAtlases(world, dir.path(), "pack"), 1);
    EXPECT_NE(world.load<qz2D::qzAtlas>("pack/good"), nullptr);
    EXPECT_TRUE(t.loggedProblem("nopage.png is missing or not a PNG; atlas pack/nopage left out"));
    EXPECT_EQ(world.findResource("pack/nopage"), nullptr);
    EXPECT_TRUE(t.loggedProblem("bad.json"));
    EXPECT_EQ(world.findResource("pack/bad"), nullptr);
    EXPECT_EQ(world.findResource("pack/bad/texture"), nullptr) << "the page of a rejected atlas goes";

    t.clearLogs();
    // A missing folder counts as nothing registered and is logged.
    EXPECT_EQ(registerAtlases(world, dir / "missing"), 0);
    EXPECT_TRUE(t.loggedProblem("sprites: no atlas folder"));
}

} // namespace
} // namespace sprites::test
