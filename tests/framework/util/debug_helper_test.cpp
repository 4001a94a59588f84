/*
 * Runs the on-screen debug helper in a headless world, steps it frame by frame, and checks both
 * its stored state and the labels it draws. Overlay ties a test world, a recording GUI and one
 * helper together. The static operations act on the current instance, so tests call them while an
 * Overlay is alive, step the world, then look for the result in the GUI's labels. Text that lasts
 * a single frame has to be made inside that frame, which Probe's callback allows.
 */
#include "framework/util/qzDebugHelper.h"
#include "platform/engine/Gui.h"
#include "platform/engine/testkit/TestKit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using qz2D::qzDebugHelper;

// The headless GUI, also keeping each label's text colour (the log lines fade through it).
class ColourGui : public engine::HeadlessGui {
public:
    struct Drawn {
        std::string text;
        engine::Rect rect;
        engine::Color colour;
    };
    std::vector<Drawn> labels; // this pass's
    void beginPass() override {
        HeadlessGui::beginPass();
        labels.clear();
    }
    // Compares the whole label text and gives the first match, or nullptr. The pointer goes into
    // `labels`, which the next pass clears, so look the label up again after a step.
    const Drawn* find(std::string_view text) const {
        auto it = std::find_if(labels.begin(), labels.end(), [&](const Drawn& d) { return d.text == text; });
        return it == labels.end() ? nullptr : &*it;
    }

protected:
    void paintLabel(const engine::Rect& rect, std::string_view text, const engine::GuiStyle& style) override {
        HeadlessGui::paintLabel(rect, text, style);
        labels.push_back({std::string(text), rect, style.textColor});
    }
};

// Calls `each` from its Update every frame.
class Probe : public engine::Component {
public:
    std::function<void()> each;

protected:
    void Update() override {
        if (each)
            each();
    }
};

struct Overlay {
    engine::testkit::TestWorld kit;
    ColourGui gui;
    qzDebugHelper* helper = nullptr;

    explicit Overlay(float frame = 1.0f / 60.0f, std::function<void(qzDebugHelper&)> setup = {})
        : kit(frame) {
        kit.world().setGui(&gui);
        engine::Object& o = kit.world().createObject("debug");
        kit.world().build([&] {
            helper = &o.addComponent<qzDebugHelper>();
            if (setup)
                setup(*helper);
        });
    }
    // Members are destroyed in reverse order, gui before kit, so the world must let go of the GUI
    // here while it still exists.
    ~Overlay() { kit.world().setGui(nullptr); }
    Probe& probe() { return kit.world().createObject("probe").addComponent<Probe>(); }
    std::vector<std::string> logTexts() const {
        std::vector<std::string> out;
        for (const qz2D::LogInfo& l : helper->logs)
            out.push_back(l.text);
        return out;
    }
};

// A later helper neither replaces the first nor takes over from it: once the first is destroyed
// the instance is nullptr, although the second still exists.
TEST(DebugHelper, TheFirstHelperIsTheInstanceUntilItGoes) {
    Overlay o;
    EXPECT_EQ(qzDebugHelper::instance(), o.helper);
    engine::Object& second = o.kit.world().createObject("second");
    second.addComponent<qzDebugHelper>();
    EXPECT_EQ(qzDebugHelper::instance(), o.helper);
    o.kit.world().destroyImmediate(o.helper->object());
    EXPECT_EQ(qzDebugHelper::instance(), nullptr);
    // Without a helper the operations do nothing, and a log line still reaches the engine's log.
    qzDebugHelper::ScreenPrint("nothing");
    qzDebugHelper::ScreenLog("still logged", qz2D::LogType::Warning);
    EXPECT_EQ(qzDebugHelper::GetFPS(), 0);
    EXPECT_TRUE(o.kit.loggedProblem("still logged"));
}

TEST(DebugHelper, PrintedTextsLiveForTheFrameTheyAreMadeIn) {
    Overlay o;
    int frame = 0;
    o.probe().each = [&] {
        if (++frame == 3) {
            qzDebugHelper::ScreenPrint("first");
            qzDebugHelper::ScreenPrint("second");
        }
    };
    o.kit.step(3);
    EXPECT_NE(o.gui.find("first\nsecond\n"), nullptr) << "both lines show in their frame";
    o.kit.step();
    // Searches for a substring, because find() compares whole labels and would miss "first" inside
    // a longer text.
    for (const ColourGui::Drawn& d : o.gui.labels)
        EXPECT_EQ(d.text.find("first"), std::string::npos) << "nothing remains the next frame";
    // Switched off, the text is dropped when the call is made, not merely hidden when drawing.
    o.helper->setShowScreenPrint(false);
    qzDebugHelper::ScreenPrint("off");
    EXPECT_TRUE(o.helper->txtPrint.empty());
}

