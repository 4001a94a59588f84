// Fonts as resources: the build's baked fonts register under "font/<stem>" with their textures, read the
// right way up; a pair with a missing texture or a bad file is left out with an error; a missing folder
// registers nothing.
#include "framework/text/qzBitmapFont.h"
#include "platform/engine/Png.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/testkit/TempDir.h"
#include "platform/engine/testkit/TestKit.h"
#include "platform/sprites/Fonts.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace sprites::test {
namespace {

namespace fs = std::filesystem;

class FontsTest : public ::testing::Test {
protected:
    engine::testkit::TestWorld t;
    const fs::path baked{ZEL_BAKED_FONTS_DIR};
};

TEST_F(FontsTest, TheBuiltFontsRegisterByPathWithTheirTextures) {
    EXPECT_EQ(registerBitmapFonts(t.world(), baked), 3);
    for (const char* stem : {"korean", "japanese", "others"}) {
        SCOPED_TRACE(stem);
        const std::string path = std::string("font/") + stem;
        auto* font = t.world().load<qz2D::qzBitmapFont>(path);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->name(), path);
        EXPECT_GT(font->size, 0);
        ASSERT_NE(font->GetCharInfo('A'), nullptr) << "every font holds the Latin set";
        auto* texture = t.world().load<engine::Texture2D>(path + "/texture");
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(font->texture.get(), texture);

        // Rows are turned bottom up: texel row y of the texture is the file's row height − 1 − y.
        const std::optional<engine::Image> image = engine::readPng(baked / (std::string(stem) + ".png"));
        ASSERT_TRUE(image);
        ASSERT_EQ(texture->width(), image->width);
        ASSERT_EQ(texture->height(), image->height);
        const qz2D::qzBitmapFont::CharInfo& a = *font->GetCharInfo('A');
        const int y = a.y + a.rotatedHeight() / 2;
        const int fileRow = image->height - 1 - y;
        const auto row = texture->pixels(a.x, y, a.rotatedWidth(), 1);
        for (int x = 0; x < a.rotatedWidth(); ++x)
            EXPECT_EQ(row[std::size_t(x)], image->pixels[std::size_t(fileRow * image->width + a.x + x)]);
    }
}

TEST_F(FontsTest, APairThatCannotLoadIsLeftOutAndTheRestRegister) {
    engine::testkit::TempDir dir("sprites-fonts");
    fs::copy_file(baked / "others.json", dir / "others.json");
    fs::copy_file(baked / "others.png", dir / "others.png");
    fs::copy_file(baked / "korean.json", dir / "korean.json"); // no texture beside it
    dir.write("broken.json", "{ \"kind\": \"qzBitmapFont\", \"size\": \"big\" }");
    fs::copy_file(baked / "japanese.png", dir / "broken.png");
    dir.write("notes.txt", "not a font");

    EXPECT_EQ(registerBitmapFonts(t.world(), dir.path()), 1);
    EXPECT_NE(t.world().load<qz2D::qzBitmapFont>("font/others"), nullptr);
    EXPECT_EQ(t.world().load<qz2D::qzBitmapFont>("font/korean"), nullptr);
    EXPECT_TRUE(t.loggedProblem("korean.png is missing or not a PNG"));
    EXPECT_EQ(t.world().load<qz2D::qzBitmapFont>("font/broken"), nullptr);
    EXPECT_EQ(t.world().load<engine::Texture2D>("font/broken/texture"), nullptr) << "its texture goes too";
    EXPECT_TRUE(t.loggedProblem("broken.json"));
}

TEST_F(FontsTest, AMissingFolderRegistersNothing) {
    EXPECT_EQ(registerBitmapFonts(t.world(), baked / "nowhere"), 0);
    EXPECT_TRUE(t.loggedProblem("no font folder"));
}

} // namespace
} // namespace sprites::test
