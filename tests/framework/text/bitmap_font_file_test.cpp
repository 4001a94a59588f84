// The stored form of bitmap fonts: every field through a write and a read, malformed files rejected with
// the file and the field named, a texture that does not resolve, and the font hooks of atlas files.
#include "framework/render/AssetFile.h"
#include "framework/render/qzAtlas.h"
#include "framework/text/BitmapFontFile.h"
#include "platform/engine/testkit/TestKit.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace qz2D {
namespace {

// Checks that bitmap fonts survive being written as JSON and read back, and that bad input is
// reported in a usable way. The fixture owns a test world with one registered texture, because the
// JSON stores the texture as a path that a resolver has to turn back into the object. Tests build
// a filled font with sample or use literal JSON, pass it through the parser, and then look at the
// font and the captured log. Since onlyError wants exactly one error line, the log is cleared
// between failures within a test.
class BitmapFontFileTest : public ::testing::Test {
protected:
    // Must stay ahead of world and texture, which are initialised from it in this order.
    engine::testkit::TestWorld t;
    engine::World& world = t.world();
    // The path and the texture's own name are the same string, so the texture is found again under
    // what the font file stores. The world takes ownership, and the reference is valid as long as
    // the world is.
    engine::Texture2D& texture = static_cast<engine::Texture2D&>(world.addResource(
        "font/test/texture", std::make_unique<engine::Texture2D>(64, 32, "font/test/texture")));

    // The one error line logged, or "" when there is not exactly one.
    std::string onlyError() const {
        std::vector<std::string> errors;
        for (const auto& line : engine::log::captured())
            if (line.level == engine::LogLevel::Error)
                errors.push_back(line.text);
        // Searching the empty string for a name finds nothing, so a stray second error fails the
        // calling test as surely as a missing one.
        return errors.size() == 1 ? errors[0] : std::string();
    }

    std::unique_ptr<qzBitmapFont> sample() {
        auto font = std::make_unique<qzBitmapFont>("font/test");
        qzBitmapFont& f = *font;
        f.rawFontGUID = "DejaVuSans.ttf#0";
        f.rawTextureGUID = "tex-guid";
        f.rawAtlasGUID = "atlas-guid";
        f.texture = &texture;
        // The numbers of the first glyph all differ, so two swapped fields would show. The second
        // has an id of 44032, beyond the signed 16-bit range, and is the rotated one.
        f.charInfos = {{65, 1, 2, 3, 4, 5, 6, -7, 8, 9, false},
                       {0xAC00, 0, 0, 30, 2, 20, 22, 1, 4, 24, true}};
        f.kernings = {{'A', 'V', -2}, {'T', 'o', -3}};
        f.baseLine = 30;
        f.lineHeight = 37;
        f.size = 32;
        return font;
    }
};

TEST_F(BitmapFontFileTest, EveryFieldSurvivesAWriteAndARead) {
    const std::unique_ptr<qzBitmapFont> sampleFont = sample();
    const qzBitmapFont& original = *sampleFont;
    const std::string json = bitmapFontToJson(original);
    // The resolver looks the stored path up in the same world, so the font read back must point at
    // the very texture object of the fixture.
    std::unique_ptr<qzBitmapFont> read = parseBitmapFont(json, "test.json", AssetResolver::fromWorld(world));
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(t.logs().empty());
    EXPECT_EQ(read->name(), "font/test");
    EXPECT_EQ(read->rawFontGUID, original.rawFontGUID);
    EXPECT_EQ(read->rawTextureGUID, original.rawTextureGUID);
    EXPECT_EQ(read->rawAtlasGUID, original.rawAtlasGUID);
    EXPECT_EQ(read->texture.get(), &texture);
    ASSERT_EQ(read->charInfos.size(), original.charInfos.size());
    for (std::size_t i = 0; i < original.charInfos.size(); ++i) {
        const auto& a = original.charInfos[i];
        const auto& b = read->charInfos[i];
        // The fields are listed by hand, so a field added to the glyph record is compared only
        // once it is named in both tuples.
        EXPECT_EQ(std::tie(a.id, a.trim_x, a.trim_y, a.x, a.y, a.width, a.height, a.xoffset, a.yoffset,
                           a.xadvance, a.rotated),
                  std::tie(b.id, b.trim_x, b.trim_y, b.x, b.y, b.width, b.height, b.xoffset, b.yoffset,
                           b.xadvance, b.rotated))
            << "glyph " << i;
    }
    ASSERT_EQ(read->kernings.size(), 2u);
    // Asks for the second pair, so the lookup cannot pass by returning the first entry.
    EXPECT_EQ(read->GetKerning(u'T', u'o'), -3);
    EXPECT_EQ(read->baseLine, 30);
    EXPECT_EQ(read->lineHeight, 37);
    EXPECT_EQ(read->size, 32);
    // Catches keys that are written but ignored on reading: such a value would fall back to its
    // default and change the second text.
    EXPECT_EQ(bitmapFontToJson(*read), json) << "writing again gives the same text";
}

TEST_F(BitmapFontFileTest, LeftOutKeysTakeTheirDefaults) {
    // An empty resolver is enough, because the text names no texture to look up.
    std::unique_ptr<qzBitmapFont> read = parseBitmapFont(
        R"({ "kind": "qzBitmapFont", "charInfos": [ { "id": 65, "xadvance": 9 } ] })", "min.json", {});
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->texture.get(), nullptr);
    EXPECT_EQ(read->size, 0);
    ASSERT_EQ(read->charInfos.size(), 1u);
    EXPECT_EQ(read->charInfos[0].xadvance, 9);
    EXPECT_EQ(read->charInfos[0].x, -1) << "a glyph's missing key keeps the new entry's value";
}

