// FontBaker.cpp — rendering a character set through the engine's font and packing it into one texture.
#include "tools/fontbaker/FontBaker.h"

#include "PairKerning.h"
#include "framework/text/BitmapFontFile.h"
#include "platform/engine/Files.h"
#include "platform/engine/Font.h"
#include "platform/engine/Png.h"
#include "platform/engine/Utf8.h"

#include <algorithm>
#include <cmath>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <numeric>
#include <system_error>

namespace tools {
namespace {

namespace fs = std::filesystem;

// Turns a set of characters into a bitmap font: one texture holding the glyph images, plus a table
// of metrics and kernings. bakeFont has the engine's font render the characters, measures each one
// into a Glyph, lets pack place them in a texture that grows until they fit, then copies the
// texels across and asks PairKerning for the pairs. readCharacterSet builds a character set from
// text files, and writeBakedFont puts a finished font on disk as a PNG and a JSON file. Failures
// come back as an empty optional or false, with the reason in `error`.
constexpr engine::Color32 kEmptyTexel{255, 255, 255, 0}; // as the engine font leaves its texture
constexpr int kFirstTextureSize = 64;

// One glyph on its way into the texture.
struct Glyph {
    char16_t ch;
    engine::CharacterInfo info;
    int width, height; // texels
    int x = 0, y = 0;  // where it goes in the baked texture (bottom-left)
};

// Shelf packing, tallest first: rows fill from the bottom up. False when the glyphs do not fit.
bool pack(std::vector<Glyph*>& order, int width, int height, int padding) {
    // The padding is kept at the texture's border as well as between glyphs. In a texture 64 wide
    // with padding 1, glyphs 30, 20 and 20 wide start at x 1, at 32 and, because 53 + 20 + 1
    // passes 64, at 1 again in a new row.
    int x = padding, y = padding, rowHeight = 0;
    for (Glyph* g : order) {
        // A blank glyph such as a space takes no room here; bakeFont still writes its entry,
        // because its advance matters.
        if (g->width == 0 || g->height == 0) {
            g->x = g->y = 0;
            continue;
        }
        if (x + g->width + padding > width) {
            x = padding;
            y += rowHeight + padding;
            rowHeight = 0;
        }
        // The width is tested again because a glyph wider than the whole texture does not fit in a
        // fresh row either. Positions already set are overwritten by the next, larger attempt.
        if (x + g->width + padding > width || y + g->height + padding > height)
            return false;
        g->x = x;
        g->y = y;
        x += g->width + padding;
        rowHeight = std::max(rowHeight, g->height);
    }
    return true;
}

} // namespace

// Characters keep the order of their first appearance across the files: "ABA" followed by "CB"
// gives "ABC".
std::optional<std::u16string> readCharacterSet(const std::vector<fs::path>& files, std::string& error) {
    std::u16string out;
    for (const fs::path& file : files) {
        const std::optional<std::string> read = engine::files::read(file, error);
        if (!read) {
            error = "character set " + error;
            return std::nullopt;
        }
        const std::string& bytes = *read;
        for (std::size_t at = 0; at < bytes.size();) {
            const engine::utf8::Decoded decoded = engine::utf8::decode(bytes, at);
            if (!decoded.wellFormed) {
                error = "character set " + file.string() + ": not UTF-8 at byte " + std::to_string(at);
                return std::nullopt;
            }
            at += decoded.length;
            const char32_t c = decoded.codePoint;
            // Line breaks and byte order marks are dropped wherever they stand; spaces and tabs
            // stay in the set.
            if (c == U'\n' || c == U'\r' || c == 0xFEFF)
                continue;
            if (c > 0xFFFF) {
                error = "character set " + file.string() + ": " + engine::utf8::codePointName(c) +
                        " is beyond the 16-bit characters a baked font holds";
                return std::nullopt;
            }
            // The cast loses nothing, since code points above 0xFFFF were refused just before.
            if (out.find(char16_t(c)) == std::u16string::npos)
                out += char16_t(c);
        }
    }
    return out;
}

// Opens the faces in turn and stops at the first whose family name equals `family` exactly, so
// among several faces of one family the lowest index wins. `error` must be empty on entry: the "no
// face" message is written only then, which keeps it from replacing the message of a failed open.
std::optional<int> findFaceIndex(const fs::path& fontFile, const std::string& family, std::string& error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) {
        error = "FreeType cannot start";
        return std::nullopt;
    }
    std::optional<int> found;
    std::string families;
    // The number of faces is known only once one is open, so the loop starts with 1 and takes the
    // real count from the face it opens.
    FT_Long faces = 1;
    for (FT_Long i = 0; i < faces && !found; ++i) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, fontFile.c_str(), i, &face)) {
            error = fontFile.string() + ": not a font file FreeType can open";
            break;
        }
        faces = face->num_faces;
        const std::string name = face->family_name ? face->family_name : "";
        if (name == family)
            found = int(i);
        families += (families.empty() ? "" : ", ") + name;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    if (!found && error.empty())
        error = fontFile.string() + ": no face of the family \"" + family + "\" (it holds " + families + ")";
    return found;
}

