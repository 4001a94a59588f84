/*
 * Limits nicknames to ASCII letters and digits, either by removing other characters or by testing
 * for them.
 */
#include "popups/NickName.h"

#include <algorithm>

namespace popups {

namespace {

// Tested byte by byte, so a multi-byte UTF-8 letter disappears whole.
bool allowed(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

std::string filterNick(std::string_view text) {
    std::string out(text);
    stripNick(out);
    return out;
}

void stripNick(std::string& text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return !allowed(c); }), text.end());
}

bool isNickAllowed(std::string_view text) {
    return std::all_of(text.begin(), text.end(), allowed);
}

} // namespace popups
