#include "platform/engine/Font.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ft2build.h>
#include <optional>
#include <unordered_map>
#include <vector>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

#include "FontAtlas.h"
#include "platform/engine/Log.h"
#include "platform/engine/Utf8.h"

namespace engine {
namespace {

// Transparent texels right and above every glyph, so bilinear sampling at a glyph's edge never picks up
// its neighbour.
constexpr int kPadding = 1;
// tan 12° in 16.16 fixed point: the slant synthetic italics usually get.
constexpr FT_Fixed kItalicShear = 0x0366A;
// Handlers that keep rebuilding the texture from inside the notification get this many rounds.
constexpr int kMaxNotifyRounds = 4;
// The smallest cap setMaxTextureSize accepts: below it not even one mid-size glyph fits.
constexpr int kMinMaxTextureSize = 64;

// What empty texels hold: white, so bilinear filtering at glyph edges fades the alpha, not the colour.
constexpr Color32 kEmptyTexel{255, 255, 255, 0};

// FreeType's own error texts, listed the way fterrors.h describes: most distributions build FreeType
// without FT_Error_String.
std::string freetypeErrorText(FT_Error error) {
    switch (error) {
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s)                                                                                 \
    case v:                                                                                                  \
        return s;
#define FT_ERROR_START_LIST
#define FT_ERROR_END_LIST
#include FT_ERRORS_H
    default:
        return "FreeType error " + std::to_string(error);
    }
}

int normalizedSize(int size) {
    return size > 0 ? size : Font::kDefaultSize;
}

bool wantsBold(FontStyle style) {
    return style == FontStyle::Bold || style == FontStyle::BoldAndItalic;
}
bool wantsItalic(FontStyle style) {
    return style == FontStyle::Italic || style == FontStyle::BoldAndItalic;
}

// Size, style and code point (21 bits) in one key.
std::uint64_t glyphKey(char32_t ch, int size, FontStyle style) {
    return (std::uint64_t(std::uint32_t(size)) << 32) | (std::uint64_t(style) << 24) | std::uint64_t(ch);
}

std::string familyOf(FT_Face face) {
    return face->family_name ? face->family_name : "";
}

// Row r of a FreeType bitmap counted from the top, whichever way its rows flow.
const unsigned char* bitmapRow(const FT_Bitmap& bitmap, unsigned row) {
    if (bitmap.pitch >= 0)
        return bitmap.buffer + std::ptrdiff_t(row) * bitmap.pitch;
    return bitmap.buffer + std::ptrdiff_t(bitmap.rows - 1 - row) * -bitmap.pitch;
}

// One opened FreeType face and the pixel size last set on it.
struct Face {
    FT_Face ft = nullptr;
    std::filesystem::path file;
    int index = 0;
    int pixelSize = 0;

    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    ~Face() {
        if (ft)
            FT_Done_Face(ft);
    }
    bool bold() const { return (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0; }
    bool italic() const { return (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0; }
};

struct Glyph {
    char32_t ch = 0; // the code point
    int size = 0;
    FontStyle style = FontStyle::Normal;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    float advance = 0;
    // Kept after upload so a repack copies glyphs instead of rendering them again.
    std::vector<std::uint8_t> coverage; // width × height, top row first as FreeType gives it
    int x = 0;                          // the bottom-left texel in the texture
    int y = 0;
    bool placed = false;
    std::uint64_t stamp = 0; // the request that last asked for it, for choosing what to drop
};

bool isEmpty(const Glyph& g) {
    return g.width == 0 || g.height == 0;
}

void blit(Texture2D& texture, const Glyph& g) {
    std::vector<Color32> pixels(std::size_t(g.width) * std::size_t(g.height));
    for (int row = 0; row < g.height; ++row) {
        // Texture rows run from the bottom up, bitmap rows from the top down.
        const std::uint8_t* src = g.coverage.data() + std::ptrdiff_t(row) * g.width;
        Color32* dst = pixels.data() + std::ptrdiff_t(g.height - 1 - row) * g.width;
        for (int col = 0; col < g.width; ++col)
            dst[col] = Color32{255, 255, 255, src[col]};
    }
    texture.setPixels(g.x, g.y, g.width, g.height, pixels);
}

// Larger glyphs first packs tighter; the rest of the order only makes the layout repeatable.
bool packsBefore(const Glyph* a, const Glyph* b) {
    if (a->height != b->height)
        return a->height > b->height;
    if (a->width != b->width)
        return a->width > b->width;
    return glyphKey(a->ch, a->size, a->style) < glyphKey(b->ch, b->size, b->style);
}

void grow(int& w, int& h, int limit) {
    if ((w <= h && w < limit) || h >= limit)
        w = std::min(w * 2, limit);
    else
        h = std::min(h * 2, limit);
}

} // namespace

struct Font::Impl {
    // Declared first so it is released last, after every face made from it.
    struct Library {
        FT_Library ft = nullptr;
        ~Library() {
            if (ft)
                FT_Done_FreeType(ft);
        }
    } library;

