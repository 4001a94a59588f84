// The frame parser: the client's worked example bytes, frames split at every byte or packed together,
// the limit at its edge, and every way a frame can break the format (then nothing more is read).
#include "net/Frame.h"
#include "server/FrameReader.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace server {
namespace {

using Lines = std::vector<std::string>;

std::string frame(const std::string& line) {
    const auto bytes = net::makeFrame(line + "\n");
    return std::string(bytes->begin(), bytes->end());
}

// A frame with its length bytes set by hand.
std::string frameWithLength(std::size_t length, const std::string& content) {
    return std::string("_L=") + char(length >> 8) + char(length & 0xFF) + "&" + content;
}

TEST(FrameReader, ReadsTheWorkedExampleFramesWhetherWholeSplitOrPacked) {
    const std::string request =
        "CMD=RRGP&GID=qz_zelvaran&NATION=English&TID=1&STT=0&VER=1.0.0&DID=1&UID=0&OID=0&MAX=10";
    const std::string example = std::string("\x5F\x4C\x3D\x00\x5D\x26", 6) + request + "\n";
    const std::string syn("\x5F\x4C\x3D\x00\x0E\x26\x43\x4D\x44\x3D\x53\x59\x4E\x0A", 14);
    ASSERT_EQ(example.size(), 93u);
    const std::string stream = example + syn + frame("CMD=CID&GID=\xEA\xB0\x80");
    const Lines expected{request, "CMD=SYN", "CMD=CID&GID=\xEA\xB0\x80"};

    for (const std::size_t piece :
         {stream.size(), std::size_t(1), std::size_t(2), std::size_t(5), std::size_t(7), std::size_t(50)}) {
        SCOPED_TRACE(piece);
        FrameReader reader(1024);
        Lines lines;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            ASSERT_EQ(reader.feed(std::string_view(stream).substr(at, piece), lines), FrameError::None);
        }
        EXPECT_EQ(lines, expected);
    }
}

TEST(FrameReader, RefusesEveryBrokenFrameAndReadsNothingAfterIt) {
    struct Case {
        const char* name;
        std::string bytes;
        FrameError error;
    };
    const std::string good = frame("CMD=SYN");
    const Case cases[] = {
        {"wrong first byte", "XL=" + good.substr(3), FrameError::BadPrefix},
        {"wrong third byte", "_L:" + good.substr(3), FrameError::BadPrefix},
        {"no ampersand after the length", good.substr(0, 5) + "?" + good.substr(6), FrameError::BadPrefix},
        {"text without a frame", "CMD=CID&GID=x\n", FrameError::BadPrefix},
        {"length below the smallest frame", frameWithLength(6, "\n"), FrameError::BadLength},
        {"length zero", frameWithLength(0, "CMD=SYN\n"), FrameError::BadLength},
        {"length says less than the line", frameWithLength(10, "CMD=SYN\n"), FrameError::BadLineEnd},
        {"length says more than the line", frameWithLength(20, "CMD=SYN\nCMD=SYN\n"), FrameError::BadLineEnd},
        {"no line feed at the end", frameWithLength(13, "CMD=SYNX"), FrameError::BadLineEnd},
        {"over the limit", frameWithLength(1025, std::string(1018, 'a') + "\n"), FrameError::TooLong},
        {"the largest length", frameWithLength(65535, "a"), FrameError::TooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameReader reader(1024);
        Lines lines;
        EXPECT_EQ(reader.feed(good + c.bytes + good, lines), c.error);
        EXPECT_EQ(lines, Lines{"CMD=SYN"}) << "the frame before is read, none after";
        EXPECT_EQ(reader.feed(good, lines), c.error) << "a failed reader stays failed";
        EXPECT_EQ(lines.size(), 1u);
    }
}

TEST(FrameReader, TheLimitCountsTheWholeFrame) {
    const std::string atLimit = frameWithLength(1024, std::string(1017, 'a') + "\n");
    ASSERT_EQ(atLimit.size(), 1024u);
    FrameReader reader(1024);
    Lines lines;
    EXPECT_EQ(reader.feed(atLimit, lines), FrameError::None);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 1017u);

    FrameReader tooSmall(1023);
    EXPECT_EQ(tooSmall.feed(atLimit.substr(0, 6), lines), FrameError::TooLong)
        << "refused from the prefix alone";
}

} // namespace
} // namespace server
