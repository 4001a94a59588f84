// Whole-file reads and writes: what comes back is what went in, and failures say which file and leave
// nothing behind.
#include "platform/engine/Files.h"
#include "platform/engine/testkit/TempDir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using namespace std::string_literals;

TEST(Files, WhatIsWrittenReadsBackByteForByte) {
    engine::testkit::TempDir dir("files");
    for (const std::string& text : {""s, "one line\n"s, "nul\0inside\xff\xfe"s, std::string(100000, 'x')}) {
        std::string error;
        ASSERT_TRUE(engine::files::write(dir.path() / "f.bin", text, error)) << error;
        std::optional<std::string> back = engine::files::read(dir.path() / "f.bin", error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, text);
    }
}

TEST(Files, FailuresNameTheFileAndLeaveNothingBehind) {
    engine::testkit::TempDir dir("files");
    std::string error;
    EXPECT_FALSE(engine::files::read(dir.path() / "missing.txt", error));
    EXPECT_EQ(error, (dir.path() / "missing.txt").string() + ": cannot be read");
    // A folder in the way cannot be replaced by a file.
    std::filesystem::create_directory(dir.path() / "taken");
    EXPECT_FALSE(engine::files::read(dir.path() / "taken", error));
    EXPECT_FALSE(engine::files::write(dir.path() / "taken", "text", error));
    EXPECT_EQ(error, (dir.path() / "taken").string() + ": cannot be written");
    EXPECT_FALSE(engine::files::write(dir.path() / "no" / "such" / "folder.txt", "text", error));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

} // namespace