    struct Style {
        Face* face = nullptr;
        bool embolden = false;
        bool slant = false;
    };
    struct Handler {
        HandlerId id = kNoHandler;
        // Shared so a handler that removes itself is not destroyed while it runs.
        std::shared_ptr<TextureRebuiltHandler> fn;
    };

    std::vector<std::unique_ptr<Face>> faces; // faces[0] is the loaded face
    std::array<std::optional<Style>, 4> styles;
    std::string family;
    std::unordered_map<std::uint64_t, Glyph> glyphs;
    FontAtlas atlas;
    std::uint64_t stamp = 0;
    std::vector<Handler> handlers;
    HandlerId nextHandlerId = 1;
    bool notifying = false;
    bool rebuiltWhileNotifying = false;

    Face& base() { return *faces[0]; }

    std::unique_ptr<Face> openFace(const std::filesystem::path& file, int index, FT_Error& error) {
        auto face = std::make_unique<Face>();
        face->file = file;
        face->index = index;
        error = FT_New_Face(library.ft, file.string().c_str(), index, &face->ft);
        if (error) {
            face->ft = nullptr;
            return nullptr;
        }
        return face;
    }

    bool setSize(Face& face, int size) {
        if (face.pixelSize == size)
            return true;
        FT_Error error = 0;
        if (FT_IS_SCALABLE(face.ft)) {
            error = FT_Set_Pixel_Sizes(face.ft, 0, FT_UInt(size));
        } else {
            // Bitmap-only faces come in fixed strikes: take the nearest one.
            int best = 0;
            for (int i = 1; i < face.ft->num_fixed_sizes; ++i) {
                int d = std::abs(face.ft->available_sizes[i].height - size);
                if (d < std::abs(face.ft->available_sizes[best].height - size))
                    best = i;
            }
            error = FT_Select_Size(face.ft, best);
        }
        if (error)
            return false;
        face.pixelSize = size;
        return true;
    }

    // A face of the same family with exactly these style flags: one already open, another face of the
    // same collection, or a sibling file named by convention. None when there is no such face.
    Face* findFace(bool bold, bool italic) {
        auto matches = [&](const Face& f) {
            return f.bold() == bold && f.italic() == italic && familyOf(f.ft) == family;
        };
        for (auto& f : faces)
            if (matches(*f))
                return f.get();

        std::vector<std::pair<std::filesystem::path, int>> candidates;
        for (int i = 0; i < int(base().ft->num_faces); ++i)
            if (i != base().index)
                candidates.emplace_back(base().file, i);
        for (const std::filesystem::path& file : siblingFiles(bold, italic))
            candidates.emplace_back(file, 0);

        for (const auto& [file, index] : candidates) {
            FT_Error error = 0;
            std::unique_ptr<Face> face = openFace(file, index, error);
            if (face && matches(*face)) {
                faces.push_back(std::move(face));
                return faces.back().get();
            }
        }
        return nullptr;
    }

