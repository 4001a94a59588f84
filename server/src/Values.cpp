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
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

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

std::string cutText(std::string_view text, std::size_t maxBytes) {
    return std::string(text.substr(0, engine::utf8::fitBytes(text, maxBytes)));
}

} // namespace server