TEST_F(BitmapFontFileTest, MalformedFilesAreRejectedNamingTheField) {
    // The rows cover a missing or wrong kind, wrong value types, and 3000000000, which is above
    // the 32-bit limit of 2147483647. An unknown key such as "sizes" is an error and is not
    // skipped. Errors inside a list carry the index from zero, so the second glyph is
    // charInfos[1].
    struct Case {
        const char* text;
        const char* field; // expected in the error line
    } cases[] = {
        {R"({ "name": "x" })", "\"kind\""},
        {R"({ "kind": "qzAtlas" })", "\"kind\""},
        {R"({ "kind": "qzBitmapFont", "size": "big" })", "\"size\""},
        {R"({ "kind": "qzBitmapFont", "size": 3000000000 })", "\"size\""},
        {R"({ "kind": "qzBitmapFont", "sizes": 3 })", "\"sizes\""},
        {R"({ "kind": "qzBitmapFont", "charInfos": {} })", "\"charInfos\""},
        {R"({ "kind": "qzBitmapFont", "charInfos": [ { "id": 1 }, { "id": 1.5 } ] })", "charInfos[1].id"},
        {R"({ "kind": "qzBitmapFont", "charInfos": [ { "rotated": 1 } ] })", "charInfos[0].rotated"},
        {R"({ "kind": "qzBitmapFont", "kernings": [ { "first": 1, "third": 2 } ] })", "kernings[0].third"},
        {R"({ "kind": "qzBitmapFont", "texture": 5 })", "\"texture\""},
        {R"([ 1, 2 ])", "(top level)"},
        {R"({ "kind": "qzBitmapFont", )", "not valid JSON"},
    };
    for (const Case& c : cases) {
        // Each case needs an empty log, or onlyError would count the lines of the cases before it.
        t.clearLogs();
        // A malformed file gives no font at all, not one filled up to the bad field.
        EXPECT_EQ(parseBitmapFont(c.text, "bad.json", AssetResolver::fromWorld(world)), nullptr) << c.text;
        const std::string error = onlyError();
        EXPECT_NE(error.find("bad.json"), std::string::npos) << c.text << " → " << error;
        EXPECT_NE(error.find(c.field), std::string::npos) << c.text << " → " << error;
    }
}