    // Files next to the loaded one named as its family's other styles usually are: the loaded name with
    // its own style word (if any) replaced by the wanted one.
    std::vector<std::filesystem::path> siblingFiles(bool bold, bool italic) const {
        static const std::vector<std::string> kBold = {"-Bold", "Bold", "_Bold", "bd"};
        static const std::vector<std::string> kItalic = {"-Italic", "-Oblique", "Italic",
                                                         "Oblique", "_Italic",  "i"};
        static const std::vector<std::string> kBoldItalic = {
            "-BoldItalic", "-BoldOblique", "BoldItalic", "BoldOblique", "_BoldItalic", "bi", "z"};
        // Only words long enough not to be the end of a family name are taken off the loaded name.
        static const std::vector<std::string> kStyleWords = {
            "-BoldItalic", "-BoldOblique", "BoldItalic", "BoldOblique", "-Regular", "-Oblique", "-Italic",
            "Regular",     "Oblique",      "-Roman",     "-Normal",     "Italic",   "-Bold",    "-Book"};
        const std::vector<std::string>& suffixes = bold && italic ? kBoldItalic : bold ? kBold : kItalic;

        const std::filesystem::path& file = faces.front()->file;
        std::vector<std::string> stems = {file.stem().string()};
        for (const std::string& word : kStyleWords) {
            const std::string& stem = stems.front();
            if (stem.size() > word.size() && stem.ends_with(word)) {
                stems.push_back(stem.substr(0, stem.size() - word.size()));
                break;
            }
        }
        std::vector<std::string> extensions = {file.extension().string()};
        for (const char* ext : {".ttf", ".otf"})
            if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end())
                extensions.emplace_back(ext);

        std::vector<std::filesystem::path> out;
        std::error_code ec;
        for (const std::string& stem : stems)
            for (const std::string& suffix : suffixes)
                for (const std::string& ext : extensions) {
                    std::filesystem::path sibling = file.parent_path() / (stem + suffix + ext);
                    if (sibling != file && std::filesystem::is_regular_file(sibling, ec))
                        out.push_back(sibling);
                }
        return out;
    }

    // A style adds to what the loaded face already is: Bold of a bold file is that file unchanged.
    Style& style(FontStyle requested) {
        std::optional<Style>& slot = styles[std::size_t(requested)];
        if (slot)
            return *slot;
        bool bold = base().bold() || wantsBold(requested);
        bool italic = base().italic() || wantsItalic(requested);
        if (Face* exact = findFace(bold, italic)) {
            slot = Style{exact, false, false};
            return *slot;
        }
        if (bold && italic) {
            // A designed italic keeps its own letter shapes, so it is thickened rather than a bold slanted.
            if (Face* designedItalic = findFace(false, true)) {
                slot = Style{designedItalic, true, false};
                return *slot;
            }
            if (Face* designedBold = findFace(true, false)) {
                slot = Style{designedBold, false, true};
                return *slot;
            }
        }
        slot = Style{&base(), bold && !base().bold(), italic && !base().italic()};
        return *slot;
    }

