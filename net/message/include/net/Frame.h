// Frame.h — the client-to-server frame: "_L=", the whole frame's length as two bytes high first, "&",
// then one message line (normally a Jstring text and a line feed). The server reads the same framing.
//
//   byte 0..2  "_L="        byte 3..4  length, unsigned 16-bit, big-endian (raw bytes, not digits)
//   byte 5     "&"          byte 6..   the line, UTF-8, as given
//
// The length counts everything: the six prefix bytes, the text and its line feed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace net {

inline constexpr std::size_t kFramePrefixBytes = 6;  // "_L=", two length bytes, "&"
inline constexpr std::size_t kMaxFrameBytes = 65535; // what the 16-bit length can describe

// The frame around `line`; none when it would be longer than kMaxFrameBytes (its length would not fit).
std::optional<std::vector<std::uint8_t>> makeFrame(std::string_view line);

} // namespace net
