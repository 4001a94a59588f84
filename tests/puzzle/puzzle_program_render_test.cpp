// The real program offscreen at 320 × 480, scripted by taps and drags: the whole test of twenty turns
// with its result card over the cover and the result screen at the end, then a bubble round aimed and
// fired until the field is full, its summary popup and the way back to the test. Probed at the design's
// places (one design unit is one pixel at this size), without ads over them.
#include "platform/engine/Png.h"
#include "platform/engine/testkit/TempDir.h"
#include "support/ZelvaranRun.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>

namespace {

using engine::Color32;
using engine::Vec2;
using engine::testkit::TempDir;

struct Shot {
    engine::Image image;
    Color32 at(Vec2 design) const {
        const int x = std::clamp(int(160 + design.x), 0, image.width - 1);
        const int y = std::clamp(int(240 - design.y), 0, image.height - 1);
        return image.pixels[std::size_t(y * image.width + x)];
    }
    template <class Test> int count(Vec2 from, Vec2 to, Test test) const {
        int n = 0;
        for (float y = from.y; y <= to.y; y += 1)
            for (float x = from.x; x <= to.x; x += 1)
                n += test(at({x, y}));
        return n;
    }
};

int brightness(Color32 c) {
    return c.r + c.g + c.b;
}
bool light(Color32 c) {
    return c.r > 200 && c.g > 200 && c.b > 190;
}
bool gold(Color32 c) {
    return c.r > 150 && c.g > 110 && c.b < 110 && c.r > c.b + 80;
}
// A bubble's saturated colour, not the night background.
bool vivid(Color32 c) {
    return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) > 70;
}
bool panelBlue(Color32 c) {
    return c.r < 60 && c.g < 70 && c.b > 55 && c.b < 120;
}

// The choice cards' faces, by card: coral, gold, teal, orange.
bool cardFace(int card, Color32 c) {
    switch (card) {
    case 0:
        return c.r > 180 && c.g < 130 && c.b < 130;
    case 1:
        return c.r > 180 && c.g > 150 && c.b < 120;
    case 2:
        return c.g > 150 && c.b > 140 && c.r < 140;
    default:
        return c.r > 200 && c.g > 90 && c.g < 200 && c.b < 110;
    }
}

struct ProgramRun {
    int exitCode = -1;
    std::string log;
};

constexpr float kAimDegrees = -29.7f; // the first shot of the bubble round, towards the top left
constexpr Vec2 kShooterHead{0, -150};

class PuzzleProgramRender : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir.emplace();
        // The test: a choice every two seconds once the opening fade is over.
        std::ofstream test(*dir / "test.txt");
        test << "5.8 screenshot " << (*dir / "game_start.png").string() << "\n";
        for (int turn = 0; turn < 20; ++turn) {
            const double at = 6.0 + 2.0 * turn;
            test << at << " tap menu" << (turn % 4 + 1) << "\n";
            if (turn == 0)
                test << at + 0.6 << " screenshot " << (*dir / "game_card.png").string() << "\n";
        }
        // The nickname popup opens after the last turn; cancelling it shows the result.
        test << 6.0 + 2.0 * 19 + 2.5 << " screenshot " << (*dir / "nickname.png").string() << "\n"
             << 6.0 + 2.0 * 19 + 2.6 << " tap bt_cancel\n"
             << 6.0 + 2.0 * 19 + 2.7 << " wait-screen result 5\n"
             << "5.5 screenshot " << (*dir / "result.png").string() << "\n"
             << "5.6 quit\n";
        test.close();
        testRun = run("test", "game");

        // The bubble round: drags to five places in turn, released a moment later.
        std::ofstream round(*dir / "round.txt");
        round << "5.8 screenshot " << (*dir / "bubble_start.png").string() << "\n";
        const int aims[5][2] = {{40, 300}, {280, 300}, {160, 400}, {100, 380}, {220, 380}};
        double at = 6.0;
        for (int shot = 0; shot < 60; ++shot, at += 1.4) {
            const int* p = aims[shot % 5];
            round << at << " down " << p[0] << " " << p[1] << "\n";
            if (shot == 0)
                round << at + 0.2 << " screenshot " << (*dir / "bubble_aim.png").string() << "\n";
            round << at + 0.3 << " up " << p[0] << " " << p[1] << "\n";
        }
        round << at << " screenshot " << (*dir / "bubble_over.png").string() << "\n"
              << at + 0.5 << " tap exit\n"
              << at + 0.5 << " wait-screen game 3\n"
              << "0.5 quit\n";
        round.close();
        roundRun = run("round", "bubble");
    }
    static void TearDownTestSuite() { dir.reset(); }

    static ProgramRun run(const std::string& name, const std::string& screen) {
        const std::filesystem::path log = *dir / (name + ".log");
        const zel::test::Outcome r = zel::test::runZelvaran(
            *dir, {"--data-dir", (*dir / (name + "-data")).string(), "--screen", screen, "--fixed-dt", "0.05",
                   "--size", "320x480", "--seed", "11", "--no-ads", "--script",
                   (*dir / (name + ".txt")).string(), "--log", log.string()});
        return {r.exitCode, zel::test::readFile(log)};
    }
    static Shot shot(const char* name) {
        std::optional<engine::Image> image = engine::readPng(*dir / name);
        EXPECT_TRUE(image) << name;
        return Shot{image ? std::move(*image) : engine::Image{}};
    }
    static int countOf(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
    // Warnings and errors of a run, but for the nickname popup finding no server (none runs here).
    static std::string problems(const std::string& log) {
        std::istringstream lines(log);
        std::string line, out;
        while (std::getline(lines, line))
            if ((line.rfind("warning", 0) == 0 || line.rfind("error", 0) == 0) &&
                line.find("the ranking server") == std::string::npos)
                out += line + "\n";
        return out;
    }

    static inline std::optional<TempDir> dir;
    static inline ProgramRun testRun, roundRun;
};