    // Renders one glyph; none when FreeType fails on it.
    std::optional<Glyph> render(char32_t ch, int size, FontStyle requested) {
        Style& st = style(requested);
        Face& face = *st.face;
        if (!setSize(face, size))
            return std::nullopt;
        FT_UInt index = FT_Get_Char_Index(face.ft, ch);
        bool synthesize = st.embolden || st.slant;
        // Synthesis works on outlines, so embedded bitmaps are skipped then.
        if (FT_Load_Glyph(face.ft, index, synthesize ? FT_LOAD_NO_BITMAP : FT_LOAD_DEFAULT))
            return std::nullopt;
        FT_GlyphSlot slot = face.ft->glyph;
        FT_Pos extraAdvance = 0;
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            if (st.embolden) {
                // A 24th of the size thickens stems about as much as a designed bold does.
                FT_Pos strength = std::max<FT_Pos>(FT_Pos(size) * 64 / 24, 32);
                FT_Outline_Embolden(&slot->outline, strength);
                extraAdvance = strength;
            }
            if (st.slant) {
                FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
                FT_Outline_Transform(&slot->outline, &shear);
            }
        }
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL))
            return std::nullopt;

        Glyph g;
        g.ch = ch;
        g.size = size;
        g.style = requested;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = float(slot->advance.x + extraAdvance) / 64.0f;
        if (!copyCoverage(slot->bitmap, g))
            return std::nullopt;
        return g;
    }

    bool copyCoverage(const FT_Bitmap& bitmap, Glyph& g) {
        g.width = int(bitmap.width);
        g.height = int(bitmap.rows);
        g.coverage.resize(std::size_t(g.width) * std::size_t(g.height));
        if (g.coverage.empty())
            return true;
        if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && bitmap.num_grays == 256) {
            for (unsigned row = 0; row < bitmap.rows; ++row)
                std::copy_n(bitmapRow(bitmap, row), bitmap.width,
                            g.coverage.begin() + std::ptrdiff_t(row) * g.width);
            return true;
        }
        // Monochrome and few-level bitmaps: one byte per pixel first, then scaled up to 0…255.
        FT_Bitmap converted;
        FT_Bitmap_Init(&converted);
        bool ok = FT_Bitmap_Convert(library.ft, &bitmap, &converted, 1) == 0 && converted.num_grays > 1 &&
                  converted.width == bitmap.width && converted.rows == bitmap.rows;
        if (ok) {
            int top = converted.num_grays - 1;
            for (unsigned row = 0; row < converted.rows; ++row) {
                const unsigned char* src = bitmapRow(converted, row);
                for (unsigned col = 0; col < converted.width; ++col)
                    g.coverage[std::size_t(row) * std::size_t(g.width) + col] =
                        std::uint8_t(std::min(int(src[col]), top) * 255 / top);
            }
        }
        FT_Bitmap_Done(library.ft, &converted);
        return ok;
    }

    bool hasHandler(HandlerId id) const {
        return std::any_of(handlers.begin(), handlers.end(), [&](const Handler& h) { return h.id == id; });
    }
};

std::unique_ptr<Font> Font::load(const std::filesystem::path& file, std::string name, int faceIndex) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        log::error("Font: no such file " + file.string());
        return nullptr;
    }
    if (faceIndex < 0) {
        log::error("Font: face index " + std::to_string(faceIndex) + " is negative in " + file.string());
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    if (FT_Error error = FT_Init_FreeType(&impl->library.ft)) {
        impl->library.ft = nullptr;
        log::error("Font: cannot start FreeType: " + freetypeErrorText(error));
        return nullptr;
    }
    FT_Error error = 0;
    std::unique_ptr<Face> face = impl->openFace(file, faceIndex, error);
    if (!face) {
        log::error("Font: cannot load " + file.string() + " (face " + std::to_string(faceIndex) +
                   "): " + freetypeErrorText(error));
        return nullptr;
    }
    // Text arrives as Unicode code points, so only a Unicode character map will do.
    if (FT_Select_Charmap(face->ft, FT_ENCODING_UNICODE) != 0) {
        log::error("Font: " + file.string() + " has no Unicode character map");
        return nullptr;
    }
    if (!FT_IS_SCALABLE(face->ft) && face->ft->num_fixed_sizes == 0) {
        log::error("Font: " + file.string() + " has neither outlines nor bitmap sizes");
        return nullptr;
    }
    impl->family = familyOf(face->ft);
    impl->faces.push_back(std::move(face));
    if (name.empty())
        name = impl->family.empty() ? file.stem().string() : impl->family;
    return std::unique_ptr<Font>(new Font(std::move(impl), std::move(name)));
}

Font::Font(std::unique_ptr<Impl> impl, std::string name)
    : EngineObject(name), impl_(std::move(impl)),
      texture_(std::make_unique<Texture2D>(kInitialTextureSize, kInitialTextureSize, name + " texture")) {
    texture_->fill(kEmptyTexel);
    impl_->atlas.reset(kInitialTextureSize, kInitialTextureSize);
}

Font::~Font() = default;

void Font::requestCharactersInTexture(std::u16string_view chars, int size, FontStyle style) {
    request(chars, size, style);
}

void Font::requestCharactersInTexture(std::u32string_view chars, int size, FontStyle style) {
    request(chars, size, style);
}

