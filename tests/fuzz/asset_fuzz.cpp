// The asset readers (atlas, region, clip, bitmap font): whatever they are given they refuse or read it,
// and what they read, written and read again, writes the same text. Each reader takes only its own
// "kind", so one input tries them all.
#include "FuzzCheck.h"
#include "framework/anim/ClipFile.h"
#include "framework/render/AssetFile.h"
#include "framework/text/BitmapFontFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Reads `text`; when it is read, the written form must read again and write the same.
template <class Parse, class Write> void roundTrip(std::string_view text, Parse parse, Write write) {
    auto first = parse(text);
    if (!first) {
        return;
    }
    const std::string written = write(*first);
    auto again = parse(written);
    ZEL_FUZZ_CHECK(again);
    ZEL_FUZZ_CHECK(write(*again) == written);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qz2D::AssetResolver assets;
    const qz2D::ClipResolver clips;
    roundTrip(
        text, [&](std::string_view t) { return qz2D::parseAtlas(t, "fuzz.json", assets); },
        [](const qz2D::LoadedAtlas& a) { return qz2D::atlasToJson(*a.atlas); });
    roundTrip(
        text, [&](std::string_view t) { return qz2D::parseTextureInfo(t, "fuzz.json", assets); },
        [](const qz2D::qzTextureInfo& i) { return qz2D::textureInfoToJson(i); });
    roundTrip(
        text, [&](std::string_view t) { return qz2D::parseClip(t, "fuzz.json", clips); },
        [](const qz2D::qzSpriteAnimationClip& c) { return qz2D::clipToJson(c); });
    roundTrip(
        text, [&](std::string_view t) { return qz2D::parseBitmapFont(t, "fuzz.json", assets); },
        [](const qz2D::qzBitmapFont& f) { return qz2D::bitmapFontToJson(f); });
    return 0;
}