TEST(DebugHelper, PinnedTextsAreCentredOnTheirPointForOneFrame) {
    Overlay o(1.0f / 60, [](qzDebugHelper& h) { h.showScreenDebugText = true; });
    int frame = 0;
    o.probe().each = [&] {
        if (++frame == 2)
            qzDebugHelper::ScreenPrint({100, 400}, "pin"); // 3 characters: 21 × 14 in the headless GUI
    };
    o.kit.step(2);
    const ColourGui::Drawn* pin = o.gui.find("pin");
    ASSERT_NE(pin, nullptr);
    // Half the size is taken off the point: 100 − 21 / 2 = 89.5. The point's y counts from the
    // bottom of the 480 high screen and the GUI's from the top, so y is 480 − 400 − 14 / 2 = 73.
    EXPECT_FLOAT_EQ(pin->rect.x, 100 - 10.5f);
    EXPECT_FLOAT_EQ(pin->rect.y, 480 - 400 - 7);
    o.kit.step();
    EXPECT_EQ(o.gui.find("pin"), nullptr);
    EXPECT_TRUE(o.helper->debugTextPool().empty());

    o.helper->showScreenDebugText = false;
    qzDebugHelper::ScreenPrint({1, 1}, "ignored");
    EXPECT_TRUE(o.helper->debugTextPool().empty());
}

// A frame moves half of the pending lines, rounded down but at least one: 3 of 7, 2 of the
// remaining 4, then 1 and 1, which gives 3, 5, 6, 7. The fifth step shows that an empty queue adds
// nothing. With UpperLeft the newest line is stored first, with LowerRight last.
TEST(DebugHelper, PendingLinesMoveHalfAtATimeOldestFirst) {
    struct Case {
        engine::TextAnchor alignment;
        std::vector<std::string> shown; // after all moved, first to last
    };
    for (const Case& c : {Case{engine::TextAnchor::UpperLeft, {"6", "5", "4", "3", "2", "1", "0"}},
                          Case{engine::TextAnchor::LowerRight, {"0", "1", "2", "3", "4", "5", "6"}}}) {
        Overlay o;
        o.helper->logStyle.alignment = c.alignment;
        for (int i = 0; i < 7; ++i)
            qzDebugHelper::ScreenLog(std::to_string(i));
        std::vector<std::size_t> counts;
        for (int f = 0; f < 5; ++f) {
            o.kit.step();
            counts.push_back(o.helper->logs.size());
        }
        EXPECT_EQ(counts, (std::vector<std::size_t>{3, 5, 6, 7, 7}));
        EXPECT_EQ(o.logTexts(), c.shown);
        EXPECT_TRUE(o.helper->pendingLogs.empty());
    }
}

TEST(DebugHelper, AFadingLineFadesOverItsLastMomentsAndGoes) {
    constexpr float kFrame = 1.0f / 32; // exact sums
    Overlay o(kFrame);
    qzDebugHelper::ScreenLog("fades");
    qzDebugHelper::ScreenLog("stays", qz2D::LogType::Normal, nullptr, false);
    o.kit.step(2); // one line moves a frame

    ASSERT_EQ(o.helper->logs.size(), 2u);
    std::vector<std::pair<float, float>> alphas; // (seconds shown, alpha)
    float shown = 0;
    while (o.gui.find("fades")) {
        alphas.emplace_back(shown, o.gui.find("fades")->colour.a);
        o.kit.step();
        shown += kFrame;
        ASSERT_LT(shown, 10.0f);
    }
    for (auto [t, a] : alphas) {
        // The fade starts 0.3 s before the 5 s lifetime ends, at 4.7. Times within two frames of
        // that, 4.6375 to 4.7625, are left unjudged, because `shown` starts at 0 when the line has
        // already been up for about a frame.
        if (t < 4.7f - 2 * kFrame) {
            EXPECT_EQ(a, 1.0f) << t;
        } else if (t > 4.7f + 2 * kFrame) {
            EXPECT_LT(a, 1.0f) << t;
        }
    }
    for (std::size_t i = 1; i < alphas.size(); ++i)
        EXPECT_LE(alphas[i].second, alphas[i - 1].second);
    EXPECT_NEAR(shown, 5.0f, 3 * kFrame) << "it goes once its lifetime has passed";
    ASSERT_NE(o.gui.find("stays"), nullptr);
    EXPECT_EQ(o.gui.find("stays")->colour.a, 1.0f);
    EXPECT_TRUE(o.kit.logged("fades"));

    // 100 frames are 3.125 s; added to the 5 or so seconds above, they take the line well past the
    // age at which the other one went.
    o.kit.step(100);
    EXPECT_NE(o.gui.find("stays"), nullptr) << "a line without a lifetime never fades";
    // This line is still pending when the screen is cleared, so the checks cover the queue as well
    // as the lines shown.
    qzDebugHelper::ScreenLog("waiting");
    qzDebugHelper::ClearScreen();
    o.kit.step();
    EXPECT_TRUE(o.helper->logs.empty());
    EXPECT_EQ(o.gui.find("waiting"), nullptr);
}

