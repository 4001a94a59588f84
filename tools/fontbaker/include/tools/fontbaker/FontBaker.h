// FontBaker.h — bakes a bitmap font (qzBitmapFont) from a TrueType/OpenType file: the glyphs of a
// character set rendered at one pixel size by the engine's FreeType font, packed into one texture, with
// their metrics and the face's kerning pairs between characters of the set (its GPOS kerning, or its legacy
// 'kern' table, as text shaping applies them; only pairs that move the pen by a whole pixel or more).
//
// Metrics of a baked font: size = the pixel size; baseLine = the face's ascent (pixels from the line's
// top down to the base line); lineHeight = the face's line spacing; a glyph's yoffset = baseLine − the
// top of its box, xoffset = its left bearing, xadvance = the rounded pen advance. Glyphs are stored
// upright (never turned, no trim) with `padding` empty texels around each. The texture is square or
// twice as wide as high, a power of two, grown until every glyph fits.
//
// Failures (a missing file or face, a character the face lacks, a set too large for the biggest texture)
// give none and an error text that names what is missing. Deterministic: the same inputs give the same
// output.
#pragma once

#include "framework/text/qzBitmapFont.h"
#include "platform/engine/Texture2D.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tools {

struct BakeOptions {
    std::filesystem::path fontFile;
    std::string family;     // the face of a collection to use, by family name; empty: the first face
    int pixelSize = 32;     // pixels
    std::u16string charset; // the characters to bake (duplicates are ignored)
    std::string name;       // the font's resource path, e.g. "font/korean"; the texture is name + "/texture"
    int padding = 2;        // empty texels around each glyph
    int maxTextureSize = 4096;
};

struct BakedFont {
    std::unique_ptr<qz2D::qzBitmapFont> font; // its texture refers to `texture`
    std::unique_ptr<engine::Texture2D> texture;
};

// The characters of UTF-8 text files, in file order without repeats; line breaks are not characters.
// None (with `error`) when a file cannot be read, is not UTF-8 or holds a character beyond U+FFFF.
std::optional<std::u16string> readCharacterSet(const std::vector<std::filesystem::path>& files,
                                               std::string& error);

// The index of the face called `family` in a font file or collection; none (with `error`) when the file
// has no such face.
std::optional<int> findFaceIndex(const std::filesystem::path& fontFile, const std::string& family,
                                 std::string& error);

std::optional<BakedFont> bakeFont(const BakeOptions& options, std::string& error);

// Writes `stem`.png (the texture, RGBA) and `stem`.json (the font) into `folder`, which is made when
// missing. False (with `error`) when a file cannot be written.
bool writeBakedFont(const BakedFont& baked, const std::filesystem::path& folder, const std::string& stem,
                    std::string& error);

} // namespace tools
