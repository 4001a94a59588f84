// The desktop play loop in this process, offscreen, with a small test game: a boot screen that loads its
// home screen after three frames, as the game's application object does, and a menu beside it. Runs read
// the log file the loop writes.
#include "platform/desktop/Program.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Physics.h"
#include "platform/engine/World.h"
#include "platform/engine/testkit/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::testkit::TempDir;

// Runs desktop::play inside the test process and judges it by its return value and its log.
// testGame supplies the screens, testOptions pins the step, window and log path, and flow reduces
// the log to an ordered list that cases compare whole or search. The fixed step makes script times
// exact: frame n covers the 0.05 s that end at n x 0.05 s, so an event at 0.1 s falls in frame 2.
// Each run needs a fresh folder, because the log name is the same every time.
constexpr float kDt = 0.05f;

// Loads `next` in its object's third Update.
class Loader : public engine::Component {
public:
    // Must be set before the third update and must name a registered screen.
    std::string next;

protected:
    void Update() override {
        // Equality, not "at least", so the load is asked for once even if the component is updated
        // again.
        if (++frames_ == 3)
            world().loadScreen(next);
    }

private:
    int frames_ = 0;
};

// Logs "start NAME" when its screen runs its first frame, and the presses picking gives its object.
class Marker : public engine::Component {
protected:
    void Start() override { engine::log::info("start " + object().name()); }
    void OnPointerDown() override { engine::log::info("pressed " + object().name()); }
    void OnPointerUp() override { engine::log::info("released " + object().name()); }
};

// boot → (3 frames) → home; menu stands apart. home has a camera of one unit per pixel and a button of
// 40 x 40 at world (60, −100).
desktop::Game testGame(const TempDir& dir, std::string home) {
    desktop::Game game;
    game.firstScreen = "boot";
    // This only tells the loop which screen counts as home. The boot screen's Loader names "home"
    // by itself, whatever is passed here.
    game.homeScreen = std::move(home);
    game.assetsDir = dir.path(); // no documents, no sounds
    // Setup only registers builders; objects come into being when a screen is loaded. That is why
    // a run refused at the start logs no screen and no start line.
    game.setup = [](engine::World& world, const desktop::Options&) {
        world.registerScreen("boot", [](engine::World& w) {
            engine::Object& o = w.createObject("boot");
            o.addComponent<Marker>();
            o.addComponent<Loader>().next = "home";
        });
        world.registerScreen("home", [](engine::World& w) {
            w.createObject("home").addComponent<Marker>();
            engine::Object& eye = w.createObject("Camera");
            eye.transform().setPosition({0, 0, -10});
            engine::Camera& camera = eye.addComponent<engine::Camera>();
            camera.orthographic = true;
            // Half the view height: 2 x 240 units over the 480 pixels set in testOptions give one
            // unit per pixel. Change the two together.
            camera.orthographicSize = 240;
            engine::Object& button = w.createObject("Button");
            // With the 40 x 40 collider the button covers x 40 to 80 and y -120 to -80, well
            // inside the view of 160 by 240 units either side of the centre.
            button.transform().setPosition({60, -100, 0});
            button.addComponent<engine::BoxCollider>().size = {40, 40, 0};
            button.addComponent<Marker>();
        });
        world.registerScreen("menu", [](engine::World& w) { w.createObject("menu").addComponent<Marker>(); });
    };
    return game;
}

// The frame count is an upper limit: runs with a script pass 100 and end earlier by quit or by a
// failure.
desktop::Options testOptions(const TempDir& dir, long frames) {
    desktop::Options o;
    o.dataDir = dir / "data";
    o.logFile = dir / "run.log";
    o.fixedDt = kDt;
    o.frames = frames;
    o.size = desktop::WindowSize{320, 480};
    return o;
}

// A file that cannot be opened gives an empty string, and flow then returns no lines.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The log's lines that follow the flow: screen loads, starts, presses, failures and the frame count.
std::vector<std::string> flow(const TempDir& dir) {
    std::vector<std::string> out;
    std::istringstream in(readFile(dir / "run.log"));
    // rfind from position 0 is a prefix test. No head is a prefix of another, so a line is taken
    // at most once although the inner loop goes on after a match.
    for (std::string line; std::getline(in, line);)
        for (const char* head : {"info screen ", "info start ", "info pressed ", "info released ", "error ",
                                 "info zelvaran: ran "})
            if (line.rfind(head, 0) == 0)
                out.push_back(line);
    return out;
}

