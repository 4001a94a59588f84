/*
 * Turns one text line into a byte frame whose header carries the frame's own total length in two
 * bytes.
 */
#include "net/Frame.h"

#include <string_view>

namespace net {

std::optional<std::vector<std::uint8_t>> makeFrame(std::string_view line) {
    constexpr std::string_view kPrefix = "_L=00&"; // bytes 3 and 4 are stamped below
    std::size_t length = kPrefix.size() + line.size();
    if (length > kMaxFrameBytes)
        return std::nullopt;
    std::vector<std::uint8_t> frame;
    frame.reserve(length);
    frame.insert(frame.end(), kPrefix.begin(), kPrefix.end());
    frame.insert(frame.end(), line.begin(), line.end());
    // High byte first: a 300-byte frame stores 1 in byte 3 and 44 in byte 4.
    frame[3] = static_cast<std::uint8_t>(length / 256 % 256);
    frame[4] = static_cast<std::uint8_t>(length % 256);
    return frame;
}

} // namespace net
