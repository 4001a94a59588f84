// The assets folder: "assets" beside the executable wins when it is a folder, else the build's folder.
#include "platform/desktop/AssetsFolder.h"
#include "platform/engine/testkit/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace desktop {
namespace {

namespace fs = std::filesystem;

// Builds one temporary tree with an assets folder beside the program and one with a plain file of
// that name, then checks which path is picked. The neighbour wins only when it is a directory;
// otherwise, or with no executable path, the given fallback is returned. A second test checks the
// path of the running program.
TEST(AssetsFolder, BesideTheExecutableFirstThenTheBuildsFolder) {
    engine::testkit::TempDir installed("assets-installed");
    fs::create_directories(installed / "bin" / "assets");
    installed.write("bin/zelvaran", "");
    engine::testkit::TempDir plain("assets-plain");
    plain.write("zelvaran", "");
    plain.write("assets", "a file, not a folder");
    const fs::path built = "/build/assets";

    struct Case {
        const char* what;
        fs::path executable;
        fs::path expected;
    };
    const Case cases[] = {
        {"installed", installed / "bin/zelvaran", installed / "bin" / "assets"},
        {"run from the build tree", plain / "zelvaran", built},
        {"unknown executable", fs::path(), built},
    };
    for (const Case& c : cases)
        EXPECT_EQ(assetsFolder(c.executable, built), c.expected) << c.what;
}

TEST(AssetsFolder, TheExecutablePathIsTheRunningProgram) {
    const fs::path self = executablePath(nullptr);
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(fs::is_regular_file(self));
    // The name must equal that of the built test program, so renaming the program means changing
    // this text.
    EXPECT_EQ(self.filename(), "desktop_assets_folder_test");
}

} // namespace
} // namespace desktop
