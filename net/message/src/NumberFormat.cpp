/*
 * Trims white space and a plus sign by hand, then leaves the minus sign, digits and range to
 * from_chars; parseInt32 turns an empty result into an exception.
 */
#include "net/NumberFormat.h"

#include <charconv>
#include <string>

namespace net {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

std::optional<std::int32_t> tryParseInt32(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    // from_chars takes "-" but not "+"; a "+" may not be followed by another sign.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    // The whole text must be used up: "12a" reads as 12 but stops early and is refused. 2147483648
    // is refused through the error code, being one above the largest value.
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

std::int32_t parseInt32(std::string_view text) {
    if (auto value = tryParseInt32(text))
        return *value;
    throw NumberFormatError("not a decimal 32-bit integer: \"" + std::string(text) + "\"");
}

} // namespace net
