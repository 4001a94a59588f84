// UiTextRenderer.h — how the retained UI measures and draws the text of a UiText.
//
// The canvas splits a text at line feeds, aligns the lines and asks its renderer only about single lines
// at a pixel size, so any font system can serve by answering these questions. A canvas uses the renderer
// it is given (UiCanvas::textRenderer) or the built-in UiFontTextRenderer; the framework's text provides
// one over its own fonts for the game to install.
//
// Every text of a frame is prepared before any is drawn: a font texture rebuilt by a later text cannot
// leave stale glyphs in an earlier one.
#pragma once

#include "platform/engine/DrawList2D.h"
#include "platform/engine/Types.h"

#include <string_view>

namespace engine {

class UiText;

// Vertical metrics of a line in pixels.
struct UiLineMetrics {
    float ascent = 0;     // above the baseline, positive
    float descent = 0;    // below the baseline, negative
    float lineHeight = 0; // baseline to baseline
};

class UiTextRenderer {
public:
    virtual ~UiTextRenderer() = default;

    // Makes the glyphs of one line ready at the pixel size; the only call that may rebuild a texture.
    virtual void prepare(const UiText& text, std::u16string_view line, int pixelSize) = 0;
    virtual UiLineMetrics metrics(const UiText& text, int pixelSize) const = 0;
    // Width of one prepared line in pixels.
    virtual float lineWidth(const UiText& text, std::u16string_view line, int pixelSize) const = 0;
    // Appends the glyph quads of one prepared line, its pen starting at `pen` on the baseline (drawable
    // pixels, origin top left).
    virtual void drawLine(const UiText& text, std::u16string_view line, int pixelSize, Vec2 pen,
                          Color32 color, const Rect* clip, DrawList2D& out) const = 0;
};

// The built-in renderer. A text whose font is an engine::Font draws with it (glyphs on demand in the
// font's texture). Any other font, or none, gets a plain estimate that draws nothing: half the pixel size
// per code point and lines one pixel size apart, as the headless GUI measures.
class UiFontTextRenderer final : public UiTextRenderer {
public:
    // One for every canvas without a renderer of its own; it keeps no state.
    static UiFontTextRenderer& shared();

    void prepare(const UiText& text, std::u16string_view line, int pixelSize) override;
    UiLineMetrics metrics(const UiText& text, int pixelSize) const override;
    float lineWidth(const UiText& text, std::u16string_view line, int pixelSize) const override;
    void drawLine(const UiText& text, std::u16string_view line, int pixelSize, Vec2 pen, Color32 color,
                  const Rect* clip, DrawList2D& out) const override;
};

} // namespace engine
