// LayoutFont.h — a bitmap font with round metrics for layout tests: Latin letters, digits and white space
// advance 10 pixels, Hangul, kana and CJK ideographs 20; line height 20, size 16.
#pragma once

#include "framework/text/qzBitmapFont.h"
#include "platform/engine/Texture2D.h"

#include <string>

namespace support {

class LayoutFont {
public:
    static constexpr int kLatin = 10;
    static constexpr int kWide = 20;
    static constexpr int kLineHeight = 20;

    LayoutFont() {
        font.texture = &texture;
        font.size = 16;
        font.lineHeight = kLineHeight;
        for (char16_t c :
             std::u16string(u" \t.,!?-'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
            add(c, kLatin);
        for (char16_t c : std::u16string(u"설정소리음악언어한국어日本語音楽設定のをはがですます。、"))
            add(c, kWide);
    }

    engine::Texture2D texture{64, 64, "layout-glyphs"};
    qz2D::qzBitmapFont font{"font/layout-test"};

private:
    void add(char32_t c, int advance) {
        qz2D::qzBitmapFont::CharInfo g;
        g.id = std::int32_t(c);
        g.x = g.y = 0;
        g.width = g.height = 8;
        g.xoffset = g.yoffset = 0;
        g.xadvance = advance;
        font.charInfos.push_back(g);
    }
};

} // namespace support
