#include "platform/engine/Utf8.h"

#include <cstddef>

namespace engine {

std::string decodeUtf8(std::string_view bytes) {
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        // Length of the sequence and the range of its second byte (which rules out over-long forms,
        // surrogates and values above U+10FFFF); later bytes are 80…BF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead == 0xE0)
            length = 3, low = 0xA0;
        else if ((lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF)
            length = 3;
        else if (lead == 0xED)
            length = 3, high = 0x9F;
        else if (lead == 0xF0)
            length = 4, low = 0x90;
        else if (lead >= 0xF1 && lead <= 0xF3)
            length = 4;
        else if (lead == 0xF4)
            length = 4, high = 0x8F;
        if (length == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        std::size_t n = 1; // bytes of the sequence that are well formed so far
        while (n < length && i + n < bytes.size()) {
            auto b = static_cast<unsigned char>(bytes[i + n]);
            if (b < (n == 1 ? low : 0x80) || b > (n == 1 ? high : 0xBF))
                break;
            ++n;
        }
        if (n == length)
            out += bytes.substr(i, length);
        else
            out += kReplacement;
        i += n;
    }
    return out;
}

} // namespace engine
