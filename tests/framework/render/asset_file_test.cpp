// The stored form of regions and atlases: a hand-written atlas file, every field through a write and a
// read, malformed files rejected with the file and the field named, references that do not resolve.
#include "framework/render/AssetFile.h"
#include "framework/render/qzAtlas.h"
#include "framework/render/qzTextureInfo.h"
#include "platform/engine/testkit/TestKit.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

// The text framework owns the real bitmap font; an atlas only refers to one, so any asset type serves here.
namespace qz2D {
// It has to be declared in qz2D itself: inside the unnamed namespace it would be a different type
// from the one that atlases and asset paths refer to. For the same reason, this source cannot also
// include a header that defines the real class.
class qzBitmapFont : public engine::EngineObject {
public:
    // The name is handed to the base class; the round trip test relies on it being the same as the
    // resource path.
    explicit qzBitmapFont(std::string name) : EngineObject(std::move(name)) {}
};
} // namespace qz2D

namespace qz2D {
namespace {

// Directory of the stored fixture files, without a trailing slash, since the tests append one with
// the file name.
const std::string kFixtures = ZEL_RENDER_FIXTURES;

// Each test gets its own world with one texture at "atlas/ui", the one that the fixture atlas
// refers to. References in asset text are paths, which the resolver looks up in this world, so an
// asset has to be added before the text naming it is parsed.
class AssetFileTest : public ::testing::Test {
protected:
    engine::testkit::TestWorld t;
    engine::World& world = t.world();
    // The initializer calls addTexture, which uses world, so this member has to stay below t and
    // world.
    engine::Texture2D& uiTexture = addTexture("atlas/ui", 256, 128);

    // The world takes ownership and the returned reference is to that stored object. The cast down
    // to Texture2D holds because the object was created as one in the same expression.
    engine::Texture2D& addTexture(const std::string& path, int w, int h) {
        return static_cast<engine::Texture2D&>(
            world.addResource(path, std::make_unique<engine::Texture2D>(w, h, path)));
    }
    // Returns a new resolver on each call, so a test can replace one of its lookups without
    // affecting others.
    AssetResolver resolver() const { return AssetResolver::fromWorld(world); }

    // The one error line logged, or "" when there is not exactly one.
    std::string onlyError() const {
        // Lines below error level are skipped. With two or more errors the result is empty, so a
        // search in it fails; tests that provoke several failures therefore have to clear the log
        // in between.
        std::vector<std::string> errors;
        for (const auto& line : engine::log::captured())
            if (line.level == engine::LogLevel::Error)
                errors.push_back(line.text);
        return errors.size() == 1 ? errors[0] : std::string();
    }
};

TEST_F(AssetFileTest, LoadsTheHandWrittenAtlas) {
    // The fixture names "atlas/ui" as its texture, which the test fixture has already put in the
    // world; the empty log below shows that each reference resolved.
    std::optional<LoadedAtlas> loaded = loadAtlasFile(kFixtures + "/ui_atlas.json", resolver());
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(t.logs().empty());
    const qzAtlas& atlas = *loaded->atlas;
    EXPECT_EQ(atlas.name(), "ui");
    EXPECT_EQ(atlas.width, 256);
    EXPECT_EQ(atlas.height, 128);
    EXPECT_EQ(atlas.texture.get(), &uiTexture);
    EXPECT_EQ(atlas.trimThreshold(), 8);
    EXPECT_EQ(atlas.actualPadding(), 3);
    EXPECT_EQ(atlas.algorithm, qzAtlas::Algorithm::Tree);
    EXPECT_EQ(atlas.scale(), 0.5f);
    // Keys left out keep their defaults.
    EXPECT_EQ(atlas.sortBy, qzAtlas::SortBy::UseBest);
    EXPECT_TRUE(atlas.usePaddingBleed);
    EXPECT_EQ(atlas.elementSelectColor, (engine::Color{0, 0, 1, 1}));

    ASSERT_EQ(loaded->textureInfos.size(), 4u);
    ASSERT_EQ(atlas.textureInfos.size(), 4u);
    // The two lists run in parallel: entry i of the atlas refers to the same region object as
    // entry i of the loaded list. Each region also points back at the atlas and has its texture
    // set.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(atlas.textureInfos[i].get(), loaded->textureInfos[i].get());
        EXPECT_EQ(loaded->textureInfos[i]->atlas.get(), &atlas);
        EXPECT_EQ(loaded->textureInfos[i]->texture.get(), &uiTexture);
    }

