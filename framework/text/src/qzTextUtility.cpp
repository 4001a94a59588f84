// qzTextUtility.cpp — character classes, line taking and one-line glyph layout.
#include "framework/text/qzTextUtility.h"

#include "GlyphSource.h"
#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzFont.h"
#include "platform/engine/Log.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <limits>
#include <string>

namespace qz2D {

namespace {

using engine::utf8::decode;

constexpr bool inRange(char32_t ch, char32_t lo, char32_t hi) {
    return ch >= lo && ch <= hi;
}

constexpr bool isLineBreak(char32_t ch) {
    return ch == U'\r' || ch == U'\n';
}

constexpr bool isWhiteSpace(char32_t ch) {
    return ch == U'\t' || ch == U'\f' || ch == U' ';
}

// Tab, line feed, form feed, carriage return and space as bits of their codes.
constexpr std::uint64_t kBreakControls = (std::uint64_t(1) << U'\t') | (std::uint64_t(1) << U'\n') |
                                         (std::uint64_t(1) << U'\f') | (std::uint64_t(1) << U'\r') |
                                         (std::uint64_t(1) << U' ');

// A line may break at a Chinese or Japanese character (the characters from U+2E80 on).
[[gnu::noinline]] bool canBreakWide(char32_t ch) {
    return qzTextUtility::IsChinese(ch) || qzTextUtility::IsJapanese(ch);
}

// A line may break here: white space, a line break, or a Chinese or Japanese character (none of which lies
// below U+2E80, where nearly all Latin text does).
inline bool canBreak(char32_t ch) {
    if (ch < 0x2E80)
        return ch <= U' ' && ((std::uint64_t(1) << ch) & kBreakControls);
    return canBreakWide(ch);
}

// The rest of a word from `next`: its width grows from `width` and its last character from `last` until a
// break character or the end of the text; it stops early, at the character that makes the width exceed
// `limit`. Kept out of line so that the word's few values get registers of their own.
struct WordEnd {
    int next;    // the index after the last character measured
    float width; //
    char32_t last;
    bool overflowed;
};

template <class Glyphs>
[[gnu::noinline]] WordEnd measureWord(const Glyphs& font, std::u16string_view text, int next, float width,
                                      char32_t last, float limit) {
    const int length = int(text.size());
    while (next < length) {
        const engine::utf8::Decoded d = glyphs::readCodePoint(text, std::size_t(next));
        if (canBreak(d.codePoint))
            break;
        width += float(font.kerning(last, d.codePoint)) + float(font.advance(d.codePoint));
        last = d.codePoint;
        next += int(d.length);
        if (width > limit)
            return {next, width, last, true};
    }
    return {next, width, last, false};
}

// CalcTextLine over one kind of font (GlyphSource.h), each character read once.
template <class Glyphs>
bool takeLine(const Glyphs& font, float& end_x, int& end_index, std::u16string& builder,
              std::u16string_view text, int index, float maxWidth, bool wrapWord, bool collapseSpace,
              bool collapseLinebreak) {
    const int length = int(text.size());
    if (index < 0)
        index = 0;
    float x = 0;
    char32_t p = 0;
    bool hasPrevious = false;
    bool firstWord = true;     // while set no overflow test fails: a line always takes its first unit
    bool lastWasWhite = false; // the last character taken was white space (collapseSpace)

    // What the line takes unchanged is appended in one piece: the units from `pending` up to `index`.
    int pending = index;
    auto flush = [&] {
        if (index > pending)
            builder.append(text.substr(std::size_t(pending), std::size_t(index - pending)));
        pending = index;
    };
    // Ends the line: everything taken is appended; the next line starts at `next`.
    auto finish = [&](float width, int next, bool broke) {
        flush();
        end_x = width;
        end_index = next;
        return broke;
    };
    auto kerning = [&](char32_t c) { return hasPrevious ? float(font.kerning(p, c)) : 0.0f; };
    auto read = [&](int at) { return glyphs::readCodePoint(text, std::size_t(at)); };
    // Takes `c`, which stands for the `units` units of the text at `index` that read as `original`.
    auto take = [&](char32_t c, char32_t original, std::size_t units, float width) {
        x = width;
        if (c != original) {
            flush();
            engine::utf8::append(builder, c); // collapsed to a space
            pending = index + int(units);
        }
        p = c;
        hasPrevious = true;
        lastWasWhite = isWhiteSpace(c);
        index += int(units);
    };

    for (;;) {
        if (index >= length)
            return finish(x, index, false);
        const engine::utf8::Decoded here = read(index);
        char32_t c = here.codePoint;
        if (collapseLinebreak && isLineBreak(c))
            c = U' ';
        if (collapseSpace && isWhiteSpace(c)) {
            // One space stands for the whole run; a run at the start of the line is skipped.
            if (!hasPrevious || lastWasWhite) {
                flush();
                index += int(here.length);
                pending = index;
                continue;
            }
            c = U' ';
        }
        const bool lineBreak = isLineBreak(c);

        if (!wrapWord) {
            take(c, here.codePoint, here.length, x + kerning(c) + float(font.advance(c)));
            if (lineBreak)
                return finish(x, index, true);
            continue;
        }

        if (index + int(here.length) == length || canBreak(c)) {
            const float w = x + kerning(c) + float(font.advance(c));
            if (w <= maxWidth || firstWord) {
                firstWord = false;
                take(c, here.codePoint, here.length, w);
                if (lineBreak)
                    return finish(x, index, true);
                continue;
            }
            // The line is full: white space is dropped, anything else starts the next line.
            if (isWhiteSpace(c))
                return finish(w, index + int(here.length), true);
            return finish(x, index, true);
        }

        // A word: measured whole, moved to the next line whole when it overflows a line that has a unit.
        // While the first-word flag is set nothing overflows.
        const WordEnd word =
            measureWord(font, text, index + int(here.length), x + kerning(c) + float(font.advance(c)), c,
                        firstWord ? std::numeric_limits<float>::infinity() : maxWidth);
        if (word.overflowed)
            return finish(x, index, true);
        x = word.width;
        p = word.last;
        hasPrevious = true;
        lastWasWhite = false;
        index = word.next;
    }
}

// Whether four slots per character of `text` fit both arrays.
bool slotsFit(std::span<engine::Vec3> vertices, std::span<engine::Vec2> uvs, std::u16string_view text) {
    const std::size_t characters = engine::utf8::count(text);
    const std::size_t needed = 4 * characters;
    if (vertices.size() >= needed && uvs.size() >= needed)
        return true;
    engine::log::error("qzTextUtility.BuildTextLine: " + std::to_string(characters) + " characters need " +
                       std::to_string(needed) + " slots, the arrays hold " + std::to_string(vertices.size()) +
                       " and " + std::to_string(uvs.size()));
    return false;
}

// Calls fn(character, its four vertex slots, its four texture-coordinate slots) for each character of the
// line in order, line feeds left out (their slots are skipped).
template <class Fn>
void forEachCharacter(std::span<engine::Vec3> vertices, std::span<engine::Vec2> uvs, std::u16string_view text,
                      Fn&& fn) {
    std::size_t slot = 0;
    for (std::size_t i = 0; i < text.size(); ++slot) {
        const engine::utf8::Decoded d = decode(text, i);
        i += d.length;
        if (d.codePoint != U'\n')
            fn(d.codePoint, vertices.data() + 4 * slot, uvs.data() + 4 * slot);
    }
}

} // namespace

namespace {
// The measuring style of one world (World::local).
struct FontHelper {
    engine::GuiStyle style;
};
} // namespace

engine::GuiStyle& qzTextUtility::fontHelper() {
    return engine::World::currentLocal<FontHelper>().style;
}

bool qzTextUtility::IsChinese(char32_t ch) {
    return inRange(ch, 0x2E80, 0x2FDF) || inRange(ch, 0x3000, 0x303F) || inRange(ch, 0x31C0, 0x31EF) ||
           inRange(ch, 0x3200, 0x33FF) || inRange(ch, 0x3400, 0x4DBF) || inRange(ch, 0x4DC0, 0x4DFF) ||
           inRange(ch, 0x4E00, 0x9FBF) || inRange(ch, 0xF900, 0xFAFF) || inRange(ch, 0x20000, 0x3FFFF);
}

bool qzTextUtility::IsJapanese(char32_t ch) {
    return inRange(ch, 0x3040, 0x309F) || inRange(ch, 0x30A0, 0x30FF) || inRange(ch, 0x31F0, 0x31FF);
}

bool qzTextUtility::CanWordBreak(char32_t ch) {
    return canBreak(ch);
}

bool qzTextUtility::CalcTextLine(float& end_x, int& end_index, std::u16string& builder,
                                 std::u16string_view text, int index, float maxWidth, const qzFont& font,
                                 int /*wordSpacing*/, int /*letterSpacing*/, bool wrapWord,
                                 bool collapseSpace, bool collapseLinebreak) {
    return glyphs::withGlyphs(font, [&](const auto& g) {
        return takeLine(g, end_x, end_index, builder, text, index, maxWidth, wrapWord, collapseSpace,
                        collapseLinebreak);
    });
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
    forEachCharacter(vertices, uvs, text, [&](char32_t c, engine::Vec3* v, engine::Vec2* uv) {
        if (dynamicFont.getCharacterInfo(c, info, fontSize)) {
            const engine::Rect& g = info.vert;
            const float yMin = std::min(g.yMin(), g.yMax());
            const float yMax = std::max(g.yMin(), g.yMax());
            v[0] = {g.xMin() + x, top - yMin, 0};
            v[1] = {g.xMax() + x, top - yMin, 0};
            v[2] = {g.xMax() + x, top - yMax, 0};
            v[3] = {g.xMin() + x, top - yMax, 0};
            // Corners in the order bottom-left, bottom-right, top-right, top-left of the glyph.
            const engine::Rect& t = info.uv;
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
        x += float(letterSpacing) + (c == U' ' ? float(wordSpacing) : 0.0f) + info.advance;
    });
}

void qzTextUtility::BuildTextLine(std::span<engine::Vec3> vertices, std::span<engine::Vec2> uvs,
                                  std::u16string_view text, const qzBitmapFont& bitmapFont,
                                  int /*lineHeight*/, int /*fontSize*/, int wordSpacing, int letterSpacing) {
    if (!slotsFit(vertices, uvs, text))
        return;
    const engine::Texture2D* texture = bitmapFont.texture.get();
    const engine::Vec2 texel = texture ? texture->texelSize() : engine::Vec2{0, 0};

    float x = 0;
    forEachCharacter(vertices, uvs, text, [&](char32_t c, engine::Vec3* v, engine::Vec2* uv) {
        const qzBitmapFont::CharInfo* g = bitmapFont.GetCharInfo(int(c));
        if (!g)
            return;
        const float left = x + float(g->xoffset);
        const float right = left + float(g->width);
        const float top = float(g->yoffset);
        const float bottom = top + float(g->height);
        v[0] = {left, top, 0};
        v[1] = {right, top, 0};
        v[2] = {right, bottom, 0};
        v[3] = {left, bottom, 0};

        const engine::Vec2 start = texel * engine::Vec2{float(g->x), float(g->y)};
        const engine::Vec2 end =
            texel * engine::Vec2{float(g->x + g->rotatedWidth()), float(g->y + g->rotatedHeight())};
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
        x += float(letterSpacing) + (c == U' ' ? float(wordSpacing) : 0.0f) + float(g->xadvance);
    });
}

std::u16string qzTextUtility::FromUtf8(std::string_view utf8) {
    return engine::utf8::toUtf16(utf8);
}

} // namespace qz2D
