// FontManager.h — the bitmap fonts of the languages, as the resource template "font/FontManager" carries
// them (assets/templates/font/FontManager.json).
//
// MainData reads the template's component (World::templateComponent) without building an object from it.
// The fonts are resources of the world ("font/korean", "font/japanese", "font/others"); an entry whose
// resource is missing is none. Main thread only.
#pragma once

#include "framework/text/qzBitmapFont.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

#include <array>
#include <cstddef>
#include <string>

class FontManager : public engine::Copyable<FontManager> {
public:
    inline static constexpr std::size_t kKorean = 0, kJapanese = 1, kOthers = 2;

    std::array<engine::Ref<qz2D::qzBitmapFont>, 3> font; // by kKorean, kJapanese, kOthers

    // The entry for a language name: Korean and Japanese have their own, every other language shares one.
    static std::size_t indexFor(const std::string& language) {
        return language == "Korean" ? kKorean : language == "Japanese" ? kJapanese : kOthers;
    }
};
