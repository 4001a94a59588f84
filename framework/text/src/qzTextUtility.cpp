// qzTextUtility.cpp — character classes, line taking and one-line glyph layout.
#include "framework/text/qzTextUtility.h"

#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzFont.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <string>

namespace qz2D {

namespace {

constexpr bool inRange(char16_t ch, char16_t lo, char16_t hi) {
    return ch >= lo && ch <= hi;
}

constexpr bool isLineBreak(char16_t ch) {
    return ch == u'\r' || ch == u'\n';
}

constexpr bool isWhiteSpace(char16_t ch) {
    return ch == u'\t' || ch == u'\f' || ch == u' ';
}

// Whether four slots per character of `text` fit both arrays.
bool slotsFit(std::span<engine::Vec3> vertices, std::span<engine::Vec2> uvs, std::u16string_view text) {
    const std::size_t needed = 4 * text.size();
    if (vertices.size() >= needed && uvs.size() >= needed)
        return true;
    engine::log::error("qzTextUtility.BuildTextLine: " + std::to_string(text.size()) + " characters need " +
                       std::to_string(needed) + " slots, the arrays hold " + std::to_string(vertices.size()) +
                       " and " + std::to_string(uvs.size()));
    return false;
}

} // namespace

engine::GuiStyle& qzTextUtility::fontHelper() {
    static engine::GuiStyle style;
    return style;
}

bool qzTextUtility::IsChinese(char16_t ch) {
    return inRange(ch, 0x2E80, 0x2FDF) || inRange(ch, 0x3000, 0x303F) || inRange(ch, 0x31C0, 0x31EF) ||
           inRange(ch, 0x3200, 0x33FF) || inRange(ch, 0x3400, 0x4DBF) || inRange(ch, 0x4DC0, 0x4DFF) ||
           inRange(ch, 0x4E00, 0x9FBF) || inRange(ch, 0xF900, 0xFAFF);
}

bool qzTextUtility::IsJapanese(char16_t ch) {
    return inRange(ch, 0x3040, 0x309F) || inRange(ch, 0x30A0, 0x30FF) || inRange(ch, 0x31F0, 0x31FF);
}

bool qzTextUtility::CanWordBreak(char16_t ch) {
    switch (ch) {
    case u'\t':
    case u'\n':
    case u'\f':
    case u'\r':
    case u' ':
        return true;
    default:
        return IsChinese(ch) || IsJapanese(ch);
    }
}

bool qzTextUtility::CalcTextLine(float& end_x, int& end_index, std::u16string& builder,
                                 std::u16string_view text, int index, float maxWidth, const qzFont& font,
                                 int /*wordSpacing*/, int /*letterSpacing*/, bool wrapWord,
                                 bool collapseSpace, bool collapseLinebreak) {
    const int length = int(text.size());
    if (index < 0)
        index = 0;
    float x = 0;
    char16_t p = 0;
    bool hasPrevious = false;
    bool firstWord = true;     // while set no overflow test fails: a line always takes its first unit
    bool lastWasWhite = false; // the last character taken was white space (collapseSpace)

    auto kerning = [&](char16_t c) { return hasPrevious ? float(font.GetKerning(p, c)) : 0.0f; };
    auto take = [&](char16_t c, float width) {
        x = width;
        builder.push_back(c);
        p = c;
        hasPrevious = true;
        lastWasWhite = isWhiteSpace(c);
    };

    for (;;) {
        if (index >= length) {
            end_x = x;
            end_index = index;
            return false;
        }
        char16_t c = text[std::size_t(index)];
        if (collapseLinebreak && isLineBreak(c))
            c = u' ';
        if (collapseSpace && isWhiteSpace(c)) {
            // One space stands for the whole run; a run at the start of the line is skipped.
            if (!hasPrevious || lastWasWhite) {
                ++index;
                continue;
            }
            c = u' ';
        }
        const bool lineBreak = isLineBreak(c);

        if (!wrapWord) {
            take(c, x + kerning(c) + float(font.GetAdvance(c)));
            ++index;
            if (lineBreak) {
                end_x = x;
                end_index = index;
                return true;
            }
            continue;
        }

        if (index == length - 1 || CanWordBreak(c)) {
            const float w = x + kerning(c) + float(font.GetAdvance(c));
            if (w <= maxWidth || firstWord) {
                firstWord = false;
                take(c, w);
                ++index;
                if (lineBreak) {
                    end_x = x;
                    end_index = index;
                    return true;
                }
                continue;
            }
            // The line is full: white space is dropped, anything else starts the next line.
            if (isWhiteSpace(c)) {
                end_x = w;
                end_index = index + 1;
                return true;
            }
            end_x = x;
            end_index = index;
            return true;
        }

        // A word: measured whole, moved to the next line whole when it overflows a line that has a unit.
        const int start = index;
        float w = x + kerning(c) + float(font.GetAdvance(c));
        char16_t last = c;
        int next = index + 1;
        while (next < length && !CanWordBreak(text[std::size_t(next)])) {
            const char16_t d = text[std::size_t(next)];
            w += float(font.GetKerning(last, d)) + float(font.GetAdvance(d));
            last = d;
            ++next;
            if (w > maxWidth && !firstWord) {
                end_x = x;
                end_index = start;
                return true;
            }
        }
        builder.append(text.substr(std::size_t(start), std::size_t(next - start)));
        x = w;
        p = last;
        hasPrevious = true;
        lastWasWhite = false;
        index = next;
    }
}

void qzTextUtility::BuildTextLine(std::span<engine::Vec3> vertices, std::span<engine::Vec2> uvs,
                                  std::u16string_view text, engine::Font& dynamicFont, int /*lineHeight*/,
                                  int fontSize, int wordSpacing, int letterSpacing) {
    if (!slotsFit(vertices, uvs, text))
        return;
    dynamicFont.requestCharactersInTexture(u"j", fontSize);
    engine::CharacterInfo info;
    // The box's y is its top and its height negative: the top is the larger edge.
    const float a = dynamicFont.getCharacterInfo(u'j', info, fontSize)
                        ? std::max(info.vert.yMin(), info.vert.yMax())
                        : 0.0f;
    // Glyph infos are found only for requested characters; the request may repack the texture, so every
    // info is read after it.
    dynamicFont.requestCharactersInTexture(text, fontSize);
    const float top = a + float(fontSize);

    float x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n')
            continue;
        if (dynamicFont.getCharacterInfo(c, info, fontSize)) {
            const engine::Rect& g = info.vert;
            const float yMin = std::min(g.yMin(), g.yMax());
            const float yMax = std::max(g.yMin(), g.yMax());
            engine::Vec3* v = vertices.data() + 4 * i;
            v[0] = {g.xMin() + x, top - yMin, 0};
            v[1] = {g.xMax() + x, top - yMin, 0};
            v[2] = {g.xMax() + x, top - yMax, 0};
            v[3] = {g.xMin() + x, top - yMax, 0};
            // Corners in the order bottom-left, bottom-right, top-right, top-left of the glyph.
            const engine::Rect& t = info.uv;
            engine::Vec2* uv = uvs.data() + 4 * i;
            if (info.flipped) {
                uv[0] = {t.xMin(), t.yMin()};
                uv[1] = {t.xMin(), t.yMax()};
                uv[2] = {t.xMax(), t.yMax()};
                uv[3] = {t.xMax(), t.yMin()};
            } else {
                uv[0] = {t.xMin(), t.yMin()};
                uv[1] = {t.xMax(), t.yMin()};
                uv[2] = {t.xMax(), t.yMax()};
                uv[3] = {t.xMin(), t.yMax()};
            }
        } else {
            info.advance = 0;
        }
        x += float(letterSpacing) + (c == u' ' ? float(wordSpacing) : 0.0f) + info.advance;
    }
}

