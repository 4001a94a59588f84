// ContactSheet.cpp — laying out the cells top down, then drawing boxes, frames and labels into a canvas
// whose rows run top down; the finished canvas is turned into a bottom-up texture.
#include "tools/atlasbuilder/ContactSheet.h"

#include "framework/render/qzTextureInfo.h"
#include "platform/engine/Font.h"
#include "platform/engine/Utf8.h"
#include "tools/atlasbuilder/FramePicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tools {
namespace {

using engine::Color32;

constexpr Color32 kBackground{0x0E, 0x13, 0x30, 0xFF}; // night sky
constexpr Color32 kCheckerDark{0x1B, 0x22, 0x50, 0xFF};
constexpr Color32 kCheckerLight{0x2B, 0x34, 0x70, 0xFF};
constexpr Color32 kLabel{0xF4, 0xF1, 0xE8, 0xFF};   // text on dark
constexpr Color32 kHeading{0xFF, 0xD2, 0x7A, 0xFF}; // spotlight
constexpr int kMargin = 16;                         // texels around the sheet and between cells
constexpr int kLabelGap = 4;                        // texels between a box and its label
constexpr int kChecker = 8;                         // texels per checkerboard square

// Pixels with the top row first, for drawing by lines of text.
struct Canvas {
    int width, height;
    std::vector<Color32> pixels;

    Canvas(int w, int h) : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), kBackground) {}
    // Does no range check, so the caller keeps x and y on the canvas; blend() tests inside()
    // first.
    Color32& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // `colour` over what is there, by `coverage` (0…255).
    void blend(int x, int y, Color32 colour, int coverage) {
        // Glyph texels that fall off the sheet are cut off here, so draw() needs no clipping of
        // its own.
        if (!inside(x, y) || coverage <= 0)
            return;
        Color32& d = at(x, y);
        // Weighted mean of the two channels, with 127 added so that the division rounds to
        // nearest. For 200 over 100 at coverage 128: (25600 + 12700 + 127) / 255 = 150. Coverage
        // 255 gives exactly `over`, and 0 has already returned.
        auto mix = [&](std::uint8_t over, std::uint8_t under) {
            return std::uint8_t((over * coverage + under * (255 - coverage) + 127) / 255);
        };
        d = {mix(colour.r, d.r), mix(colour.g, d.g), mix(colour.b, d.b), 255};
    }
};

// Label text through the dynamic font: measured, then drawn with its base line at a canvas row.
class Labeller {
public:
    explicit Labeller(engine::Font& font) : font_(font) {}

    // The advances are summed as fractions and rounded up once at the end, so three glyphs of 7.4
    // measure 23 texels, not 24. The layout uses this for column widths, and later to centre the
    // label.
    int width(std::string_view text, int size) {
        float pen = 0;
        forEachGlyph(text, size, [&](const engine::CharacterInfo& c) { pen += c.advance; });
        return int(std::ceil(pen));
    }
    int lineHeight(int size) const { return int(std::ceil(font_.lineHeight(size))); }
    int ascent(int size) const { return int(std::lround(font_.ascent(size))); }

    void draw(Canvas& canvas, std::string_view text, int size, int x, int baseLine, Color32 colour) {
        const engine::Texture2D& t = font_.texture();
        float pen = float(x);
        forEachGlyph(text, size, [&](const engine::CharacterInfo& c) {
            // Turns the glyph's texture fractions back into whole texels; rounding rather than
            // truncating absorbs float error that could land one texel short.
            const int gx = int(std::lround(c.uv.x * float(t.width())));
            const int gy = int(std::lround(c.uv.y * float(t.height())));
            const int gw = int(c.vert.width), gh = int(-c.vert.height);
            const int left = int(std::lround(pen + c.vert.x)), top = baseLine - int(c.vert.y);
            for (int k = 0; k < gh; ++k) // k rows down from the glyph's top; its texture rows run up
                for (int i = 0; i < gw; ++i)
                    canvas.blend(left + i, top + k, colour, t.pixel(gx + i, gy + gh - 1 - k).a);
            // The pen stays a float and is rounded per glyph for drawing, so rounding errors do
            // not add up along the label.
            pen += c.advance;
        });
    }

private:
    template <class Fn> void forEachGlyph(std::string_view text, int size, Fn&& fn) {
        const std::u32string chars = engine::utf8::toUtf32(text);
        // The whole string is requested at this size before any character's metrics are read,
        // since the font fills its texture on demand.
        font_.requestCharactersInTexture(chars, size);
        for (char32_t ch : chars) {
            engine::CharacterInfo c;
            // A character the font has no information for is skipped. As width() and draw() both
            // come through here, the measured and the drawn text leave out the same characters.
            if (font_.getCharacterInfo(ch, c, size))
                fn(c);
        }
    }
    engine::Font& font_;
};

