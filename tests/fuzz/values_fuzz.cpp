// The server's value checks: a decimal reads back as the text it prints, names keep only what they may,
// and a cut text is a whole-character prefix within its bytes.
#include "FuzzCheck.h"
#include "platform/engine/Utf8.h"
#include "server/Values.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const std::optional<std::int32_t> value = server::parseDecimal32(text)) {
        ZEL_FUZZ_CHECK(!text.empty());
        ZEL_FUZZ_CHECK(text.find_first_not_of("-0123456789") == std::string_view::npos);
        ZEL_FUZZ_CHECK(text.rfind('-') == std::string_view::npos || text.rfind('-') == 0);
        ZEL_FUZZ_CHECK(server::parseDecimal32(std::to_string(*value)) == value);
    }

    const std::string name = server::keepNameChars(text);
    ZEL_FUZZ_CHECK(name.size() <= server::kMaxNameChars);
    std::size_t at = 0;
    for (const char c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        ZEL_FUZZ_CHECK(kept);
        at = text.find(c, at);
        ZEL_FUZZ_CHECK(at != std::string_view::npos); // in order, from the text
        ++at;
    }
    ZEL_FUZZ_CHECK(server::keepNameChars(name) == name);

    const std::string clean = engine::utf8::sanitize(text);
    for (const std::size_t limit : {std::size_t(0), std::size_t(1), std::size_t(5), server::kMaxTextBytes}) {
        const std::string cut = server::cutText(clean, limit);
        ZEL_FUZZ_CHECK(cut.size() <= limit);
        ZEL_FUZZ_CHECK(clean.compare(0, cut.size(), cut) == 0);
        ZEL_FUZZ_CHECK(engine::utf8::sanitize(cut) == cut);
        // The cut stops only where the next character would not fit.
        ZEL_FUZZ_CHECK(cut.size() == clean.size() ||
                       engine::utf8::decode(clean, cut.size()).length > limit - cut.size());
    }
    return 0;
}