template <class Text> void Font::request(Text chars, int size, FontStyle style) {
    if (chars.empty())
        return;
    size = normalizedSize(size);
    Impl& m = *impl_;
    std::uint64_t stamp = ++m.stamp;
    std::vector<Glyph*> fresh;
    for (std::size_t i = 0; i < chars.size();) {
        const utf8::Decoded decoded = utf8::decode(chars, i);
        i += decoded.length;
        const char32_t ch = decoded.codePoint;
        std::uint64_t key = glyphKey(ch, size, style);
        if (auto it = m.glyphs.find(key); it != m.glyphs.end()) {
            it->second.stamp = stamp;
            continue;
        }
        std::optional<Glyph> rendered = m.render(ch, size, style);
        if (!rendered) {
            // Kept as an empty glyph so the text still lays out and the warning comes once.
            log::warning(
                "Font: cannot render " + utf8::codePointName(ch) + " at size " + std::to_string(size), this);
            rendered = Glyph{};
            rendered->ch = ch;
            rendered->size = size;
            rendered->style = style;
        }
        rendered->stamp = stamp;
        Glyph& g = m.glyphs.emplace(key, std::move(*rendered)).first->second;
        if (isEmpty(g))
            g.placed = true; // nothing to store: spaces and the like only advance the pen
        else
            fresh.push_back(&g);
    }
    if (fresh.empty())
        return;

    std::sort(fresh.begin(), fresh.end(), packsBefore);
    bool fits = true;
    for (Glyph* g : fresh) {
        std::optional<FontAtlas::Position> at = m.atlas.insert(g->width + kPadding, g->height + kPadding);
        if (!at) {
            fits = false;
            break;
        }
        g->x = at->x;
        g->y = at->y;
    }
    if (fits) {
        for (Glyph* g : fresh) {
            blit(*texture_, *g);
            g->placed = true;
        }
        texture_->apply();
        return;
    }
    rebuild(stamp, size);
    texture_->apply();
    notifyRebuilt();
}

void Font::rebuild(std::uint64_t stamp, int size) {
    Impl& m = *impl_;
    // This request's glyphs go in first, then the others from the most recently requested on, so when
    // even the largest texture is too small the ones dropped are the ones nobody asked for lately.
    std::vector<Glyph*> current;
    std::vector<Glyph*> older;
    for (auto& [key, g] : m.glyphs)
        if (!isEmpty(g))
            (g.stamp == stamp ? current : older).push_back(&g);
    std::sort(current.begin(), current.end(), packsBefore);
    std::sort(older.begin(), older.end(), [](const Glyph* a, const Glyph* b) {
        return a->stamp != b->stamp ? a->stamp > b->stamp : packsBefore(a, b);
    });

    auto pack = [&](int w, int h, bool dropMisfits) {
        m.atlas.reset(w, h);
        for (const std::vector<Glyph*>* group : {&current, &older})
            for (Glyph* g : *group) {
                std::optional<FontAtlas::Position> at =
                    m.atlas.insert(g->width + kPadding, g->height + kPadding);
                g->placed = at.has_value();
                if (!at && !dropMisfits)
                    return false;
                if (at) {
                    g->x = at->x;
                    g->y = at->y;
                }
            }
        return true;
    };
    int w = texture_->width();
    int h = texture_->height();
    int limit = std::max({maxTextureSize_, w, h});
    while (true) {
        if (w < limit || h < limit)
            grow(w, h, limit);
        bool atLimit = w >= limit && h >= limit;
        if (pack(w, h, atLimit))
            break;
    }

    std::size_t droppedNow = 0;
    for (auto it = m.glyphs.begin(); it != m.glyphs.end();) {
        if (it->second.placed) {
            ++it;
            continue;
        }
        droppedNow += it->second.stamp == stamp ? 1 : 0;
        it = m.glyphs.erase(it);
    }
    if (droppedNow > 0)
        log::warning("Font: the texture is full at " + std::to_string(w) + "x" + std::to_string(h) + "; " +
                         std::to_string(droppedNow) + " characters requested at size " +
                         std::to_string(size) + " are left out",
                     this);

    texture_->resize(w, h);
    texture_->fill(kEmptyTexel);
    for (auto& [key, g] : m.glyphs)
        if (!isEmpty(g))
            blit(*texture_, g);
    ++rebuildCount_;
}

