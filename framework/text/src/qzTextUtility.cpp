// qzTextUtility.cpp — character classes, line taking and one-line glyph layout.
#include "framework/text/qzTextUtility.h"

#include "GlyphSource.h"
#include "LineTaker.h"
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

// CalcTextLine's sink: the taken units are appended in one piece, except where collapsed white space
// stands for them.
class BuilderSink {
public:
    BuilderSink(std::u16string& builder, std::u16string_view text, int from)
        : builder_(builder), text_(text), pending_(from) {}
    void put(char32_t, const GlyphQuad*, int) {}
    void putInWord(const GlyphQuad*, int) {}
    void mark() {}
    void rewind() {}
    void substitute(int at, int units, char32_t c) {
        flush(at);
        engine::utf8::append(builder_, c);
        pending_ = at + units;
    }
    void skip(int at, int units) {
        flush(at);
        pending_ = at + units;
    }
    void flush(int upTo) {
        if (upTo > pending_)
            builder_.append(text_.substr(std::size_t(pending_), std::size_t(upTo - pending_)));
        pending_ = upTo;
    }

private:
    std::u16string& builder_;
    std::u16string_view text_;
    int pending_; // the first unit taken but not yet appended
};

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
    return lines::isChinese(ch);
}

bool qzTextUtility::IsJapanese(char32_t ch) {
    return lines::isJapanese(ch);
}

bool qzTextUtility::CanWordBreak(char32_t ch) {
    return lines::canBreak(ch);
}

bool qzTextUtility::CalcTextLine(float& end_x, int& end_index, std::u16string& builder,
                                 std::u16string_view text, int index, float maxWidth, const qzFont& font,
                                 int /*wordSpacing*/, int /*letterSpacing*/, bool wrapWord,
                                 bool collapseSpace, bool collapseLinebreak) {
    return glyphs::withGlyphs(font, [&](const auto& g) {
        BuilderSink sink(builder, text, std::max(index, 0));
        // Wrapped text without collapsing, nearly all of this system's, is taken by a copy that tests no
        // switch.
        const lines::LineEnd end =
            collapseSpace || collapseLinebreak || !wrapWord
                ? lines::takeLine(g, sink, text, index, maxWidth, wrapWord, collapseSpace, collapseLinebreak)
                : lines::takeLine(g, sink, text, index, maxWidth, true, false, false);
        sink.flush(end.taken);
        end_x = end.width;
        end_index = end.next;
        return end.broke;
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
