/*
 * Walks UTF-8 text one code point at a time. Counting, cutting, deleting and converting share one
 * decoder, which moves the byte index on by at least one per call, so their loops end on malformed
 * input too.
 */
#include "Utf8.h"

namespace gfx::utf8 {

namespace {

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Decodes the code point at s[i] and moves i past it.
char32_t next(std::string_view s, std::size_t& i) {
    constexpr char32_t kReplacement = 0xFFFD;
    auto c = static_cast<unsigned char>(s[i++]);
    // The lead byte's high bits give the number of continuation bytes; -1 marks a byte that cannot
    // start a sequence.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0)
        return kReplacement;
    // The mask keeps the lead byte's payload: E2 82 AC starts as 0x2, becomes 0x82, then 0x20AC.
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so the next call decodes it afresh.
        if (i >= s.size() || !continuation(static_cast<unsigned char>(s[i])))
            return kReplacement;
        cp = cp << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp > 0x10FFFF ? kReplacement : cp;
}

} // namespace

std::size_t codePoints(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n)
        next(s, i);
    return n;
}

std::string firstCodePoints(std::string_view s, std::size_t limit) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < limit && i < s.size(); ++n)
        next(s, i);
    return std::string(s.substr(0, i));
}

void popBack(std::string& s) {
    // Walks from the front so that a malformed tail loses one character, as codePoints counts it.
    std::size_t last = 0;
    for (std::size_t i = 0; i < s.size();) {
        last = i;
        next(s, i);
    }
    s.resize(last);
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        char32_t cp = next(s, i);
        if (cp < 0x10000) {
            out.push_back(char16_t(cp));
        } else {
            // U+1F600 leaves 0xF600, which splits into D83D and DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        }
    }
    return out;
}

} // namespace gfx::utf8