TEST(DebugHelper, MoreThanLogCountLinesRetireTheOldest) {
    for (engine::TextAnchor alignment : {engine::TextAnchor::LowerLeft, engine::TextAnchor::UpperLeft}) {
        Overlay o(0.25f);
        o.helper->logStyle.alignment = alignment;
        for (int i = 0; i < 11; ++i) {
            qzDebugHelper::ScreenLog("line " + std::to_string(i));
            o.kit.step();
        }
        ASSERT_EQ(o.helper->logs.size(), 11u);
        auto line = [&](std::string_view text) {
            return *std::find_if(o.helper->logs.begin(), o.helper->logs.end(),
                                 [&](const qz2D::LogInfo& l) { return l.text == text; });
        };
        // Shown 2.5 s ago, line 0 now stays one more second and then fades.
        EXPECT_FLOAT_EQ(line("line 0").timer, 5 - 0.3f - 1) << int(alignment);
        EXPECT_EQ(line("line 0").fadeRatio(0.3f), 0);
        EXPECT_FLOAT_EQ(line("line 10").timer, 0) << "the newest line is left alone";
        EXPECT_FLOAT_EQ(line("line 1").timer, 2.25f);
        // Four frames take the timer from 3.7 to 4.7, the very start of the fade, so the ratio is
        // still 0. The fifth gives 4.95, inside the fade, and the sixth 5.2, past the 5 s
        // lifetime, so the line is removed.
        o.kit.step(4); // one second: the fade begins
        EXPECT_EQ(line("line 0").fadeRatio(0.3f), 0);
        o.kit.step();
        EXPECT_GT(line("line 0").fadeRatio(0.3f), 0);
        o.kit.step();
        const std::vector<std::string> left = o.logTexts();
        EXPECT_EQ(left.size(), 10u);
        EXPECT_EQ(std::count(left.begin(), left.end(), "line 0"), 0) << "line 0 is gone";
    }
}

// The margin is 10: right is 320 − 70 − 10 = 240 and bottom 480 − 14 − 10 = 456. In the middle
// positions the 10 is added to the centred place: (320 − 70) / 2 + 10 = 135 and (480 − 14) / 2 +
// 10 = 243.
TEST(DebugHelper, TheCounterSitsByItsAnchor) {
    struct Case {
        engine::TextAnchor anchor;
        float x, y; // "fps: 60.00" is 70 × 14 in the headless GUI on a 320 × 480 screen
    };
    for (const Case& c :
         {Case{engine::TextAnchor::UpperLeft, 10, 10}, Case{engine::TextAnchor::UpperCenter, 135, 10},
          Case{engine::TextAnchor::UpperRight, 240, 10}, Case{engine::TextAnchor::MiddleLeft, 10, 243},
          Case{engine::TextAnchor::MiddleCenter, 135, 243}, Case{engine::TextAnchor::MiddleRight, 240, 243},
          Case{engine::TextAnchor::LowerLeft, 10, 456}, Case{engine::TextAnchor::LowerCenter, 135, 456},
          Case{engine::TextAnchor::LowerRight, 240, 456}}) {
        Overlay o;
        o.helper->fpsAnchor = c.anchor;
        // 61 frames of 1/60 s carry the run past the first full second, so the counter has a
        // measured rate to show.
        o.kit.step(61);
        const ColourGui::Drawn* counter = o.gui.find("fps: 60.00");
        ASSERT_NE(counter, nullptr) << int(c.anchor);
        EXPECT_FLOAT_EQ(counter->rect.x, c.x) << int(c.anchor);
        EXPECT_FLOAT_EQ(counter->rect.y, c.y) << int(c.anchor);
        const ColourGui::Drawn* scale = o.gui.find("TimeScale = 1.00");
        ASSERT_NE(scale, nullptr);
        // The block stays at x 10 and y 24, the margin plus one 14 high line, for each of the nine
        // anchors, even when the counter is at the bottom.
        EXPECT_FLOAT_EQ(scale->rect.x, 10);
        EXPECT_FLOAT_EQ(scale->rect.y, 24) << "the blocks below start under the counter";
    }
}

