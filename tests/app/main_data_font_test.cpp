// The language's bitmap font: chosen from the template font/FontManager over the baked fonts, given to
// every text sprite, and to one sprite with the font scale.
#include "app/FontManager.h"
#include "app/MainData.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/sprites/Fonts.h"
#include "platform/sprites/TextSprite.h"
#include "support/MainDataFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

const char* kTemplateFile = ZEL_ASSETS_SOURCE_DIR "/templates/font/FontManager.json";

// Reads the whole file as it stands. A file that can't be opened gives an empty string and no
// error here, so a wrong path has to show up in the check on documents.add().
std::string readFile(const char* path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The baked fonts and the authored font template in `world`, the template read by `documents`.
void furnish(engine::World& world, engine::DocumentLibrary& documents) {
    // The three are font/korean, font/japanese and font/others, which the template's entries are
    // compared with below.
    EXPECT_EQ(sprites::registerBitmapFonts(world, ZEL_BAKED_FONTS_DIR), 3);
    std::string error;
    EXPECT_TRUE(documents.add(engine::DocumentKind::Template, "font/FontManager", readFile(kTemplateFile),
                              kTemplateFile, error))
        << error;
}

// The app's component types are needed beside the engine's, because the font template carries a
// FontManager and is read through this registry.
engine::ComponentRegistry appRegistry() {
    engine::ComponentRegistry registry;
    engine::registerEngineComponents(registry);
    app::registerComponents(registry);
    return registry;
}

// The application object over the baked fonts and the authored font template.
struct Fonts : ::testing::Test {
    // The members below are complete before this body runs, so the world and the library can be
    // used here.
    Fonts() { furnish(f.world(), library); }
    // Gives the world's own font asset, so the tests compare by address: a copy with the same
    // glyphs would not pass.
    qz2D::qzBitmapFont* font(const char* path) { return f.world().load<qz2D::qzBitmapFont>(path); }

    // The order of these three matters: the library is built from the world and the registry, so
    // it must come after both, and it is destroyed before them.
    support::MainDataFixture f;
    engine::ComponentRegistry registry = appRegistry();
    engine::DocumentLibrary library{f.world(), registry};
};

TEST_F(Fonts, TheTemplateHoldsTheBakedFontsInLanguageOrder) {
    const FontManager* fonts = f.world().templateComponent<FontManager>("font/FontManager");
    ASSERT_NE(fonts, nullptr);
    EXPECT_EQ(fonts->font[FontManager::kKorean].get(), font("font/korean"));
    EXPECT_EQ(fonts->font[FontManager::kJapanese].get(), font("font/japanese"));
    EXPECT_EQ(fonts->font[FontManager::kOthers].get(), font("font/others"));
    // Guards the comparisons above, which would also pass if an entry and the loaded font were
    // both null.
    for (const auto& entry : fonts->font)
        EXPECT_NE(entry.get(), nullptr);
}

TEST_F(Fonts, EachLanguageChoosesItsFontAtCreationAndOnChange) {
    struct Case {
        const char* language;
        const char* font;
    };
    const Case cases[] = {
        {"Korean", "font/korean"}, {"Japanese", "font/japanese"}, {"English", "font/others"},
        {"German", "font/others"}, {"Russian", "font/others"},
    };
    // The font at creation is picked inside start(), so the language override and the template
    // must be in place before that call. A new world per language keeps one choice from hiding
    // another.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // The same template and fonts in a world whose device speaks the language.
        support::MainDataFixture fresh;
        // Declared after the world it refers to, so that it goes first at the end of the pass.
        engine::DocumentLibrary documents(fresh.world(), registry);
        furnish(fresh.world(), documents);
        fresh.world().device().setLanguageOverride(c.language);
        MainData& created = fresh.start();
        EXPECT_EQ(created.mFont.get(), fresh.world().load<qz2D::qzBitmapFont>(c.font)) << "at creation";
    }
    MainData& main = f.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // A scale other than 1 makes the reset visible: SetLocal() picks the font and puts the
        // scale back to (1, 1).
        main.mFontScale = {2, 3};
        main.SetLocal(c.language);
        EXPECT_EQ(main.mFont.get(), font(c.font)) << "on change";
        EXPECT_EQ(main.mFontScale, engine::Vec2(1, 1));
    }
}

TEST(FontsWithoutTheTemplate, TheFontStaysAndAnErrorSaysWhy) {
    support::MainDataFixture bare;
    MainData& main = bare.start();
    EXPECT_TRUE(bare.kit.loggedProblem("font/FontManager"));
    // A font made on the spot, which no language would choose, so finding it afterwards proves
    // that SetLocal() left the field alone.
    qz2D::qzBitmapFont& kept = bare.world().createAsset<qz2D::qzBitmapFont>("kept");
    main.mFont = &kept;
    // With the template present, SetLocal() would set this to (1, 1). Without it the call changes
    // neither font nor scale, so the two stay a matching pair.
    main.mFontScale = {2, 2};
    main.SetLocal("Japanese");
    EXPECT_EQ(main.mFont.get(), &kept);
    EXPECT_EQ(main.mFontScale, engine::Vec2(2, 2));
}

TEST_F(Fonts, EveryTextSpriteGetsTheFontHiddenOnesToo) {
    MainData& main = f.start();
    f.kit.step(); // the title screen loads; what is made from here on stays
    engine::Object& panel = f.world().createObject("panel");
    sprites::TextSprite& shown = panel.addComponent<sprites::TextSprite>();
    engine::Object& label = f.world().createObject("label", &panel.transform());
    sprites::TextSprite& child = label.addComponent<sprites::TextSprite>();
    engine::Object& popup = f.world().createObject("popup");
    sprites::TextSprite& hidden = popup.addComponent<sprites::TextSprite>();
    // An inactive object is easily missed by a search of the scene. Its text must have the new
    // font by the time it is shown.
    popup.setActive(false);
    shown.scale({2, 2});

    main.SetLocal("Japanese");
    // Set after SetLocal(), which would reset it. SetLocalFont() hands out the font but not the
    // scale: the shown sprite stays at (2, 2) and doesn't become (6, 6).
    main.mFontScale = {3, 3};
    main.SetLocalFont();
    for (const sprites::TextSprite* text : {&shown, &child, &hidden})
        EXPECT_EQ(text->bitmapFont(), font("font/japanese")) << text->object().name();
    EXPECT_EQ(shown.scale(), engine::Vec2(2, 2)) << "the scale is SetFont's";
}

TEST_F(Fonts, OneSpriteGetsTheFontAndTheScaleTimesTheFontScale) {
    MainData& main = f.start();
    main.SetLocal("Korean");
    engine::Object& o = f.world().createObject("line");
    sprites::TextSprite& text = o.addComponent<sprites::TextSprite>();
    text.scale({2, 0.5f});
    // Must follow SetLocal(), which puts the font scale back to (1, 1).
    main.mFontScale = {1.5f, 4};
    main.SetFont(text);
    EXPECT_EQ(text.bitmapFont(), font("font/korean"));
    // Multiplied by component: 2 × 1.5 = 3 and 0.5 × 4 = 2.
    EXPECT_EQ(text.scale(), engine::Vec2(3, 2));
    main.SetFont(text); // again: multiplied again
    // 3 × 1.5 = 4.5 and 2 × 4 = 8. The sprite doesn't remember its first scale, so a caller that
    // wants the scale applied once must call SetFont() once per sprite.
    EXPECT_EQ(text.scale(), engine::Vec2(4.5f, 8));
}

} // namespace
