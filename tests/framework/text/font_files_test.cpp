// Finding the game's font files: the packages' files where they are installed, a file in any folder
// under a root, and a missing file reported by its name and package.
#include "framework/text/FontFiles.h"
#include "platform/engine/testkit/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace qz2D {
namespace {

namespace fs = std::filesystem;

using engine::testkit::TempDir;

TEST(FontFilesTest, FindsTheInstalledPackagesFiles) {
    for (const WantedFontFile& wanted : {kLatinFontFile, kKoreanFontFile, kJapaneseFontFile}) {
        const FontFileLookup found = FindFontFile(wanted);
        if (!found) {
            EXPECT_NE(found.error.find(wanted.package), std::string::npos) << found.error;
            GTEST_SKIP() << found.error;
        }
        EXPECT_EQ(found.path.filename(), wanted.fileName);
        EXPECT_TRUE(fs::is_regular_file(found.path)) << found.path;
        EXPECT_EQ(found.path.string().rfind(kSystemFontRoot.string(), 0), 0u) << found.path;
        EXPECT_TRUE(found.error.empty());
    }
}

TEST(FontFilesTest, FindsAFileInAnyFolderUnderTheRoots) {
    TempDir root;
    fs::create_directories(root.path() / "b" / "deep" / "er");
    std::ofstream(root.path() / "b" / "deep" / "er" / "Some.ttf") << "x";
    fs::create_directories(root.path() / "b" / "Other.ttf"); // a folder of that name is not a font file
    const fs::path roots[] = {root.path() / "a-missing-root", root.path()};

    const FontFileLookup found = FindFontFile("Some.ttf", {}, roots);
    EXPECT_EQ(found.path, root.path() / "b" / "deep" / "er" / "Some.ttf");

    const FontFileLookup folder = FindFontFile("Other.ttf", {}, roots);
    EXPECT_FALSE(folder);
}

TEST(FontFilesTest, AMissingFileIsNamedWithItsPackage) {
    TempDir root;
    const fs::path roots[] = {root.path()};
    const FontFileLookup missing = FindFontFile("NotoSansCJK-Regular.ttc", "fonts-noto-cjk", roots);
    EXPECT_FALSE(missing);
    EXPECT_TRUE(missing.path.empty());
    for (const std::string& part :
         {std::string("\"NotoSansCJK-Regular.ttc\""), root.path().string(), std::string("fonts-noto-cjk")})
        EXPECT_NE(missing.error.find(part), std::string::npos) << missing.error;

    EXPECT_FALSE(FindFontFile("", {}, roots)) << "an empty name matches nothing";
}

} // namespace
} // namespace qz2D