    const qzTextureInfo* button = atlas.GetTextureInfoByName("button");
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->trim);
    // The region was trimmed: 40 of the original 44 columns are kept, starting 2 in from the left.
    EXPECT_EQ(button->trim_x, 2);
    EXPECT_EQ(button->rawWidth, 44);
    EXPECT_EQ(button->width, 40);
    EXPECT_EQ(button->center, engine::Vec2(20, 0));
    EXPECT_TRUE(button->hasBorder());
    EXPECT_EQ(button->borderTop, 4);
    EXPECT_EQ(button->trimThreshold, 1);
    // Looking up a name distinguishes upper and lower case, so "Button" must not find "button".
    EXPECT_NE(atlas.GetTextureInfoByName("Button"), button);

    const qzTextureInfo* arrow = atlas.GetTextureInfoByName("arrow");
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->rotated);
    EXPECT_EQ(arrow->rotatedWidth(), 30);
    EXPECT_EQ(arrow->rotatedHeight(), 12);

    const qzTextureInfo* panel = atlas.GetTextureInfoByName("panel");
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isDiced());
    std::vector<Dice> cells;
    // Copies the cells out of the range so that they can be counted and addressed by index.
    for (const Dice& d : panel->dices())
        cells.push_back(d);
    ASSERT_EQ(cells.size(), 6u); // 3 columns (16, 16, 8) by 2 rows (16, 4)
    EXPECT_EQ(cells[0].sizeType, DiceType::Empty);
    EXPECT_EQ(cells[1], (Dice{DiceType::Max, 0, 0, 16, 16, 70, 2, false}));
    // Cells run along a row before going down: index 2 is the third column of the first row, so it
    // is the narrow one, 8 wide because 40 - 16 - 16 leaves 8.
    EXPECT_EQ(cells[2], (Dice{DiceType::Trimmed, 0, 0, 8, 16, 90, 2, true}));
    // Index 5 is the last column of the second row, where both sizes are remainders: 8 wide and 20
    // - 16 = 4 high.
    EXPECT_EQ(cells[5], (Dice{DiceType::Trimmed, 0, 0, 8, 4, 102, 20, false}));

    EXPECT_EQ(atlas.GetTextureInfoByName("missing"), nullptr);
}

TEST_F(AssetFileTest, AddAtlasResourcesHandsEverythingToTheWorld) {
    std::optional<LoadedAtlas> loaded = loadAtlasFile(kFixtures + "/ui_atlas.json", resolver());
    ASSERT_TRUE(loaded);
    // The loaded bundle is moved from and must not be used afterwards; the assets are reached
    // through the world from here on. Regions are stored under the atlas path followed by their
    // name.
    qzAtlas& atlas = addAtlasResources(world, "atlas/ui_atlas", std::move(*loaded));
    EXPECT_EQ(world.load<qzAtlas>("atlas/ui_atlas"), &atlas);
    qzTextureInfo* arrow = world.load<qzTextureInfo>("atlas/ui_atlas/arrow");
    ASSERT_TRUE(arrow);
    EXPECT_EQ(atlas.GetTextureInfoByName("arrow"), arrow);
    EXPECT_EQ(arrow->atlas.get(), &atlas);

    // Loading it again at the same path replaces the old assets; references to them read as none.
    engine::Ref<qzTextureInfo> old = arrow;
    std::optional<LoadedAtlas> again = loadAtlasFile(kFixtures + "/ui_atlas.json", resolver());
    ASSERT_TRUE(again);
    addAtlasResources(world, "atlas/ui_atlas", std::move(*again));
    // The same path yields a region again, but it is a new object: the old reference does not
    // switch over to it.
    EXPECT_FALSE(old);
    EXPECT_TRUE(world.load<qzTextureInfo>("atlas/ui_atlas/arrow"));
}

