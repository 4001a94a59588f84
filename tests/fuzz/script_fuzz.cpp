// The desktop program's script parser: any text is read or refused; a refusal names its line in one
// printable line, and what is read holds only what the player can use: finite times that never go back
// within a section, points inside the largest window, known keys, lines in order.
#include "FuzzCheck.h"
#include "platform/desktop/Script.h"
#include "platform/engine/Utf8.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const desktop::ParsedScript parsed = desktop::parseScript(text);
    if (!parsed.error.empty()) {
        ZEL_FUZZ_CHECK(parsed.events.empty());
        ZEL_FUZZ_CHECK(parsed.error.rfind("script line ", 0) == 0);
        // Printable: well-formed UTF-8 without control characters, whatever bytes the line held.
        ZEL_FUZZ_CHECK(engine::utf8::sanitize(parsed.error) == parsed.error);
        for (const char c : parsed.error) {
            ZEL_FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);
        }
        return 0;
    }
    int lastLine = 0;
    double lastTime = 0;
    for (const desktop::ScriptEvent& e : parsed.events) {
        ZEL_FUZZ_CHECK(e.line > lastLine);
        lastLine = e.line;
        ZEL_FUZZ_CHECK(std::isfinite(e.time) && e.time >= 0);
        ZEL_FUZZ_CHECK(e.time >= lastTime);
        lastTime = e.verb == desktop::ScriptVerb::WaitScreen ? 0 : e.time;
        switch (e.verb) {
        case desktop::ScriptVerb::Touch:
        case desktop::ScriptVerb::Down:
        case desktop::ScriptVerb::Up:
            ZEL_FUZZ_CHECK(e.point.x >= 0 && e.point.y >= 0 && e.point.x <= 65536 && e.point.y <= 65536);
            break;
        case desktop::ScriptVerb::Key:
            ZEL_FUZZ_CHECK(desktop::keyFromName(desktop::keyName(e.key)) == e.key);
            break;
        case desktop::ScriptVerb::WaitScreen:
            ZEL_FUZZ_CHECK(std::isfinite(e.seconds) && e.seconds >= 0 && !e.text.empty());
            break;
        default:
            break;
        }
    }
    return 0;
}