void qzTextUtility::BuildTextLine(std::span<engine::Vec3> vertices, std::span<engine::Vec2> uvs,
                                  std::u16string_view text, const qzBitmapFont& bitmapFont,
                                  int /*lineHeight*/, int /*fontSize*/, int wordSpacing, int letterSpacing) {
    if (!slotsFit(vertices, uvs, text))
        return;
    const engine::Texture2D* texture = bitmapFont.texture.get();
    const engine::Vec2 texel = texture ? texture->texelSize() : engine::Vec2{0, 0};

    float x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\n')
            continue;
        const qzBitmapFont::CharInfo* g = bitmapFont.GetCharInfo(c);
        if (!g)
            continue;
        const float left = x + float(g->xoffset);
        const float right = left + float(g->width);
        const float top = float(g->yoffset);
        const float bottom = top + float(g->height);
        engine::Vec3* v = vertices.data() + 4 * i;
        v[0] = {left, top, 0};
        v[1] = {right, top, 0};
        v[2] = {right, bottom, 0};
        v[3] = {left, bottom, 0};

        const engine::Vec2 start = texel * engine::Vec2{float(g->x), float(g->y)};
        const engine::Vec2 end =
            texel * engine::Vec2{float(g->x + g->rotatedWidth()), float(g->y + g->rotatedHeight())};
        engine::Vec2* uv = uvs.data() + 4 * i;
        if (g->rotated) {
            uv[0] = {end.x, start.y};
            uv[1] = end;
            uv[2] = {start.x, end.y};
            uv[3] = start;
        } else {
            uv[0] = {start.x, end.y};
            uv[1] = end;
            uv[2] = {end.x, start.y};
            uv[3] = start;
        }
        x += float(letterSpacing) + (c == u' ' ? float(wordSpacing) : 0.0f) + float(g->xadvance);
    }
}

std::u16string qzTextUtility::FromUtf8(std::string_view utf8) {
    constexpr char16_t kReplacement = 0xFFFD;
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        char32_t least = 0; // the smallest code point this length may encode (no overlong forms)
        if (b0 < 0x80) {
            cp = b0;
        } else if ((b0 & 0xE0) == 0xC0) {
            extra = 1, cp = b0 & 0x1F, least = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2, cp = b0 & 0x0F, least = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3, cp = b0 & 0x07, least = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= utf8.size() || (static_cast<unsigned char>(utf8[j]) & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
        }
        if (!ok || cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            i = j; // a byte that broke the sequence starts the next one
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i = j;
    }
    return out;
}

} // namespace qz2D