// An atlas and a region with a value other than the default in every field.
void fillEveryField(qzAtlas& a, qzTextureInfo& r, engine::Texture2D& texture, engine::Texture2D& other) {
    // A field added to either class needs a value here and a matching check in the round trip test
    // or in expectSameRegion; otherwise its loss would go unnoticed.
    a.setName("packed");
    a.width = 1024;
    a.height = 256;
    a.texture = &texture;
    a.customBuildColor = true;
    // Values such as 0.1 have no exact binary form and are later compared for equality, so the
    // writer has to put out enough digits to restore the very same float.
    a.buildColor = {0.25f, 0.5f, 0.75f, 0.1f};
    a.useContourBleed = false;
    a.usePaddingBleed = false;
    a.trimElements = false;
    a.trimThreshold(40);
    a.readable = true;
    a.bgColor = {0, 0.2f, 0.4f, 0.6f};
    a.showCheckerboard = false;
    a.algorithm = qzAtlas::Algorithm::Basic;
    a.sortBy = qzAtlas::SortBy::Name;
    a.sortOrder = qzAtlas::SortOrder::Descending;
    a.paddingMode = qzAtlas::PaddingMode::None;
    a.customPadding = 7;
    a.allowRotate = false;
    a.elementBgColor = {0.3f, 0.3f, 0.3f, 0.3f};
    a.elementSelectColor = {1, 0, 0, 0.5f};
    // Has to lie from 0.1 to 2, the range the reader accepts.
    a.scale(0.37f);
    a.needRebuild = true;
    a.needLayout = true;

    r.setName("knob");
    r.rawTextureGUID = "3f2a";
    r.rawAtlasGUID = "77c1";
    // The region gets a different texture from the atlas, so a mix-up of the two in writing or
    // reading would show.
    r.texture = &other;
    r.rotated = true;
    r.trim = true;
    r.trimThreshold = 17;
    r.trim_x = 3;
    r.trim_y = 4;
    r.rawWidth = 50;
    r.rawHeight = 60;
    r.x = 100;
    r.y = 120;
    r.width = 44;
    r.height = 52;
    r.center = {22.5f, 0.1f};
    r.borderLeft = 1;
    r.borderRight = 2;
    r.borderTop = 3;
    r.borderBottom = 5;
    // The reader checks dice lists, so this must be well formed: it opens with the cell size, 16
    // by 16, and no entry after that may be cut short.
    r.diceData = {16, 16, -1, -3, 4, 5, 1, 2, -10, 12, 30, 40, -2, 6, 7};
}

// Compares each stored field except the atlas reference. The callers check that one themselves,
// because the expected target differs: the newly loaded atlas in one test, an atlas in the world
// in the other.
void expectSameRegion(const qzTextureInfo& a, const qzTextureInfo& b) {
    EXPECT_EQ(a.name(), b.name());
    EXPECT_EQ(a.rawTextureGUID, b.rawTextureGUID);
    EXPECT_EQ(a.rawAtlasGUID, b.rawAtlasGUID);
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_EQ(a.rotated, b.rotated);
    EXPECT_EQ(a.trim, b.trim);
    EXPECT_EQ(a.trimThreshold, b.trimThreshold);
    EXPECT_EQ(a.trim_x, b.trim_x);
    EXPECT_EQ(a.trim_y, b.trim_y);
    EXPECT_EQ(a.rawWidth, b.rawWidth);
    EXPECT_EQ(a.rawHeight, b.rawHeight);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.center, b.center);
    EXPECT_EQ(a.borderLeft, b.borderLeft);
    EXPECT_EQ(a.borderRight, b.borderRight);
    EXPECT_EQ(a.borderTop, b.borderTop);
    EXPECT_EQ(a.borderBottom, b.borderBottom);
    EXPECT_EQ(a.diceData, b.diceData);
}