TEST_F(BitmapFontFileTest, AnUnresolvedTextureIsReportedAndTheRestLoads) {
    std::unique_ptr<qzBitmapFont> read =
        parseBitmapFont(R"({ "kind": "qzBitmapFont", "texture": "font/none", "size": 20 })", "f.json",
                        AssetResolver::fromWorld(world));
    // Unlike a malformed field, a texture path that leads nowhere does not reject the file. The
    // caller gets a font whose texture is null and has to allow for that.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->texture.get(), nullptr);
    EXPECT_EQ(read->size, 20);
    const std::string error = onlyError();
    EXPECT_NE(error.find("font/none"), std::string::npos) << error;
    EXPECT_NE(error.find("texture"), std::string::npos) << error;
}

TEST_F(BitmapFontFileTest, FilesAreWrittenAndReadBack) {
    // The process id in the name keeps test runs going on at the same time from sharing a file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zel_bitmapfont_" + std::to_string(::getpid()) + ".json");
    // The temporary font from sample lives until the end of the full expression, so the reference
    // is valid throughout the save.
    ASSERT_TRUE(saveBitmapFontFile(*sample(), file));
    std::unique_ptr<qzBitmapFont> read = loadBitmapFontFile(file, AssetResolver::fromWorld(world));
    // Removed before the assertion so that a failure leaves nothing behind; the load further down
    // also relies on the file being gone.
    std::filesystem::remove(file);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->charInfos.size(), 2u);

    EXPECT_EQ(loadBitmapFontFile(file, {}), nullptr);
    EXPECT_NE(onlyError().find("cannot be read"), std::string::npos);
    // The failed load has already logged its line, and a second one would make onlyError return an
    // empty string.
    t.clearLogs();
    // Saving does not create missing folders: the write fails, returns false and logs one error.
    EXPECT_FALSE(saveBitmapFontFile(*sample(), "/nonexistent-folder/f.json"));
    EXPECT_NE(onlyError().find("cannot be written"), std::string::npos);
}

TEST_F(BitmapFontFileTest, AtlasFilesFindAndNameTheirBitmapFonts) {
    // Registered under the path that the atlas text lists, so the resolver can find it.
    qzBitmapFont& font = static_cast<qzBitmapFont&>(
        world.addResource("font/test", std::make_unique<qzBitmapFont>("font/test")));
    const std::string text =
        R"({ "kind": "qzAtlas", "name": "fonts", "bitmapFonts": [ "font/test" ], "texture": "font/test/texture" })";
    // Reading needs the resolver that turns a path into a font, and writing below needs its
    // counterpart that turns a font into a path.
    std::optional<LoadedAtlas> loaded = parseAtlas(text, "atlas.json", assetResolverWithFonts(world));
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(t.logs().empty());
    ASSERT_EQ(loaded->atlas->bitmapFonts.size(), 1u);
    // Compared by address: the atlas refers to the registered font and not to a copy.
    EXPECT_EQ(loaded->atlas->bitmapFonts[0].get(), &font);

    const std::string written = atlasToJson(*loaded->atlas, assetPathsWithFonts());
    EXPECT_TRUE(t.logs().empty()) << "no font is left out";
    // Reading the written text again proves that the path put there is one the resolver accepts,
    // without fixing the exact wording of the JSON.
    std::optional<LoadedAtlas> again = parseAtlas(written, "again.json", assetResolverWithFonts(world));
    ASSERT_TRUE(again);
    ASSERT_EQ(again->atlas->bitmapFonts.size(), 1u);
    EXPECT_EQ(again->atlas->bitmapFonts[0].get(), &font);

    t.clearLogs();
    std::optional<LoadedAtlas> missing = parseAtlas(
        R"({ "kind": "qzAtlas", "bitmapFonts": [ "font/other" ] })", "m.json", assetResolverWithFonts(world));
    ASSERT_TRUE(missing);
    // A font that cannot be found is dropped from the list and does not stay as a null entry; the
    // atlas itself still loads.
    EXPECT_TRUE(missing->atlas->bitmapFonts.empty());
    EXPECT_NE(onlyError().find("font/other"), std::string::npos);
}

} // namespace
} // namespace qz2D
