// FrameReader.h — cuts a connection's byte stream into the client's frames and hands out their lines.
//
//   byte 0..2  "_L="      byte 3..4  whole frame length, unsigned 16-bit, high byte first
//   byte 5     "&"        byte 6..   one line of UTF-8 text ending in its only line feed
//
// TCP may split a frame anywhere or carry several in one read: the reader keeps what it has of the current
// frame between feeds, so memory per connection stays below the frame limit. A frame that breaks the format
// (a wrong prefix byte, a length below the smallest frame or above the limit, a line feed anywhere but the
// last byte, a last byte that is no line feed) fails the reader for good: the connection is to be closed.
// The checks run as bytes arrive, so a bad prefix or a too-long length fails before its body is read.
//
// One per connection; not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace server {

inline constexpr std::size_t kFramePrefixBytes = 6;                  // "_L=", two length bytes, "&"
inline constexpr std::size_t kSmallestFrame = kFramePrefixBytes + 1; // an empty line: just its line feed

enum class FrameError {
    None,
    BadPrefix,  // the bytes around the length are not "_L=" and "&"
    BadLength,  // the length is below the smallest frame
    TooLong,    // the length is above the configured limit
    BadLineEnd, // the content has a line feed before its end, or does not end in one
};

// A short word for logs: "bad prefix", "bad length", …
const char* frameErrorText(FrameError error);

class FrameReader {
public:
    // `maxFrameBytes` bounds the whole frame, prefix and line feed included (at least kSmallestFrame).
    explicit FrameReader(std::size_t maxFrameBytes);

    // Consumes `bytes` and appends the line of every frame they complete, without its line feed and as
    // received (not decoded), to `lines`. Returns the first format error; once failed, the reader ignores
    // all further bytes and keeps returning that error. Lines completed before the error are kept.
    FrameError feed(std::string_view bytes, std::vector<std::string>& lines);

    FrameError error() const { return error_; }
    // Some bytes of a frame have come but not all of them.
    bool inFrame() const { return headerHave_ > 0; }

private:
    FrameError fail(FrameError error);

    std::size_t maxFrameBytes_;
    std::size_t headerHave_ = 0;       // bytes of the current prefix seen so far (0..6)
    std::uint8_t lengthBytes_[2] = {}; // bytes 3 and 4 of the current frame
    std::size_t frameBytes_ = 0;       // length of the current frame, once its prefix is whole
    std::string line_;                 // the current frame's content so far, line feed included
    FrameError error_ = FrameError::None;
};

} // namespace server