void Font::notifyRebuilt() {
    Impl& m = *impl_;
    // A handler that requests characters may rebuild again: that round finishes first, then everyone
    // hears about the newest texture, instead of handlers nesting inside each other.
    if (m.notifying) {
        m.rebuiltWhileNotifying = true;
        return;
    }
    struct Reset {
        Impl& m;
        ~Reset() { m.notifying = false; }
    } reset{m};
    m.notifying = true;
    for (int round = 0; round < kMaxNotifyRounds; ++round) {
        m.rebuiltWhileNotifying = false;
        std::vector<Impl::Handler> snapshot = m.handlers;
        for (const Impl::Handler& h : snapshot)
            if (m.hasHandler(h.id))
                (*h.fn)(*this);
        if (!m.rebuiltWhileNotifying)
            return;
    }
    log::warning("Font: texture rebuilt handlers keep rebuilding the texture; some text may show old glyphs",
                 this);
}

bool Font::getCharacterInfo(char32_t ch, CharacterInfo& info, int size, FontStyle style) const {
    size = normalizedSize(size);
    auto it = impl_->glyphs.find(glyphKey(ch, size, style));
    if (it == impl_->glyphs.end() || !it->second.placed)
        return false;
    const Glyph& g = it->second;
    float tw = float(texture_->width());
    float th = float(texture_->height());
    info.index = ch;
    info.uv = isEmpty(g) ? Rect{}
                         : Rect{float(g.x) / tw, float(g.y) / th, float(g.width) / tw, float(g.height) / th};
    info.vert = Rect{float(g.left), float(g.top), float(g.width), -float(g.height)};
    info.advance = g.advance;
    info.size = size;
    info.style = style;
    info.flipped = false;
    return true;
}

bool Font::hasCharacter(char32_t ch, FontStyle style) const {
    return FT_Get_Char_Index(impl_->style(style).face->ft, ch) != 0;
}

float Font::lineHeight(int size, FontStyle style) const {
    Face& face = *impl_->style(style).face;
    if (!impl_->setSize(face, normalizedSize(size)))
        return 0;
    return float(face.ft->size->metrics.height) / 64.0f;
}

float Font::ascent(int size, FontStyle style) const {
    Face& face = *impl_->style(style).face;
    if (!impl_->setSize(face, normalizedSize(size)))
        return 0;
    return float(face.ft->size->metrics.ascender) / 64.0f;
}

float Font::descent(int size, FontStyle style) const {
    Face& face = *impl_->style(style).face;
    if (!impl_->setSize(face, normalizedSize(size)))
        return 0;
    return float(face.ft->size->metrics.descender) / 64.0f;
}

float Font::kerning(char32_t left, char32_t right, int size, FontStyle style) const {
    Face& face = *impl_->style(style).face;
    if (!FT_HAS_KERNING(face.ft) || !impl_->setSize(face, normalizedSize(size)))
        return 0;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face.ft, FT_Get_Char_Index(face.ft, left), FT_Get_Char_Index(face.ft, right),
                       FT_KERNING_DEFAULT, &delta))
        return 0;
    return float(delta.x) / 64.0f;
}

void Font::setMaxTextureSize(int size) {
    maxTextureSize_ = std::max(size, kMinMaxTextureSize);
}

Font::HandlerId Font::addTextureRebuiltHandler(TextureRebuiltHandler handler) {
    if (!handler)
        return kNoHandler;
    HandlerId id = impl_->nextHandlerId++;
    impl_->handlers.push_back({id, std::make_shared<TextureRebuiltHandler>(std::move(handler))});
    return id;
}

void Font::removeTextureRebuiltHandler(HandlerId id) {
    std::erase_if(impl_->handlers, [&](const Impl::Handler& h) { return h.id == id; });
}

std::size_t Font::textureRebuiltHandlerCount() const {
    return impl_->handlers.size();
}

const std::filesystem::path& Font::file() const {
    return impl_->faces.front()->file;
}

const std::string& Font::familyName() const {
    return impl_->family;
}

FontStyleSource Font::styleSource(FontStyle style) const {
    const Impl::Style& st = impl_->style(style);
    return {st.face->file, st.face->index, st.embolden, st.slant};
}

} // namespace engine
