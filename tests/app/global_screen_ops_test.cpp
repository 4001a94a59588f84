// The screen and text operations every screen shares: popups named after their path and placed in front,
// the black cover scaled to the screen, the message button's call by name, the word wrap and the
// direction angle.
#include "app/ButtonMessage.h"
#include "app/Global.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/Fonts.h"
#include "platform/sprites/TextSprite.h"
#include "support/MainDataFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Vec3;

class GlobalScreenOpsTest : public ::testing::Test {
protected:
    // Both templates name their object "template", so a test can see that the helper renamed it.
    // "ui/missing" is left unregistered on purpose for the failing case.
    GlobalScreenOpsTest() {
        world().registerTemplate(
            "ui/basic_popup", [](engine::World& w) -> engine::Object& { return w.createObject("template"); });
        world().registerTemplate(
            "ui/black", [](engine::World& w) -> engine::Object& { return w.createObject("template"); });
    }
    engine::World& world() { return app.world(); }
    support::MainDataFixture app;
};

TEST_F(GlobalScreenOpsTest, APopupIsNamedAfterItsPathAndPlacedTwoUnitsNearer) {
    engine::Object& papa = world().createObject("papa");
    // The parent is moved off the origin so that world and local placement differ: with x at 1 in
    // the world, the local x is −9.
    papa.transform().setPosition({10, 0, 0});
    engine::Object* pop = Global::AddPop("ui/basic_popup", {1, 2, 300}, &papa);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->name(), "basic_popup");
    // The popup comes two units nearer than asked: 300 − 2 = 298.
    EXPECT_EQ(pop->transform().position(), (Vec3{1, 2, 298})) << "the world placement stays under the parent";
    EXPECT_EQ(pop->transform().parent(), &papa.transform());

    EXPECT_EQ(Global::AddPop("ui/missing", {0, 0, 0}), nullptr);
}

TEST_F(GlobalScreenOpsTest, TheBlackCoverTakesTheScreensAspectFactorsAndItsName) {
    MainData& main = app.start();
    // Set by hand to two different values, so that swapped axes would show in the scale. Unlike a
    // popup, the cover keeps the z it was given.
    main.aspect_xx = 1.5f;
    main.aspect_xy = 1.6667f;
    engine::Object* black = Global::SetBlack("black", {0, 0, 10});
    ASSERT_NE(black, nullptr);
    EXPECT_EQ(black->name(), "black");
    EXPECT_EQ(black->transform().position(), (Vec3{0, 0, 10}));
    EXPECT_EQ(black->transform().localScale(), (Vec3{1.5f, 1.6667f, 1}));
}

// A target that counts the operation the button names.
class Target : public engine::Component {
public:
    int errors = 0;

protected:
    // publish() makes the operation callable by its name, which is all that ButtonMessage knows of
    // its target.
    void OnCreate() override {
        publish("OnError", [this](const engine::MessageArg&) { ++errors; });
    }
};

TEST_F(GlobalScreenOpsTest, AMessageButtonRunsItsOperationOnItsTargetWhenClickedByName) {
    engine::Object& button = world().createObject("button");
    auto& message = button.addComponent<ButtonMessage>();
    Target& own = button.addComponent<Target>();
    Target& other = world().createObject("title").addComponent<Target>();
    message.fname = "OnError";
    app.kit.step(); // Start: the target defaults to the button's own object
    // One click carries an argument and the later one doesn't; both must run the operation.
    button.sendMessage("Click", engine::Ref<engine::EngineObject>(&button));
    EXPECT_EQ(own.errors, 1);

    message.target = &other.object();
    button.sendMessage("Click");
    EXPECT_EQ(other.errors, 1);
    EXPECT_EQ(own.errors, 1);

    message.fname = "NoSuchOperation"; // a target without it ignores the call
    message.Click(nullptr);
    // With neither a known operation nor a target, the click does nothing, so the total stays at
    // one call for each target.
    message.target = nullptr;
    message.Click(nullptr);
    EXPECT_EQ(other.errors + own.errors, 2);
}

TEST(GlobalArcCalcTest, DegreesFromStraightUpWithTheGamesPi) {
    const float quarter = 180.0f / 3.141f * 1.5707963f; // about 90.03
    struct Case {
        Vec3 from, to;
        float degrees;
    };
    const std::vector<Case> cases = {
        {{0, 0, 0}, {0, 1, 0}, 0},           {{0, 0, 0}, {1, 0, 0}, quarter},
        {{0, 0, 0}, {-1, 0, 0}, -quarter},   {{0, 0, 0}, {0, -1, 0}, 2 * quarter},
        {{5, 5, 0}, {6, 6, 0}, quarter / 2}, {{2, 2, 0}, {2, 2, 0}, quarter}, // no direction: arccos(0)
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Global::ArcCalc(c.from, c.to), c.degrees, 1e-3f)
            << c.to.x - c.from.x << ", " << c.to.y - c.from.y;
}

class GlobalMakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests load fonts by name below, so a folder that doesn't yield all three stops the
        // test here.
        ASSERT_EQ(sprites::registerBitmapFonts(kit.world(), ZEL_BAKED_FONTS_DIR), 3);
        text = &kit.world().createObject("text").addComponent<sprites::TextSprite>();
        text->font(kit.world().load<qz2D::qzBitmapFont>("font/others"));
        probe = &kit.world().createObject("probe").addComponent<sprites::TextSprite>();
        probe->font(kit.world().load<qz2D::qzBitmapFont>("font/others"));
    }
    // Measures on a second sprite, so the text under test isn't touched. The probe stays at scale
    // 1, even when the test scales the other sprite.
    float widthOf(std::string_view s) {
        probe->text(s);
        return probe->lastLineWidth();
    }
    // The limit passed to Make under which `fits` fits on a line and `fits` + one more character does not.
    float limitBetween(std::string_view fits, std::string_view exceeds) {
        // The midpoint sits clear of both widths, and 24 is the margin that Make takes off at
        // scale 1. Widths of 80 and 90 would give 109, leaving 85 for the text.
        return (widthOf(fits) + widthOf(exceeds)) / 2 + 24;
    }
    engine::testkit::TestWorld kit;
    sprites::TextSprite* text = nullptr;
    sprites::TextSprite* probe = nullptr;
};

// The limit is passed inside the second word, so the break has to go back to the space before it,
// which the newline replaces. The two assertions make sure that the second line overflows in the
// same way.
TEST_F(GlobalMakeTest, LinesEndBeforeTheirLastSpaceAndNoCharacterIsLost) {
    const float w = limitBetween("aaaa bb", "aaaa bbb");
    ASSERT_LT(widthOf("bbbb cc"), w - 24) << "the font keeps the case's premise";
    ASSERT_GT(widthOf("bbbb ccc"), w - 24);
    Global::Make(*text, "aaaa bbbb cccc", w);
    EXPECT_EQ(text->textUtf8(), "aaaa\nbbbb\ncccc");
}

TEST_F(GlobalMakeTest, AWordWiderThanTheLimitBreaksWhereTheWidthIsExceeded) {
    // Four letters fit and the fifth goes over. With no space to go back to, the line ends after
    // that fifth letter, and twelve split into 5 + 5 + 2.
    const float w = limitBetween("mmmm", "mmmmm");
    Global::Make(*text, "mmmmmmmmmmmm", w);
    EXPECT_EQ(text->textUtf8(), "mmmmm\nmmmmm\nmm") << "the character that overflows ends its line";
}

// Make continues the text already in the sprite, so the "> " prefix takes up width on the first
// line. For the same reason the text is emptied before the second part.
TEST_F(GlobalMakeTest, TheSpritesOwnTextStartsTheFirstLineAndScaleCounts) {
    text->text("> ");
    const float w = limitBetween("> aaaa", "> aaaa b");
    Global::Make(*text, "aaaa bbbb", w);
    EXPECT_EQ(text->textUtf8(), "> aaaa\nbbbb");

    // At scale 0.5 both the measured width and the margin halve.
    text->text("");
    text->scale({0.5f, 0.5f});
    // Half the midpoint of the two widths, hence the 4, plus half of the 24 margin.
    const float half = (widthOf("aaaa bb") + widthOf("aaaa bbb")) / 4 + 12;
    Global::Make(*text, "aaaa bbbb cccc", half);
    EXPECT_EQ(text->textUtf8(), "aaaa\nbbbb\ncccc");
}

// The text has no spaces, so the wrap must find its break between characters. The limit holds the
// first four of the eight.
TEST_F(GlobalMakeTest, CjkTextWithoutSpacesBreaksBetweenCharacters) {
    text->font(kit.world().load<qz2D::qzBitmapFont>("font/korean"));
    probe->font(kit.world().load<qz2D::qzBitmapFont>("font/korean"));
    const float w = limitBetween("도망쳐라", "도망쳐라 ");
    Global::Make(*text, "도망쳐라도망쳐라", w);
    const std::string wrapped = text->textUtf8();
    std::string joined;
    // In UTF-8 the newline byte never occurs inside a longer character, so it can be dropped byte
    // by byte.
    for (char c : wrapped)
        if (c != '\n')
            joined += c;
    EXPECT_EQ(joined, "도망쳐라도망쳐라") << "no character is lost or split";
    EXPECT_NE(wrapped.find('\n'), std::string::npos);
}

} // namespace
