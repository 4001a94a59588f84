// Utf8.h — received bytes to UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The bytes as well-formed UTF-8: every ill-formed sequence (a stray continuation byte, a cut or
// over-long sequence, a surrogate, a value above U+10FFFF) becomes U+FFFD, one per maximal ill-formed
// subpart; well-formed text comes back unchanged.
std::string decodeUtf8(std::string_view bytes);

} // namespace engine
