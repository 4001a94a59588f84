/*
 * Measures and draws a block of text that may span several lines. The string is kept both as UTF-8
 * and as UTF-16, and the line work uses the UTF-16 copy. Sizes passed to the renderer are in
 * pixels, and measuredSize divides by the canvas scale to return canvas units. Glyphs are
 * requested through prepare before lines are measured or drawn.
 */
#include "platform/engine/UiText.h"

#include "platform/engine/Object.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiTextRenderer.h"
#include "platform/engine/Utf8.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Calls fn(line, index) for each line of `text`, split at line feeds; an empty text is one empty line.
template <class Fn> void forEachLine(std::u16string_view text, Fn&& fn) {
    std::size_t index = 0;
    for (;;) {
        std::size_t end = text.find(u'\n');
        fn(text.substr(0, end), index++);
        if (end == std::u16string_view::npos)
            return;
        text.remove_prefix(end + 1);
    }
}

// Agrees with forEachLine: "a\n" has two lines, the second empty, and an empty text has one.
std::size_t lineCount(std::u16string_view text) {
    return std::size_t(std::count(text.begin(), text.end(), u'\n')) + 1;
}

// Needs at least one line, as lines is unsigned. Descent is negative below the baseline: 3 lines
// of height 20 with ascent 15 and descent -4 take 40 + 15 + 4 = 59.
float blockHeight(const UiLineMetrics& m, std::size_t lines) {
    return float(lines - 1) * m.lineHeight + m.ascent - m.descent;
}

} // namespace

void UiText::setText(std::string_view utf8) {
    text_ = std::string(utf8);
    utf16_ = utf8::toUtf16(utf8);
}

// Size 14 at scale 1.5 gives 21 pixels; a tiny scale still gives 1.
int UiText::pixelSize(float scale) const {
    return std::max(1, int(std::lround(float(fontSize) * scale)));
}

void UiText::prepare(UiTextRenderer& renderer, int size) const {
    forEachLine(utf16_, [&](std::u16string_view line, std::size_t) { renderer.prepare(*this, line, size); });
}

Vec2 UiText::measurePixels(const UiTextRenderer& renderer, int size) const {
    float width = 0;
    forEachLine(utf16_, [&](std::u16string_view line, std::size_t) {
        width = std::max(width, renderer.lineWidth(*this, line, size));
    });
    return {width, blockHeight(renderer.metrics(*this, size), lineCount(utf16_))};
}

// Without a canvas above it there is no scale or renderer to measure with, so the size is zero.
Vec2 UiText::measuredSize() const {
    UiCanvas* canvas = object().getComponentInParent<UiCanvas>();
    if (!canvas)
        return {0, 0};
    const float scale = canvas->pixelsPerUnit();
    UiTextRenderer& renderer = canvas->text();
    int size = pixelSize(scale);
    prepare(renderer, size);
    return measurePixels(renderer, size) / scale;
}

void UiText::draw(const UiTextRenderer& renderer, int size, const Rect& box, const Rect* clip,
                  DrawList2D& out) const {
    const UiLineMetrics m = renderer.metrics(*this, size);
    // Anchors run upper, middle, lower in rows of left, centre, right.
    const float alignX = float(int(alignment) % 3) * 0.5f;
    // Alignment 5 is column 2 and row 1, so alignX is 1 and alignY 0.5: right aligned, halfway
    // down.
    const float alignY = float(int(alignment) / 3) * 0.5f;
    const float top = box.y + (box.height - blockHeight(m, lineCount(utf16_))) * alignY;
    const Color32 c = toColor32(color);
    forEachLine(utf16_, [&](std::u16string_view line, std::size_t i) {
        float width = renderer.lineWidth(*this, line, size);
        // The pen sits on the baseline, hence the added ascent, and is rounded to whole pixels.
        Vec2 pen{std::round(box.x + (box.width - width) * alignX),
                 std::round(top + m.ascent + float(i) * m.lineHeight)};
        renderer.drawLine(*this, line, size, pen, c, clip, out);
    });
}

} // namespace engine