TEST(DebugHelper, MeasuresTheFrameRateEachSecond) {
    Overlay o(0.02f);
    o.kit.step(120);
    EXPECT_NEAR(qzDebugHelper::GetFPS(), 50, 0.01);
    EXPECT_EQ(o.helper->txtFPS, "fps: 50.00");
    o.helper->setShowFps(false);
    o.kit.step();
    EXPECT_EQ(o.gui.find("fps: 50.00"), nullptr);
}

TEST(DebugHelper, SetFPSColorChangesOnlyTheCounter) {
    Overlay o;
    const engine::GuiStyle before = o.helper->logStyle;
    qzDebugHelper::SetFPSColor({1, 0, 0, 1});
    EXPECT_EQ(o.helper->fpsStyle.textColor, (engine::Color{1, 0, 0, 1}));
    // The saved log style is the reference for three styles, so this also relies on them starting
    // with the same text colour.
    for (const engine::GuiStyle* s : {&o.helper->logStyle, &o.helper->printStyle, &o.helper->timeScaleStyle})
        EXPECT_EQ(s->textColor, before.textColor);
}

// A held key acts once a frame, by 0.01 for minus and equals: three frames take 1 to 0.97 or 1.03.
// The scale is kept between 0 and 10, so 0.005 ends at 0, and 9.995 reaches 10 in the first frame
// and stays there in the second.
TEST(DebugHelper, TimeScaleKeysWhileHeld) {
    struct Case {
        const char* what;
        float from;
        engine::Key key;
        int frames;
        float expected;
    };
    for (const Case& c : {Case{"minus below one step stops at 0", 0.005f, engine::Key::Minus, 1, 0},
                          Case{"minus lowers a step a frame", 1, engine::Key::Minus, 3, 0.97f},
                          Case{"equals raises a step a frame", 1, engine::Key::Equals, 3, 1.03f},
                          Case{"equals stops at 10", 9.995f, engine::Key::Equals, 2, 10},
                          Case{"0 stops time", 2, engine::Key::Digit0, 1, 0},
                          Case{"9 gives normal speed", 0.2f, engine::Key::Digit9, 1, 1}}) {
        Overlay o;
        o.kit.step();
        o.kit.world().setTimeScale(c.from);
        o.kit.world().input().pressKey(c.key);
        o.kit.step(c.frames);
        EXPECT_NEAR(o.kit.world().time().timeScale, c.expected, 1e-4f) << c.what;
        o.kit.world().input().releaseKey(c.key);

        o.helper->setEnableTimeScaleDebug(false);
        o.kit.world().setTimeScale(1);
        o.kit.world().input().pressKey(c.key);
        o.kit.step();
        EXPECT_EQ(o.kit.world().time().timeScale, 1) << c.what << ": keys off";
        o.kit.world().input().releaseKey(c.key);
    }
}

// A failure is an error by default and a warning when the third argument is false. The counts of
// one each also show that the passing assert added neither.
TEST(DebugHelper, AssertReportsOnlyFailures) {
    engine::testkit::TestWorld kit;
    qz2D::qzDebug::Assert(true, "fine");
    EXPECT_FALSE(kit.logged("Assert Failed! fine"));
    qz2D::qzDebug::Assert(false, "broken");
    qz2D::qzDebug::Assert(false, "soft", false);
    EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Error), 1u);
    EXPECT_EQ(engine::testkit::LogCapture::count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(kit.logged("Assert Failed! broken"));
    EXPECT_TRUE(kit.logged("Assert Failed! soft"));
}

} // namespace