TEST_F(AssetFileTest, EveryAtlasFieldSurvivesAWriteAndARead) {
    engine::Texture2D& other = addTexture("tex/knob", 64, 64);
    qzBitmapFont& font = static_cast<qzBitmapFont&>(
        world.addResource("font/title", std::make_unique<qzBitmapFont>("font/title")));
    // Atlas and region are plain locals outside the world. They are linked by hand in both
    // directions, as the loader would link them.
    qzAtlas atlas;
    qzTextureInfo region;
    fillEveryField(atlas, region, uiTexture, other);
    region.atlas = &atlas;
    atlas.textureInfos.emplace_back(&region);
    atlas.bitmapFonts.emplace_back(&font);

    AssetPaths paths;
    // The path written for the font is its name, which equals the path it was added under, so the
    // lookup on reading finds the same object.
    paths.bitmapFont = [](const engine::Ref<qzBitmapFont>& f) { return f->name(); };
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zel-atlas-" + std::to_string(::getpid()) + ".json");
    ASSERT_TRUE(saveAtlasFile(atlas, file, paths));

    AssetResolver r = resolver();
    // Replaces the resolver's font lookup with one that asks the world for the font type declared
    // in this source.
    r.bitmapFont = [this](std::string_view path) {
        return engine::Ref<qzBitmapFont>(world.load<qzBitmapFont>(path));
    };
    std::optional<LoadedAtlas> loaded = loadAtlasFile(file, r);
    // Removed before the check on the result, so that a failed load does not leave the file
    // behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(t.logs().empty());
    const qzAtlas& b = *loaded->atlas;
    EXPECT_EQ(b.name(), "packed");
    EXPECT_EQ(b.width, 1024);
    EXPECT_EQ(b.height, 256);
    EXPECT_EQ(b.texture.get(), &uiTexture);
    EXPECT_EQ(b.customBuildColor, true);
    EXPECT_EQ(b.buildColor, atlas.buildColor);
    EXPECT_EQ(b.useContourBleed, false);
    EXPECT_EQ(b.usePaddingBleed, false);
    EXPECT_EQ(b.trimElements, false);
    EXPECT_EQ(b.trimThreshold(), 40);
    EXPECT_EQ(b.readable, true);
    EXPECT_EQ(b.bgColor, atlas.bgColor);
    EXPECT_EQ(b.showCheckerboard, false);
    EXPECT_EQ(b.algorithm, qzAtlas::Algorithm::Basic);
    EXPECT_EQ(b.sortBy, qzAtlas::SortBy::Name);
    EXPECT_EQ(b.sortOrder, qzAtlas::SortOrder::Descending);
    EXPECT_EQ(b.paddingMode, qzAtlas::PaddingMode::None);
    EXPECT_EQ(b.customPadding, 7);
    EXPECT_EQ(b.allowRotate, false);
    EXPECT_EQ(b.elementBgColor, atlas.elementBgColor);
    EXPECT_EQ(b.elementSelectColor, atlas.elementSelectColor);
    // Exact equality on purpose: 0.37 has to come back as the identical float.
    EXPECT_EQ(b.scale(), atlas.scale());
    EXPECT_EQ(b.needRebuild, true);
    EXPECT_EQ(b.needLayout, true);
    ASSERT_EQ(b.bitmapFonts.size(), 1u);
    EXPECT_EQ(b.bitmapFonts[0].get(), &font);

    ASSERT_EQ(b.textureInfos.size(), 1u);
    expectSameRegion(*b.textureInfos[0], region);
    // The region must point at the atlas it was loaded with, not at the local atlas it was written
    // from.
    EXPECT_EQ(b.textureInfos[0]->atlas.get(), &b);
}

