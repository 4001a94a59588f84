// Utf8.h — the little UTF-8 the GUI needs: code point counts, cutting, deleting the last character and
// conversion to the font's 16-bit code units. Malformed bytes read as U+FFFD, one per byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gfx::utf8 {

std::size_t codePoints(std::string_view s);
// The first `limit` code points of `s`.
std::string firstCodePoints(std::string_view s, std::size_t limit);
// Removes the last code point; nothing happens to an empty string.
void popBack(std::string& s);
std::u16string toUtf16(std::string_view s);

} // namespace gfx::utf8
