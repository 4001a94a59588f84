// The frame the client sends, and the cutting of received bytes into whole UTF-8 lines.
#include "net/Frame.h"
#include "net/LineSplitter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(Frame, WorkedExamplesByteForByte) {
    const std::string rankingLine =
        "CMD=RRGP&GID=qz_zelvaran&NATION=English&TID=1&STT=0&VER=1.0.0&DID=1&UID=0&OID=0&MAX=10\n";
    ASSERT_EQ(rankingLine.size(), 87u);
    auto ranking = net::makeFrame(rankingLine);
    ASSERT_TRUE(ranking);
    EXPECT_EQ(*ranking, bytes(std::string("\x5F\x4C\x3D\x00\x5D\x26", 6) + rankingLine));

    auto keepAlive = net::makeFrame("CMD=SYN\n");
    ASSERT_TRUE(keepAlive);
    EXPECT_EQ(*keepAlive, (std::vector<std::uint8_t>{0x5F, 0x4C, 0x3D, 0x00, 0x0E, 0x26, 0x43, 0x4D, 0x44,
                                                     0x3D, 0x53, 0x59, 0x4E, 0x0A}));
}

TEST(Frame, LengthBytesAreTheWholeFrameHighByteFirst) {
    struct Case {
        std::size_t lineBytes;
        std::uint8_t high, low;
    };
    const Case cases[] = {
        {294, 0x01, 0x2C},   // a 300-byte frame
        {250, 0x01, 0x00},   // 256: the low byte wraps
        {0, 0x00, 0x06},     // the prefix alone
        {65529, 0xFF, 0xFF}, // the largest frame the field describes
    };
    for (const Case& c : cases) {
        std::string line(c.lineBytes, 'x');
        auto frame = net::makeFrame(line);
        ASSERT_TRUE(frame) << c.lineBytes;
        EXPECT_EQ(frame->size(), c.lineBytes + 6);
        EXPECT_EQ((*frame)[3], c.high) << c.lineBytes;
        EXPECT_EQ((*frame)[4], c.low) << c.lineBytes;
    }
    EXPECT_FALSE(net::makeFrame(std::string(65530, 'x'))) << "65,536 bytes do not fit the length";
}

TEST(LineSplitter, LinesSurviveAnySplitOfTheStream) {
    // "가" (EA B0 80) is split inside the character in one of the cases.
    struct Case {
        std::vector<std::string> receives;
        std::vector<std::string> lines;
        std::size_t pendingAfter;
    };
    const Case cases[] = {
        {{"CMD=CID&UID=7\nCMD=RRS\n"}, {"CMD=CID&UID=7", "CMD=RRS"}, 0},
        {{"CMD=CI"}, {}, 6},
        {{"CMD=CI", "D&UID=7\n"}, {"CMD=CID&UID=7"}, 0},
        {{"NM=\xEA", "\xB0\x80\nX"}, {"NM=\xEA\xB0\x80"}, 1},
        {{"A", "", "B", "\n"}, {"AB"}, 0},
        {{"\n\n"}, {"", ""}, 0},
        {{"one\ntw", "o\nthr", "ee\n"}, {"one", "two", "three"}, 0},
    };
    for (const Case& c : cases) {
        net::LineSplitter splitter;
        std::vector<std::string> lines;
        for (const std::string& r : c.receives)
            EXPECT_EQ(splitter.feed(r, lines), 0u);
        EXPECT_EQ(lines, c.lines) << c.receives.front();
        EXPECT_EQ(splitter.pendingBytes(), c.pendingAfter) << c.receives.front();
    }
}

TEST(LineSplitter, ALineOverTheLimitIsDroppedAndTheStreamGoesOn) {
    const std::size_t limit = net::LineSplitter::kMaxLineBytes;
    struct Case {
        std::vector<std::string> receives;
        std::vector<std::string> lines;
        std::size_t dropped;
    };
    const Case cases[] = {
        // Exactly the limit is kept.
        {{std::string(limit - 1, 'a'), "b\nok\n"}, {std::string(limit - 1, 'a') + "b", "ok"}, 0},
        // One byte over, arriving in pieces: dropped once, its tail skipped up to its line feed.
        {{std::string(limit, 'a'), "b", "ccc", "c\nok\n"}, {"ok"}, 1},
        // Over the limit inside one receive.
        {{"x\n" + std::string(limit + 1, 'a') + "\nok\n"}, {"x", "ok"}, 1},
        // Two long lines in a row.
        {{std::string(limit + 1, 'a') + "\n" + std::string(limit + 5, 'b'), "\nok\n"}, {"ok"}, 2},
    };
    for (const Case& c : cases) {
        net::LineSplitter splitter;
        std::vector<std::string> lines;
        std::size_t dropped = 0;
        for (const std::string& r : c.receives)
            dropped += splitter.feed(r, lines);
        EXPECT_EQ(dropped, c.dropped);
        ASSERT_EQ(lines.size(), c.lines.size());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(splitter.pendingBytes(), 0u);
    }
}

} // namespace
