// LineSplitter.h — cuts a TCP byte stream into text lines, one receive at a time.
//
// TCP may split a line anywhere, also inside a multi-byte character: the bytes after the last line feed
// of a receive are kept and joined to the next receive, and a line is decoded (Utf8.h) only once it is
// whole. The unfinished part is bounded: a line longer than kMaxLineBytes is dropped whole (reported in
// the return value) and the stream carries on after its line feed.
//
// One per connection; not thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace net {

class LineSplitter {
public:
    static constexpr std::size_t kMaxLineBytes = 64 * 1024; // without its line feed

    // Appends every line completed by `bytes` to `lines`, decoded and without its line feed. Returns how
    // many lines went over kMaxLineBytes here (each is dropped once, when it goes over).
    std::size_t feed(std::string_view bytes, std::vector<std::string>& lines);

    // Bytes of the unfinished line held for the next receive.
    std::size_t pendingBytes() const { return pending_.size(); }

private:
    std::string pending_;   // the unfinished line's bytes, undecoded
    bool dropping_ = false; // inside a line that went over the limit: skip to its line feed
};

} // namespace net