std::optional<BakedFont> bakeFont(const BakeOptions& options, std::string& error) {
    if (options.pixelSize <= 0) {
        error = "the pixel size must be positive, got " + std::to_string(options.pixelSize);
        return std::nullopt;
    }
    std::error_code ec;
    if (!fs::is_regular_file(options.fontFile, ec)) {
        error = "font file " + options.fontFile.string() + " is missing";
        return std::nullopt;
    }
    int faceIndex = 0;
    if (!options.family.empty()) {
        std::optional<int> index = findFaceIndex(options.fontFile, options.family, error);
        if (!index)
            return std::nullopt;
        faceIndex = *index;
    }
    std::unique_ptr<engine::Font> source = engine::Font::load(options.fontFile, {}, faceIndex);
    if (!source) {
        error = options.fontFile.string() + ": the engine cannot load the font";
        return std::nullopt;
    }

    // Duplicates are removed here too, because a repeated character would get a second glyph, a
    // second entry and repeated kerning pairs.
    std::u16string charset;
    for (char16_t c : options.charset)
        if (charset.find(c) == std::u16string::npos)
            charset += c;
    // The loop gathers every lacking character before failing, so one run names them all.
    std::string lacking;
    for (char16_t c : charset)
        if (!source->hasCharacter(c))
            lacking += (lacking.empty() ? "" : " ") + engine::utf8::codePointName(c);
    if (!lacking.empty()) {
        error = options.fontFile.string() + " (" + source->familyName() + ") has no glyph for " + lacking;
        return std::nullopt;
    }

    const int size = options.pixelSize;
    source->setMaxTextureSize(options.maxTextureSize);
    source->requestCharactersInTexture(charset, size);
    std::vector<Glyph> glyphs;
    glyphs.reserve(charset.size());
    const engine::Texture2D& sourceTexture = source->texture();
    for (char16_t c : charset) {
        Glyph g{c, {}, 0, 0};
        if (!source->getCharacterInfo(c, g.info, size)) {
            error = "the glyphs do not fit in a " + std::to_string(options.maxTextureSize) +
                    " texture at size " + std::to_string(size) + " (" + engine::utf8::codePointName(c) + ")";
            return std::nullopt;
        }
        g.width = int(g.info.vert.width);
        // The engine gives `vert` a negative height, measured down from the top edge, hence the
        // sign change.
        g.height = int(-g.info.vert.height);
        glyphs.push_back(g);
    }

    // The sort moves pointers, so `glyphs` itself stays in set order and the entries are written
    // in that order. `glyphs` must not grow from here on, or the pointers would dangle.
    std::vector<Glyph*> order(glyphs.size());
    std::iota(order.begin(), order.end(), glyphs.data());
    // Tallest first keeps the rows of the shelf packing tight; the tie on the character makes the
    // layout independent of the order of the set.
    std::stable_sort(order.begin(), order.end(), [](const Glyph* a, const Glyph* b) {
        return a->height != b->height ? a->height > b->height : a->ch < b->ch;
    });
    int width = kFirstTextureSize, height = kFirstTextureSize;
    // Each failed attempt doubles the smaller side, width first: 64 × 64, 128 × 64, 128 × 128, 256
    // × 128. It gives up once both sides have reached the maximum.
    while (!pack(order, width, height, options.padding)) {
        if (width >= options.maxTextureSize && height >= options.maxTextureSize) {
            error = "the glyphs do not fit in a " + std::to_string(options.maxTextureSize) + " × " +
                    std::to_string(options.maxTextureSize) + " texture at size " + std::to_string(size);
            return std::nullopt;
        }
        (width <= height ? width : height) *= 2;
    }

    BakedFont baked;
    baked.texture = std::make_unique<engine::Texture2D>(width, height, options.name + "/texture");
    baked.texture->fill(kEmptyTexel);
    baked.font = std::make_unique<qz2D::qzBitmapFont>(options.name);
    qz2D::qzBitmapFont& font = *baked.font;
    font.rawFontGUID = options.fontFile.filename().string() + "#" + std::to_string(faceIndex);
    font.rawTextureGUID = baked.texture->name();
    // The font holds a plain pointer while `baked` owns the texture, so the texture has to outlive
    // the font's use of it. Moving the BakedFont keeps the pointer good, as the texture itself
    // stays in place.
    font.texture = baked.texture.get();
    font.size = size;
    font.baseLine = int(std::lround(source->ascent(size)));
    font.lineHeight = int(std::lround(source->lineHeight(size)));

    const float tw = float(sourceTexture.width()), th = float(sourceTexture.height());
    for (const Glyph& g : glyphs) {
        if (g.width > 0 && g.height > 0) {
            // The texture coordinates are fractions of the source texture; rounding recovers the
            // whole texel even when the float product lands just below it.
            const int sx = int(std::lround(g.info.uv.x * tw)), sy = int(std::lround(g.info.uv.y * th));
            baked.texture->setPixels(g.x, g.y, g.width, g.height,
                                     sourceTexture.pixels(sx, sy, g.width, g.height));
        }
        qz2D::qzBitmapFont::CharInfo c;
        c.id = g.ch;
        c.trim_x = 0;
        c.trim_y = 0;
        c.x = g.x;
        c.y = g.y;
        c.width = g.width;
        c.height = g.height;
        c.xoffset = int(g.info.vert.x);
        // `vert.y` counts up from the baseline and yoffset down from the top of the line: with a
        // baseline of 20 and a glyph top at 15, yoffset is 5.
        c.yoffset = font.baseLine - int(g.info.vert.y);
        c.xadvance = int(std::lround(g.info.advance));
        c.rotated = false;
        font.charInfos.push_back(c);
    }
    // The kerning needs the same face and size as the rendering, or its pixel amounts would not
    // match the advances stored above.
    std::unique_ptr<PairKerning> kerning = PairKerning::open(options.fontFile, faceIndex, size, error);
    if (!kerning)
        return std::nullopt;
    std::u16string kerned; // the characters a pair may be kerned around, in set order
    for (char16_t c : charset)
        if (kerning->mayKern(c))
            kerned += c;
    // Both orders of a pair are asked for, as "AV" and "VA" may kern differently. The work grows
    // with the square of `kerned`: 100 characters mean 10,000 shapings, which is why mayKern thins
    // the set first.
    for (char16_t first : kerned)
        for (char16_t second : kerned)
            if (const int amount = kerning->amount(first, second); amount != 0)
                font.kernings.push_back({first, second, amount});
    baked.texture->apply();
    return baked;
}

bool writeBakedFont(const BakedFont& baked, const fs::path& folder, const std::string& stem,
                    std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = folder.string() + ": cannot be made (" + ec.message() + ")";
        return false;
    }
    // The JSON is written only after the PNG has succeeded, so `error` holds the first failure.
    return engine::writePng(folder / (stem + ".png"), baked.texture->width(), baked.texture->height(),
                            baked.texture->data(), error) &&
           engine::files::write(folder / (stem + ".json"), qz2D::bitmapFontToJson(*baked.font), error);
}

} // namespace tools
