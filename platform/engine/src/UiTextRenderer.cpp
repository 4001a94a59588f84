/*
 * Serves text measuring and drawing from the font a text carries, with made-up metrics when it has
 * none, so layout still gets usable sizes.
 */
#include "platform/engine/UiTextRenderer.h"

#include "platform/engine/Font.h"
#include "platform/engine/UiText.h"
#include "platform/engine/Utf8.h"

namespace engine {

namespace {

// Null when the text has no font or its font object is of another type; the methods below each
// handle that case.
Font* fontOf(const UiText& text) {
    return dynamic_cast<Font*>(text.font.get());
}

} // namespace

UiFontTextRenderer& UiFontTextRenderer::shared() {
    static UiFontTextRenderer renderer;
    return renderer;
}

void UiFontTextRenderer::prepare(const UiText& text, std::u16string_view line, int pixelSize) {
    if (Font* font = fontOf(text); font && !line.empty())
        font->requestCharactersInTexture(line, pixelSize);
}

UiLineMetrics UiFontTextRenderer::metrics(const UiText& text, int pixelSize) const {
    if (const Font* font = fontOf(text))
        return {font->ascent(pixelSize), font->descent(pixelSize), font->lineHeight(pixelSize)};
    // Without a font a line is as tall as the pixel size and has no descent.
    return {float(pixelSize), 0, float(pixelSize)};
}

float UiFontTextRenderer::lineWidth(const UiText& text, std::u16string_view line, int pixelSize) const {
    if (const Font* font = fontOf(text))
        return textLineWidth(*font, line, pixelSize);
    // Guesses half the pixel size per character: 10 characters at 20 pixels measure 100.
    return float(utf8::count(line)) * float(pixelSize) * 0.5f;
}

void UiFontTextRenderer::drawLine(const UiText& text, std::u16string_view line, int pixelSize, Vec2 pen,
                                  Color32 color, const Rect* clip, DrawList2D& out) const {
    // A text without a font takes up room but draws nothing.
    if (const Font* font = fontOf(text))
        out.addTextLine(*font, line, pixelSize, pen, 1, color, clip);
}

} // namespace engine