// A frame's untrimmed image shrunk by `shrink`, over the checkerboard, into the box at (left, top).
void drawFrame(Canvas& canvas, const qz2D::qzTextureInfo& info, const std::vector<Color32>& picture,
               const SheetCell& cell, int left, int top) {
    // One box pixel is the average of an s × s block of the untrimmed image, so `n` is the number
    // of texels in a block.
    const int s = cell.shrink, n = s * s;
    for (int by = 0; by < cell.height; ++by) // box rows from the bottom
        for (int bx = 0; bx < cell.width; ++bx) {
            std::uint64_t sumA = 0, sumR = 0, sumG = 0, sumB = 0;
            for (int j = 0; j < s; ++j)
                for (int i = 0; i < s; ++i) {
                    // From untrimmed coordinates to those of the stored picture. Texels in the
                    // trimmed border are skipped but still count in `n`, so they act as
                    // transparent. With shrink 2 and trim_x 3, box column 1 covers untrimmed
                    // columns 2 and 3, that is px −1 (skipped) and 0.
                    const int px = bx * s + i - info.trim_x, py = by * s + j - info.trim_y;
                    if (px < 0 || py < 0 || px >= info.width || py >= info.height)
                        continue;
                    const Color32 c = picture[std::size_t(py) * std::size_t(info.width) + std::size_t(px)];
                    sumA += c.a;
                    // Colours are weighted by alpha so that the hidden colour of transparent
                    // texels does not tint the average.
                    sumR += std::uint64_t(c.r) * c.a;
                    sumG += std::uint64_t(c.g) * c.a;
                    sumB += std::uint64_t(c.b) * c.a;
                }
            const bool light = ((bx / kChecker) + (by / kChecker)) % 2 == 1;
            const Color32 bg = light ? kCheckerLight : kCheckerDark;
            // The alpha sum of a fully opaque block. What `sumA` lacks of it is the share of the
            // checkerboard that shows through. With shrink 2, `whole` is 1020; one opaque texel of
            // red 200 over red 27 gives (51000 + 27 × 765 + 510) / 1020 = 70.
            const std::uint64_t whole = 255ull * std::uint64_t(n);
            auto over = [&](std::uint64_t sum, std::uint8_t under) {
                return std::uint8_t((sum + std::uint64_t(under) * (whole - sumA) + whole / 2) / whole);
            };
            // `by` counts from the bottom of the box and canvas rows from the top, hence the flip.
            canvas.at(left + bx, top + cell.height - 1 - by) = {over(sumR, bg.r), over(sumG, bg.g),
                                                                over(sumB, bg.b), 255};
        }
}

// A heading, or a frame with its label, placed top down.
struct Item {
    // Both pointers are borrowed from the caller's atlases, which have to stay alive until drawing
    // is done.
    const qz2D::qzAtlas* atlas = nullptr;
    const qz2D::qzTextureInfo* frame = nullptr; // none for a heading
    std::string text;
    int left = 0, top = 0, width = 0; // the cell's column and width (box and label)
    SheetCell cell;
};

} // namespace