// A region stored by itself writes its atlas as a path. Within an atlas file the same key is
// rejected as unknown, since the enclosing atlas already determines it.
TEST_F(AssetFileTest, AStandaloneRegionKeepsItsAtlasReference) {
    qzAtlas& atlas =
        static_cast<qzAtlas&>(world.addResource("atlas/main", std::make_unique<qzAtlas>("atlas/main")));
    engine::Texture2D& other = addTexture("tex/knob", 64, 64);
    // Only there because fillEveryField fills both objects; the region is pointed at the world's
    // atlas right after.
    qzAtlas scratch;
    qzTextureInfo region;
    fillEveryField(scratch, region, uiTexture, other);
    region.atlas = &atlas;

    // Goes through text in memory; "knob.json" is just the label for error lines, and no such file
    // is opened.
    std::unique_ptr<qzTextureInfo> loaded =
        parseTextureInfo(textureInfoToJson(region), "knob.json", resolver());
    ASSERT_TRUE(loaded);
    expectSameRegion(*loaded, region);
    EXPECT_EQ(loaded->atlas.get(), &atlas);

    // The other case: a region without an atlas has to parse again and still have none.
    region.atlas = nullptr;
    loaded = parseTextureInfo(textureInfoToJson(region), "knob.json", resolver());
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->atlas);
}

TEST_F(AssetFileTest, WholeTextureRegionFromAFile) {
    addTexture("tex/white", 2, 2);
    std::unique_ptr<qzTextureInfo> white = parseTextureInfo(
        R"({"kind": "qzTextureInfo", "name": "WhiteTexture_2x2", "texture": "tex/white", "rawWidth": 2,
            "rawHeight": 2, "width": 2, "height": 2, "center": [1, 0]})",
        "TextureInfos/WhiteTexture_2x2.json", resolver());
    ASSERT_TRUE(white);
    EXPECT_EQ(white->name(), "WhiteTexture_2x2");
    EXPECT_EQ(white->texture.get(), world.load<engine::Texture2D>("tex/white"));
    // The text has no dice list, and leaving it out means an empty one, so the region is drawn
    // undiced.
    EXPECT_FALSE(white->isDiced());
    EXPECT_TRUE(white->diceData.empty());
}

