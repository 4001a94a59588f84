// ShowcaseRun.h — one offscreen run of the real zelvaran binary on one screen at 320 × 480 with a fixed
// frame time of 0.05 s, driven by a script, for a suite of rendering tests to share (keep it in a static
// of the suite; run it in SetUpTestSuite, reset it in TearDownTestSuite).
#pragma once

#include "platform/engine/testkit/TempDir.h"
#include "support/DesignShot.h"
#include "support/ZelvaranRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace zel::test {

struct ShowcaseRun {
    std::optional<engine::testkit::TempDir> dir;
    int exitCode = -1;
    std::string logText;

    // A file of the run's folder (screenshots are written there by name).
    std::filesystem::path file(const std::string& name) const { return *dir / name; }
    // Makes the folder, writes `script` given the folder, runs the program on `screen` and waits for it.
    template <class Script> void run(const std::string& screen, Script script) {
        dir.emplace();
        const std::filesystem::path walk = file("walk.txt"), log = file("run.log");
        std::ofstream(walk) << script(*this);
        const Outcome r =
            runZelvaran(*dir, {"--data-dir", file("data").string(), "--screen", screen, "--fixed-dt", "0.05",
                               "--size", "320x480", "--script", walk.string(), "--log", log.string()});
        exitCode = r.exitCode;
        logText = readFile(log);
    }
    // The screenshot `name` of the run (an empty image, with a failure, when it is missing).
    DesignShot shot(const std::string& name) const {
        std::optional<DesignShot> image = DesignShot::read(file(name));
        EXPECT_TRUE(image) << name;
        return image ? std::move(*image) : DesignShot{};
    }
    void reset() { dir.reset(); }
};

} // namespace zel::test
