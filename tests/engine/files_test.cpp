// Whole-file reads and writes: what comes back is what went in, and failures say which file and leave
// nothing behind.
#include "platform/engine/Files.h"
#include "platform/engine/testkit/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <system_error>
#include <vector>

namespace {

using namespace std::string_literals;

TEST(Files, WhatIsWrittenReadsBackByteForByte) {
    engine::testkit::TempDir dir("files");
    // Four kinds of content that are easy to lose: nothing at all, a newline, bytes that are not
    // text, and 100000 characters. The s suffix keeps the third one at 12 bytes; as a plain C
    // string it would end after "nul".
    for (const std::string& text : {""s, "one line\n"s, "nul\0inside\xff\xfe"s, std::string(100000, 'x')}) {
        std::string error;
        ASSERT_TRUE(engine::files::write(dir.path() / "f.bin", text, error)) << error;
        std::optional<std::string> back = engine::files::read(dir.path() / "f.bin", error);
        // An empty file gives a filled optional holding an empty string, so the optional and not
        // its length tells success from failure.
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
    // The same error string serves the calls that follow, and the exact comparison below holds
    // only if a failing write replaces the old text instead of adding to it.
    EXPECT_FALSE(engine::files::read(dir.path() / "taken", error));
    EXPECT_FALSE(engine::files::write(dir.path() / "taken", "text", error));
    EXPECT_EQ(error, (dir.path() / "taken").string() + ": cannot be written");
    // A write does not create the parent folders it lacks, so "no" must still be absent
    // afterwards.
    EXPECT_FALSE(engine::files::write(dir.path() / "no" / "such" / "folder.txt", "text", error));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no"));
}

TEST(Files, ListsFilesOfOneKindInPathOrder) {
    engine::testkit::TempDir dir("files");
    // b.json is made before a.json, so the expected order cannot come from the order of creation.
    for (const char* name : {"b.json", "a.json", "c.txt", "sub/d.json", "sub/deeper/e.json"}) {
        std::filesystem::create_directories((dir.path() / name).parent_path());
        dir.write(name, "{}");
    }
    std::filesystem::create_directory(dir.path() / "folder.json"); // a folder is no file
    auto names = [&](bool recursive) {
        std::error_code ec;
        std::vector<std::string> out;
        for (const auto& f : engine::files::filesIn(dir.path(), ".json", recursive, ec))
            out.push_back(f.lexically_relative(dir.path()).generic_string());
        EXPECT_FALSE(ec) << ec.message();
        return out;
    };
    EXPECT_EQ(names(false), (std::vector<std::string>{"a.json", "b.json"}));
    EXPECT_EQ(names(true), (std::vector<std::string>{"a.json", "b.json", "sub/d.json", "sub/deeper/e.json"}));

    std::error_code ec;
    // An empty list alone could also mean a folder without matches; the error code is what tells
    // the two apart.
    EXPECT_TRUE(engine::files::filesIn(dir.path() / "missing", ".json", false, ec).empty());
    EXPECT_TRUE(ec);
}

} // namespace