std::optional<ContactSheet> drawContactSheet(std::span<const qz2D::qzAtlas* const> atlases,
                                             const ContactSheetOptions& o, std::string& error) {
    std::unique_ptr<engine::Font> font = engine::Font::load(o.fontFile);
    if (!font) {
        error = o.fontFile.string() + ": the engine cannot load the font";
        return std::nullopt;
    }
    Labeller labels(*font);
    const int labelLine = labels.lineHeight(o.labelSize), headingLine = labels.lineHeight(o.headingSize);

    // Layout, top down.
    std::vector<Item> items;
    // The sheet's height, and its width if a cell is too wide for `o.width`, are known only after
    // the layout. So the items are collected first and drawn in a second pass.
    int sheetWidth = o.width, y = kMargin;
    for (const qz2D::qzAtlas* atlas : atlases) {
        if (!atlas)
            continue;
        Item heading;
        heading.atlas = atlas;
        heading.text = atlas->name() + "  " + std::to_string(atlas->width) + " x " +
                       std::to_string(atlas->height) + ", " + std::to_string(atlas->textureInfos.size()) +
                       " frames";
        heading.left = kMargin;
        heading.top = y;
        items.push_back(heading);
        y += headingLine + kMargin / 2;
        int x = kMargin, rowHeight = 0;
        for (const auto& ref : atlas->textureInfos) {
            const qz2D::qzTextureInfo* info = ref.get();
            if (!info)
                continue;
            Item item;
            item.atlas = atlas;
            item.frame = info;
            item.text = info->name();
            SheetCell& c = item.cell;
            c.atlas = atlas->name();
            c.frame = info->name();
            // The smallest whole factor that brings the longer side within `maxBox`, by rounding
            // the division up: 300 x 90 with `maxBox` 128 gives 427 / 128 = 3 and a 100 x 30 box.
            // max() keeps the factor at 1 for a frame of no size, as it is a divisor below.
            // `maxBox` itself must be positive.
            c.shrink = std::max(1, (std::max(info->rawWidth, info->rawHeight) + o.maxBox - 1) / o.maxBox);
            // Rounded up so that a partial block at the far edge still gets a pixel: 301 texels
            // shrunk by 3 make 101.
            c.width = (info->rawWidth + c.shrink - 1) / c.shrink;
            c.height = (info->rawHeight + c.shrink - 1) / c.shrink;
            item.width = std::max(c.width, labels.width(item.text, o.labelSize));
            // The first cell of a row is placed even when it is too wide, since wrapping would not
            // give it more room. The line that updates `sheetWidth` then widens the sheet to hold
            // it, and later rows may use that width too.
            if (x > kMargin && x + item.width + kMargin > sheetWidth) {
                x = kMargin;
                y += rowHeight + kMargin;
                rowHeight = 0;
            }
            item.left = x;
            item.top = y;
            x += item.width + kMargin;
            sheetWidth = std::max(sheetWidth, x);
            rowHeight = std::max(rowHeight, c.height + kLabelGap + labelLine);
            items.push_back(std::move(item));
        }
        // Closes the last row, which no wrap has done. An atlas without frames has rowHeight 0 and
        // adds just the margin.
        y += rowHeight + kMargin;
    }
    const int sheetHeight = std::max(y, 1);

    Canvas canvas(sheetWidth, sheetHeight);
    ContactSheet sheet;
    for (Item& item : items) {
        if (!item.frame) {
            labels.draw(canvas, item.text, o.headingSize, item.left, item.top + labels.ascent(o.headingSize),
                        kHeading);
            continue;
        }
        const std::vector<Color32> picture = framePicture(*item.frame);
        // An empty picture is framePicture's sign of failure, which includes a frame of zero width
        // or height. One such frame fails the whole sheet.
        if (picture.empty()) {
            error = item.atlas->name() + "/" + item.frame->name() +
                    ": its pixels cannot be read from the texture";
            return std::nullopt;
        }
        SheetCell& c = item.cell;
        // The column is as wide as the wider of box and label, so one of the two fills it and the
        // other is centred.
        const int boxLeft = item.left + (item.width - c.width) / 2;
        drawFrame(canvas, *item.frame, picture, c, boxLeft, item.top);
        const int textLeft = item.left + (item.width - labels.width(item.text, o.labelSize)) / 2;
        labels.draw(canvas, item.text, o.labelSize, textLeft,
                    item.top + c.height + kLabelGap + labels.ascent(o.labelSize), kLabel);
        c.x = boxLeft;
        // The cell reports its lower edge counted from the bottom of the sheet, to match the
        // flipped texture. On a sheet 400 high, a box 100 high at row 50 gets y = 400 − 50 − 100 =
        // 250.
        c.y = sheetHeight - item.top - c.height;
        // Headings have left the loop before this point, so `cells` holds frames alone, in atlas
        // and frame order. Nothing reads the item's cell after the move.
        sheet.cells.push_back(std::move(c));
    }

    sheet.image = std::make_unique<engine::Texture2D>(sheetWidth, sheetHeight, "contact sheet");
    for (int row = 0; row < sheetHeight; ++row)
        for (int x = 0; x < sheetWidth; ++x)
            sheet.image->setPixel(x, sheetHeight - 1 - row, canvas.at(x, row));
    sheet.image->apply();
    return sheet;
}

} // namespace tools
