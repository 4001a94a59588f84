// Utf8.cpp — decoding by maximal subparts; everything else walks with decode.
#include "platform/engine/Utf8.h"

#include <cstdio>

namespace engine::utf8 {

namespace {

constexpr bool isSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// A sequence's length and the range of its second byte, which rules out over-long forms, surrogates and
// values above U+10FFFF; later bytes are 80…BF. Length 0 for a byte that cannot start a sequence.
struct Lead {
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
};

constexpr Lead leadOf(unsigned char b) {
    if (b < 0x80)
        return {1};
    if (b >= 0xC2 && b <= 0xDF)
        return {2};
    if (b == 0xE0)
        return {3, 0xA0, 0xBF};
    if (b == 0xED)
        return {3, 0x80, 0x9F};
    if (b >= 0xE1 && b <= 0xEF)
        return {3};
    if (b == 0xF0)
        return {4, 0x90, 0xBF};
    if (b >= 0xF1 && b <= 0xF3)
        return {4};
    if (b == 0xF4)
        return {4, 0x80, 0x8F};
    return {};
}

// Walks the text code point by code point, calling fn(decoded, offset) until fn answers false.
template <class Text, class Fn> void walk(Text text, Fn&& fn) {
    for (std::size_t i = 0; i < text.size();) {
        const Decoded d = decode(text, i);
        if (!fn(d, i))
            return;
        i += d.length;
    }
}

template <class Text> std::size_t codePointsIn(Text text) {
    std::size_t n = 0;
    walk(text, [&](const Decoded&, std::size_t) {
        ++n;
        return true;
    });
    return n;
}

} // namespace

Decoded decode(std::string_view bytes, std::size_t at) {
    if (at >= bytes.size())
        return {kReplacement, 0, false};
    const auto b0 = static_cast<unsigned char>(bytes[at]);
    const Lead lead = leadOf(b0);
    if (lead.length == 0)
        return {kReplacement, 1, false};
    char32_t cp = lead.length == 1 ? b0 : b0 & (0x7F >> lead.length);
    std::size_t n = 1; // bytes of the sequence that fit so far
    while (n < lead.length && at + n < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[at + n]);
        if (b < (n == 1 ? lead.low : 0x80) || b > (n == 1 ? lead.high : 0xBF))
            break;
        cp = (cp << 6) | (b & 0x3F);
        ++n;
    }
    if (n < lead.length)
        return {kReplacement, n, false};
    return {cp, n, true};
}

Decoded decode(std::u16string_view units, std::size_t at) {
    if (at >= units.size())
        return {kReplacement, 0, false};
    const char32_t u = units[at];
    if (!isSurrogate(u))
        return {u, 1, true};
    if (u < 0xDC00 && at + 1 < units.size()) {
        const char32_t low = units[at + 1];
        if (low >= 0xDC00 && low <= 0xDFFF)
            return {0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00), 2, true};
    }
    return {kReplacement, 1, false};
}

Decoded decode(std::u32string_view codePoints, std::size_t at) {
    if (at >= codePoints.size())
        return {kReplacement, 0, false};
    const char32_t c = codePoints[at];
    if (isSurrogate(c) || c > kMaxCodePoint)
        return {kReplacement, 1, false};
    return {c, 1, true};
}

std::string sanitize(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    walk(bytes, [&](const Decoded& d, std::size_t at) {
        if (d.wellFormed)
            out += bytes.substr(at, d.length);
        else
            append(out, kReplacement);
        return true;
    });
    return out;
}

std::size_t count(std::string_view bytes) {
    return codePointsIn(bytes);
}

std::size_t count(std::u16string_view units) {
    // Text without low halves, nearly all of it, is counted by one pass that the compiler vectorises.
    std::size_t lowHalves = 0;
    for (const char16_t u : units)
        lowHalves += (u & 0xFC00) == 0xDC00 ? 1 : 0;
    if (lowHalves == 0)
        return units.size();
    // Every unit is a code point except the low half of a pair, which joins the high half before it.
    std::size_t pairs = 0;
    for (std::size_t i = 1; i < units.size(); ++i)
        pairs += (units[i] >= 0xDC00 && units[i] <= 0xDFFF && units[i - 1] >= 0xD800 && units[i - 1] < 0xDC00)
                     ? 1
                     : 0;
    return units.size() - pairs;
}

std::size_t prefixBytes(std::string_view bytes, std::size_t codePoints) {
    std::size_t end = 0, n = 0;
    walk(bytes, [&](const Decoded& d, std::size_t at) {
        if (n++ == codePoints)
            return false;
        end = at + d.length;
        return true;
    });
    return end;
}

std::size_t fitBytes(std::string_view bytes, std::size_t maxBytes) {
    std::size_t end = 0;
    walk(bytes, [&](const Decoded& d, std::size_t at) {
        if (at + d.length > maxBytes)
            return false;
        end = at + d.length;
        return true;
    });
    return end;
}

void popBack(std::string& text) {
    // From the front, so the tail loses exactly what count counts as its last code point.
    std::size_t last = 0;
    walk(std::string_view(text), [&](const Decoded&, std::size_t at) {
        last = at;
        return true;
    });
    text.resize(last);
}

void append(std::string& out, char32_t c) {
    if (isSurrogate(c) || c > kMaxCodePoint)
        c = kReplacement;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void append(std::u16string& out, char32_t c) {
    if (isSurrogate(c) || c > kMaxCodePoint)
        c = kReplacement;
    if (c < 0x10000) {
        out += char16_t(c);
    } else {
        c -= 0x10000;
        out += char16_t(0xD800 + (c >> 10));
        out += char16_t(0xDC00 + (c & 0x3FF));
    }
}

std::u32string toUtf32(std::string_view bytes) {
    std::u32string out;
    out.reserve(bytes.size());
    walk(bytes, [&](const Decoded& d, std::size_t) {
        out += d.codePoint;
        return true;
    });
    return out;
}

std::u16string toUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    walk(bytes, [&](const Decoded& d, std::size_t) {
        append(out, d.codePoint);
        return true;
    });
    return out;
}

std::string codePointName(char32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", unsigned(codePoint));
    return text;
}

} // namespace engine::utf8
