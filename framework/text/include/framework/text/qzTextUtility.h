// qzTextUtility.h — text operations of the framework: which characters are Chinese or Japanese, where a
// line may break, taking one line of a text (CalcTextLine), and laying one line out as glyph quads.
//
// Breaking: Latin-script words stay whole and wrap as units; every Chinese or Japanese character is a place
// where a line may break, so mixed text wraps between any two CJK characters and between Latin words, never
// inside a Latin word. Hangul, bopomofo and fullwidth forms are not break places: they belong to words.
//
// Text is kept as 16-bit code units (UTF-16) and read by code point: a surrogate pair is one character,
// one glyph and one set of slots; a lone surrogate reads as U+FFFD (Utf8.h). Widths are the font's
// pixels (qzFont::GetAdvance and GetKerning). Main thread only; nothing here allocates except FromUtf8 and
// a builder string that has to grow.
#pragma once

#include "platform/engine/Font.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qz2D {

class qzBitmapFont;
class qzFont;

class qzTextUtility {
public:
    // The wrapping modes of the framework's text; the functions below take the underlying switches.
    enum class WrapMode : std::int32_t {
        None = 0,
        Word = 1,
        Pre = 2,
        PreWrap = 3,
    };

    // The current world's immediate-mode GUI style for text measuring, made on first use.
    static engine::GuiStyle& fontHelper();

    // CJK ideographs, radicals, CJK symbols and punctuation, strokes, enclosed letters and compatibility
    // characters (U+2E80–2FDF, 3000–303F, 31C0–31EF, 3200–33FF, 3400–4DBF, 4DC0–4DFF, 4E00–9FBF,
    // F900–FAFF) and the ideographs of the supplementary planes (U+20000–3FFFF).
    static bool IsChinese(char32_t ch);
    // Hiragana, katakana and the katakana phonetic extensions (U+3040–30FF, 31F0–31FF).
    static bool IsJapanese(char32_t ch);
    // A line may break at tab, line feed, form feed, carriage return, space and every Chinese or Japanese
    // character.
    static bool CanWordBreak(char32_t ch);

    // Appends one line of `text`, starting at `index`, to `builder`. `end_x` receives the line's measured
    // width, `end_index` the index where the next line starts. Answers true when the line ended with a line
    // break or by wrapping, false when the text ran out (an index at or past the end answers false at once
    // with end_x 0; a negative index counts as 0).
    //
    // With wrapWord, a line holds at least its first unit (a word, or one break character) and the break
    // character after it, whatever their width; a later unit that overflows maxWidth starts the next line.
    // The white space at which it overflows is dropped (its advance still counted in end_x); a carriage
    // return, line feed or CJK character there starts the next line. Without wrapWord, lines end only at
    // line breaks and at the end of the text. A line break stays in the line it ends.
    //
    // collapseLinebreak turns carriage returns and line feeds into spaces that do not end the line;
    // collapseSpace takes a run of white space as one space and skips a run at the start of a line.
    // wordSpacing and letterSpacing do not take part in the measuring.
    // Indices count 16-bit units; a line never ends inside a surrogate pair.
    static bool CalcTextLine(float& end_x, int& end_index, std::u16string& builder, std::u16string_view text,
                             int index, float maxWidth, const qzFont& font, int wordSpacing,
                             int letterSpacing, bool wrapWord, bool collapseSpace, bool collapseLinebreak);

    // Lays one line out with a dynamic font at `fontSize` (normal style) into four vertex and texture-
    // coordinate slots per character, y growing downward from the line's top reference (the top of "j"
    // plus fontSize). The text's characters are requested from the font first. Line feeds and characters
    // the font lacks leave their slots as they are. Arrays shorter than four slots per character log an
    // error and are left unchanged. lineHeight does not take part.
    static void BuildTextLine(std::span<engine::Vec3> vertices, std::span<engine::Vec2> uvs,
                              std::u16string_view text, engine::Font& dynamicFont, int lineHeight,
                              int fontSize, int wordSpacing, int letterSpacing);
    // The same with a bitmap font, y growing downward from the line's top (the glyphs' yoffset); texture
    // coordinates from each glyph's rectangle (zero without a texture). fontSize and lineHeight do not take
    // part: the font's glyphs have their own size.
    static void BuildTextLine(std::span<engine::Vec3> vertices, std::span<engine::Vec2> uvs,
                              std::u16string_view text, const qzBitmapFont& bitmapFont, int lineHeight,
                              int fontSize, int wordSpacing, int letterSpacing);

    // UTF-8 to 16-bit code units; characters beyond U+FFFF become surrogate pairs and each ill-formed
    // subpart U+FFFD (the policy of Utf8.h).
    static std::u16string FromUtf8(std::string_view utf8);
};

} // namespace qz2D