TEST_F(AssetFileTest, MalformedFilesAreRejectedNamingTheFileAndTheField) {
    struct Case {
        const char* what;
        std::string text;
        std::string error; // expected part of the error line
    };
    // Puts the faulty field into the second of two regions, so the expected error has to name
    // index 1. The text goes in after a comma, so it must contain at least one key.
    auto region = [](const std::string& fields) {
        return R"({"kind": "qzAtlas", "textureInfos": [{"name": "a"}, {"name": "b", )" + fields + "}]}";
    };
    // Expected errors are fragments, not whole lines. The raw string for "(top level)" needs its
    // own delimiter because its text contains a bracket followed by a quote, which would end a
    // plain one. For a dice entry cut short, the index is where that entry begins: in [16, 16, -1,
    // 0, 0, 16] the -1 at index 2 is complete, so index 3 is named.
    const std::vector<Case> cases{
        {"not JSON", R"({"kind": "qzAtlas", )", "bad.json: not valid JSON"},
        {"top level not an object", "[1, 2]", R"~(field "(top level)": expected an object)~"},
        {"no kind", R"({"width": 4})", R"(field "kind": missing)"},
        {"other kind", R"({"kind": "qzTextureInfo"})",
         R"(field "kind": expected "qzAtlas", got "qzTextureInfo")"},
        {"unknown key", R"({"kind": "qzAtlas", "widht": 4})", R"(field "widht": unknown field)"},
        {"wrong type", R"({"kind": "qzAtlas", "width": "big"})",
         R"(field "width": expected an integer, got a string)"},
        {"fraction for an integer", R"({"kind": "qzAtlas", "height": 1.5})",
         R"(field "height": expected an integer)"},
        {"negative size", R"({"kind": "qzAtlas", "width": -1})",
         R"(field "width": expected an integer from 0)"},
        {"too large", R"({"kind": "qzAtlas", "width": 4294967296})",
         R"(field "width": expected an integer from 0)"},
        {"threshold out of range", R"({"kind": "qzAtlas", "trimThreshold_": 0})",
         R"(field "trimThreshold_")"},
        {"scale out of range", R"({"kind": "qzAtlas", "scale_": 5})",
         R"(field "scale_": expected a number from 0.1 to 2)"},
        {"bad enumeration", R"({"kind": "qzAtlas", "algorithm": "Quad"})",
         R"(field "algorithm": expected one of Basic, Tree, MaxRect)"},
        {"enumeration as number", R"({"kind": "qzAtlas", "sortBy": 1})",
         R"(field "sortBy": expected one of)"},
        {"short colour", R"({"kind": "qzAtlas", "bgColor": [1, 1, 1]})",
         R"(field "bgColor": expected [r, g, b, a])"},
        {"colour of text", R"({"kind": "qzAtlas", "bgColor": [1, 1, "1", 1]})",
         R"(field "bgColor[2]": expected a number)"},
        {"regions not a list", R"({"kind": "qzAtlas", "textureInfos": {}})",
         R"(field "textureInfos": expected an array)"},
        {"region not an object", R"({"kind": "qzAtlas", "textureInfos": [3]})",
         R"(field "textureInfos[0]": expected an object)"},
        {"region field type", region(R"("rotated": 1)"),
         R"(field "textureInfos[1].rotated": expected true or false)"},
        {"region unknown key", region(R"("atlas": "x")"), R"(field "textureInfos[1].atlas": unknown field)"},
        {"region centre", region(R"("center": [1])"), R"(field "textureInfos[1].center": expected [x, y])"},
        {"region texture", region(R"("texture": 5)"),
         R"(field "textureInfos[1].texture": expected a path or null)"},
        {"duplicate name",
         R"({"kind": "qzAtlas", "textureInfos": [{"name": "a"}, {"name": "b"}, {"name": "a"}]})",
         R"(field "textureInfos[2].name": a second region named "a")"},
        {"dice list of one value", region(R"("diceData": [16])"),
         R"(field "textureInfos[1].diceData": a dice list)"},
        {"dice cell of no size", region(R"("diceData": [0, 16])"),
         R"(field "textureInfos[1].diceData": the dice cell size)"},
        {"dice entry cut short", region(R"("diceData": [16, 16, -1, 0, 0, 16])"),
         R"(field "textureInfos[1].diceData[3]": the dice entry is cut short)"},
        {"unknown dice entry", region(R"("diceData": [16, 16, -4])"),
         R"(field "textureInfos[1].diceData[2]": not a dice entry)"},
        {"dice value type", region(R"("diceData": [16, 16, true])"),
         R"(field "textureInfos[1].diceData[2]")"},
        {"font path type", R"({"kind": "qzAtlas", "bitmapFonts": [1]})",
         R"(field "bitmapFonts[0]": expected a path)"},
    };
    for (const Case& c : cases) {
        // Without this, the errors of earlier cases would add up and onlyError would return an
        // empty string from the second case on.
        t.clearLogs();
        EXPECT_FALSE(parseAtlas(c.text, "bad.json", resolver())) << c.what;
        const std::string error = onlyError();
        // Also fails if a file logs no error or several, as the string is then empty. A rejected
        // file therefore has to report exactly one fault.
        EXPECT_NE(error.find("bad.json: "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(AssetFileTest, MalformedRegionFilesAreRejectedToo) {
    EXPECT_FALSE(parseTextureInfo(R"({"kind": "qzTextureInfo", "atlas": 3})", "r.json", resolver()));
    EXPECT_NE(onlyError().find(R"(r.json: field "atlas": expected a path or null)"), std::string::npos);
    t.clearLogs();
    // 256 is one past the upper end. A region may have a threshold of 0, whereas the atlas field
    // rejects 0.
    EXPECT_FALSE(
        parseTextureInfo(R"({"kind": "qzTextureInfo", "trimThreshold": 256})", "r.json", resolver()));
    EXPECT_NE(onlyError().find(R"(r.json: field "trimThreshold": expected an integer from 0 to 255)"),
              std::string::npos);
    t.clearLogs();
    // The reverse of the kind case above: an atlas is not accepted where a region is expected.
    EXPECT_FALSE(parseTextureInfo(R"({"kind": "qzAtlas"})", "r.json", resolver()));
    EXPECT_NE(onlyError().find(R"(field "kind")"), std::string::npos);
}

// A path that leads nowhere does not reject the file, unlike a malformed field: the rest is loaded
// and each dead reference gets its own log line.
TEST_F(AssetFileTest, UnresolvedReferencesAreReportedAndStayNone) {
    std::optional<LoadedAtlas> loaded = parseAtlas(
        R"({"kind": "qzAtlas", "texture": "atlas/gone", "bitmapFonts": ["font/x"],
            "textureInfos": [{"name": "a", "texture": "atlas/ui"}, {"name": "b", "texture": "atlas/lost"}]})",
        "ui.json", resolver());
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->atlas->texture);
    // An unresolved font is left out of the list instead of staying as an empty entry, while an
    // unresolved texture leaves its field at none.
    EXPECT_TRUE(loaded->atlas->bitmapFonts.empty());
    ASSERT_EQ(loaded->textureInfos.size(), 2u);
    // One region's dead texture path must not affect the other, whose path does resolve.
    EXPECT_EQ(loaded->textureInfos[0]->texture.get(), &uiTexture);
    EXPECT_FALSE(loaded->textureInfos[1]->texture);
    EXPECT_TRUE(t.logged(R"(ui.json: field "texture": no texture at "atlas/gone")"));
    EXPECT_TRUE(t.logged(R"(ui.json: field "textureInfos[1].texture": no texture at "atlas/lost")"));
    EXPECT_TRUE(t.logged(R"(ui.json: field "bitmapFonts[0]": no bitmap font at "font/x")"));
}

TEST_F(AssetFileTest, AMissingFileIsReported) {
    // A file that cannot be read gives an empty result and one error naming it, the same way for
    // atlases and for single regions.
    EXPECT_FALSE(loadAtlasFile(kFixtures + "/no_such_atlas.json", resolver()));
    EXPECT_NE(onlyError().find("no_such_atlas.json: cannot be read"), std::string::npos);
    t.clearLogs();
    EXPECT_FALSE(loadTextureInfoFile(kFixtures + "/no_such_region.json", resolver()));
    EXPECT_NE(onlyError().find("no_such_region.json: cannot be read"), std::string::npos);
}

TEST_F(AssetFileTest, TheWrittenFormIsReadable) {
    qzAtlas atlas("small");
    // 0.1 as a float is slightly off one tenth, so a writer that widened it to double or used a
    // fixed number of digits would not print plain 0.1.
    atlas.scale(0.1f);
    const std::string text = atlasToJson(atlas);
    EXPECT_NE(text.find(R"("kind": "qzAtlas")"), std::string::npos);
    EXPECT_NE(text.find(R"("scale_": 0.1)"), std::string::npos);
    EXPECT_EQ(text.find("0.100000"), std::string::npos);
    // Enumerators are written by name, and this one was never set, so defaults are written out
    // too. The same goes for the missing texture, which appears as null instead of being left out.
    EXPECT_NE(text.find(R"("algorithm": "MaxRect")"), std::string::npos);
    EXPECT_NE(text.find(R"("texture": null)"), std::string::npos);
    // Keys follow the declaration order.
    EXPECT_LT(text.find(R"("width")"), text.find(R"("textureInfos")"));
    // The atlas has no regions, so no nested keys can come first in these searches.
    EXPECT_LT(text.find(R"("textureInfos")"), text.find(R"("needLayout")"));
}

} // namespace
} // namespace qz2D