TEST_F(PuzzleProgramRender, TwentyTurnsEndOnTheResultScreen) {
    EXPECT_EQ(testRun.exitCode, 0) << testRun.log;
    EXPECT_EQ(problems(testRun.log), "");
    EXPECT_EQ(countOf(testRun.log, "info game: choice "), 20);
    const Shot nickname = shot("nickname.png");
    EXPECT_GT(nickname.count({-100, -20}, {100, 20}, panelBlue), 1000) << "the nickname popup's panel";
    EXPECT_NE(testRun.log.find("info screen result"), std::string::npos);
    const Shot result = shot("result.png");
    ASSERT_EQ(result.image.width, 320);
    EXPECT_GT(result.count({-120, -80}, {120, -50}, light), 30) << "the grade is written";
    EXPECT_GT(result.count({-120, 20}, {120, 45}, light), 60) << "and the totals";
}

TEST_F(PuzzleProgramRender, TheDrawnCardShowsOverTheCover) {
    const std::size_t at = testRun.log.find("game: choice 0 drawn ");
    ASSERT_NE(at, std::string::npos);
    const int drawn = testRun.log[at + std::string("game: choice 0 drawn ").size()] - '0';
    const Shot start = shot("game_start.png"), card = shot("game_card.png");
    // The lower cards before the choice.
    EXPECT_GT(start.count({-100, -110}, {-24, -34}, [](Color32 c) { return cardFace(2, c); }), 2000);
    EXPECT_GT(start.count({24, -110}, {100, -34}, [](Color32 c) { return cardFace(3, c); }), 2000);
    // The drawn card large in the middle, its face along its left side.
    EXPECT_GT(card.count({-76, -40}, {-66, 20}, [&](Color32 c) { return cardFace(drawn, c); }), 300)
        << "card " << drawn;
    // The cover darkens what lies outside the card.
    EXPECT_LT(brightness(card.at({-104, -206})) * 10, brightness(start.at({-104, -206})) * 8);
}

TEST_F(PuzzleProgramRender, ABubbleRoundIsAimedFiredAndEndsFull) {
    EXPECT_EQ(roundRun.exitCode, 0) << roundRun.log;
    EXPECT_EQ(problems(roundRun.log), "");
    const Shot start = shot("bubble_start.png");
    int row0 = 0;
    for (int x = 0; x < 8; ++x)
        row0 += vivid(start.at({-126.0f + 36 * float(x), 180}));
    EXPECT_EQ(row0, 8) << "the top row is full";
    // The aiming line's dots run from the shooter towards the top left.
    const Shot aim = shot("bubble_aim.png");
    const float s = std::sin(kAimDegrees * 3.14159265f / 180), c = std::cos(kAimDegrees * 3.14159265f / 180);
    int dots = 0;
    for (float t = 40; t <= 140; t += 16) {
        const Vec2 p{kShooterHead.x + t * s, kShooterHead.y + t * c};
        dots += aim.count({p.x - 5, p.y - 5}, {p.x + 5, p.y + 5}, gold) > 0;
    }
    EXPECT_GE(dots, 5);
    EXPECT_EQ(start.count({-60, -120}, {-15, -40}, gold), 0) << "no line before the aim";
    EXPECT_GT(countOf(roundRun.log, "info puzzle: fire "), 5);
    EXPECT_NE(roundRun.log.find("info bubble: round over at level "), std::string::npos);
    // The summary popup, then back to the test.
    const Shot over = shot("bubble_over.png");
    EXPECT_GT(over.count({-100, -60}, {100, -20}, panelBlue), 3000);
    EXPECT_GT(over.count({-120, 40}, {20, 95}, light), 100) << "its summary";
    EXPECT_NE(roundRun.log.find("info screen game"), std::string::npos);
}

} // namespace