class Play : public ::testing::Test {
protected:
    // The loop runs in this process, so the drivers are set in its own environment, once before
    // the first case.
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST_F(Play, TheScreenOptionWaitsForTheHomeScreen) {
    struct Case {
        const char* what;
        std::string home, screen;
        std::vector<std::string> flow;
    };
    // In the first case boot has frames 1 to 3, home frame 4 and menu frames 5 to 8. Without a
    // home screen boot has frame 1 only, so its Loader never reaches its third update and home
    // does not appear.
    const Case cases[] = {
        {"home, then the screen asked for, once home has run a frame",
         "home",
         "menu",
         {"info screen boot", "info start boot", "info screen home", "info start home", "info start Button",
          "info screen menu", "info start menu", "info zelvaran: ran 8 frames"}},
        {"no home screen: the screen asked for after the first frame",
         "",
         "menu",
         {"info screen boot", "info start boot", "info screen menu", "info start menu",
          "info zelvaran: ran 8 frames"}},
        {"the home screen asked for: nothing to do",
         "home",
         "home",
         {"info screen boot", "info start boot", "info screen home", "info start home", "info start Button",
          "info zelvaran: ran 8 frames"}},
        {"no screen asked for",
         "home",
         "",
         {"info screen boot", "info start boot", "info screen home", "info start home", "info start Button",
          "info zelvaran: ran 8 frames"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        desktop::Options options = testOptions(dir, 8);
        options.screen = c.screen;
        ASSERT_EQ(desktop::play(options, testGame(dir, c.home)), 0);
        EXPECT_EQ(flow(dir), c.flow);
    }
}

TEST_F(Play, AnUnknownScreenStopsTheStartBeforeTheFirstFrame) {
    struct Case {
        std::string home, screen;
    };
    // The second case asks for no screen at all: an unknown home screen is enough to stop the
    // start.
    for (const Case& c : {Case{"home", "nowhere"}, Case{"nowhere", ""}}) {
        SCOPED_TRACE(c.home + " " + c.screen);
        TempDir dir;
        desktop::Options options = testOptions(dir, 8);
        options.screen = c.screen;
        EXPECT_EQ(desktop::play(options, testGame(dir, c.home)), 1);
        EXPECT_TRUE(flow(dir).empty()) << "no screen is built";
    }
}

TEST_F(Play, ScriptsWaitForTheHomeScreenAndTapItsButton) {
    TempDir dir;
    desktop::Options options = testOptions(dir, 100);
    // Times after a wait count from the moment it is met: home is reached at 0.15 s, so "0 tap"
    // acts at once and "0.1 quit" falls at 0.25 s.
    options.script = dir.write("play.txt", "0 wait-screen home 1\n0 tap Button\n0.1 quit\n");
    ASSERT_EQ(desktop::play(options, testGame(dir, "home")), 0);
    // home is current from frame 4 (0.15 s): the tap presses there and releases in frame 5, where the quit
    // at 0.25 s lands.
    EXPECT_EQ(flow(dir),
              (std::vector<std::string>{"info screen boot", "info start boot", "info screen home",
                                        "info start home", "info start Button", "info pressed Button",
                                        "info released Button", "info zelvaran: ran 5 frames"}));
}

TEST_F(Play, AFailedScriptLineEndsTheRunWithItsOneError) {
    struct Case {
        std::string script, error;
        int frames;
    };
    const Case cases[] = {
        {"0.1 tap Button\n1 quit\n", "error script line 1: tap \"Button\": no object of that name", 2},
        {"0 wait-screen home 1\n0 tap Nothing\n",
         "error script line 2: tap \"Nothing\": no object of that name", 4},
        {"# menu never comes\n0 wait-screen menu 0.3\n0 quit\n",
         "error script line 2: wait-screen \"menu\": not reached within 0.3 s (the screen is \"home\")", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        TempDir dir;
        desktop::Options options = testOptions(dir, 100);
        options.script = dir.write("play.txt", c.script);
        EXPECT_EQ(desktop::play(options, testGame(dir, "home")), 1);
        std::vector<std::string> lines = flow(dir);
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& l) { return l.rfind("error ", 0) == 0; }),
                  1);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.error), lines.end());
        // The frame count is logged after a failure too, and is the last line of the flow.
        EXPECT_EQ(lines.back(), "info zelvaran: ran " + std::to_string(c.frames) + " frames");
    }
}

} // namespace
