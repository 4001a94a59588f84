// UTF-8 decoding: sanitizing keeps well-formed text and makes any text well formed; decoding walks the
// bytes exactly and agrees with count, the 32- and 16-bit forms and re-encoding; cuts never split a
// character.
#include "FuzzCheck.h"
#include "platform/engine/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace utf8 = engine::utf8;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string clean = utf8::sanitize(bytes);
    ZEL_FUZZ_CHECK(utf8::sanitize(clean) == clean);

    std::size_t at = 0, codePoints = 0;
    bool wellFormed = true;
    std::string encoded;
    while (at < bytes.size()) {
        const utf8::Decoded d = utf8::decode(bytes, at);
        // A length of at least 1 makes the loop end on any input, and the upper bound keeps a
        // truncated character at the end from stepping past the bytes.
        ZEL_FUZZ_CHECK(d.length >= 1 && d.length <= 4 && at + d.length <= bytes.size());
        ZEL_FUZZ_CHECK(d.codePoint <= utf8::kMaxCodePoint &&
                       !(d.codePoint >= 0xD800 && d.codePoint <= 0xDFFF));
        // Holds one way only, since well-formed text may contain the replacement character itself.
        ZEL_FUZZ_CHECK(d.wellFormed || d.codePoint == utf8::kReplacement);
        wellFormed = wellFormed && d.wellFormed;
        utf8::append(encoded, d.codePoint);
        at += d.length;
        ++codePoints;
    }
    ZEL_FUZZ_CHECK(at == bytes.size());
    // Decoding and sanitizing must therefore replace the same malformed bytes, with the same
    // number of replacements.
    ZEL_FUZZ_CHECK(encoded == clean);
    ZEL_FUZZ_CHECK(!wellFormed || clean == bytes);
    ZEL_FUZZ_CHECK(utf8::count(bytes) == codePoints);
    ZEL_FUZZ_CHECK(utf8::toUtf32(bytes).size() == codePoints);
    ZEL_FUZZ_CHECK(utf8::count(utf8::toUtf16(bytes)) == codePoints);
    ZEL_FUZZ_CHECK(utf8::toUtf32(clean) == utf8::toUtf32(bytes));

    // Limits 1 and 3 are shorter than a four-byte character: if clean starts with one, fitBytes
    // has to give 0 for both. The half size usually cuts somewhere inside longer input.
    for (const std::size_t limit : {std::size_t(1), std::size_t(3), size / 2}) {
        const std::size_t fit = utf8::fitBytes(clean, limit);
        ZEL_FUZZ_CHECK(fit <= limit && fit <= clean.size());
        ZEL_FUZZ_CHECK(utf8::sanitize(clean.substr(0, fit)) == clean.substr(0, fit));
        // Here the limit counts characters, not bytes, so text with fewer characters than that is
        // kept whole.
        const std::size_t prefix = utf8::prefixBytes(clean, limit);
        ZEL_FUZZ_CHECK(utf8::count(clean.substr(0, prefix)) == std::min(limit, codePoints));
    }
    std::string popped = clean;
    if (!popped.empty()) {
        utf8::popBack(popped);
        ZEL_FUZZ_CHECK(utf8::count(popped) + 1 == codePoints);
    }
    return 0;
}
