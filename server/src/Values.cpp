// Values.cpp — integer, name and text checks of request values.
#include "server/Values.h"

#include "platform/engine/Utf8.h"

#include <charconv>

namespace server {

std::optional<std::int32_t> parseDecimal32(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes an optional "-" and digits only: no "+", no white space, no base prefix.
    const auto [stop, error] = std::from_chars(text.data(), end, value, 10);
    // The stop test refuses trailing characters, so "12a" gives none although 12 was read;
    // "2147483648" sets error as out of range.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Keeps ASCII letters and digits in their order and drops every other byte, so a name without them
// comes back empty.
std::string keepNameChars(std::string_view name) {
    std::string kept;
    for (const char c : name) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || digit) {
            kept.push_back(c);
            if (kept.size() == kMaxNameChars) {
                break;
            }
        }
    }
    return kept;
}

// "12.5m" gives 12.5, while "m", ".5m", "5.m" and "1.2.3m" give none: digits must stand on both
// sides of a point.
std::optional<double> recordMetres(std::string_view cmt) {
    if (cmt.size() < 2 || cmt.back() != 'm') {
        return std::nullopt;
    }
    const std::string_view number = cmt.substr(0, cmt.size() - 1);
    const std::size_t point = number.find('.');
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // Without a point, substr takes the whole number. Checking digits first matters because
    // from_chars alone would also take "-3", "1e5" or "inf".
    if (!digits(number.substr(0, point)) ||
        (point != std::string_view::npos && !digits(number.substr(point + 1)))) {
        return std::nullopt;
    }
    double metres = 0;
    const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), metres);
    return error == std::errc() ? std::optional<double>(metres) : std::nullopt;
}

// Returns an owned copy of a prefix, so it does not depend on the caller's buffer.
std::string cutText(std::string_view text, std::size_t maxBytes) {
    return std::string(text.substr(0, engine::utf8::fitBytes(text, maxBytes)));
}

} // namespace server
