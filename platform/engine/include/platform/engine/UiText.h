// UiText.h — a text element of the retained UI: lines of text drawn in its element's rectangle.
//
// The text is UTF-8; lines break at '\n' only (no wrapping). fontSize is in UI units: the canvas draws at
// fontSize × scaleFactor pixels, rounded. The alignment places the block of lines in the element's
// rectangle (rows upper, middle, lower; columns left, centre, right), each line aligned on its own; pens
// land on whole pixels so glyph edges stay sharp. Measuring and drawing go through the canvas's text
// renderer (UiTextRenderer.h), which also says what `font` may be.
//
// Needs a UiElement on the same object to be drawn; measuring works without one.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/DrawList2D.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Types.h"

#include <string>
#include <string_view>

namespace engine {

class UiTextRenderer;

class UiText : public Component {
public:
    int fontSize = 14; // UI units
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
    Ref<EngineObject> font; // none: the renderer's own default

    void setText(std::string_view utf8);
    const std::string& text() const { return text_; }
    std::u16string_view utf16() const { return utf16_; }

    // Width of the widest line and height of all lines in UI units, as the canvas above draws them; zero
    // outside a canvas.
    Vec2 measuredSize() const;

    // ---- used by the canvas
    // The glyph size in pixels for a canvas scale (at least 1).
    int pixelSize(float scale) const;
    // Readies every line's glyphs (may rebuild a font texture).
    void prepare(UiTextRenderer& renderer, int pixelSize) const;
    // Size of the lines in pixels.
    Vec2 measurePixels(const UiTextRenderer& renderer, int pixelSize) const;
    // Appends the glyphs, aligned in `box` (drawable pixels, origin top left), cut by `clip` when given.
    void draw(const UiTextRenderer& renderer, int pixelSize, const Rect& box, const Rect* clip,
              DrawList2D& out) const;

private:
    std::string text_;
    std::u16string utf16_; // the text as the fonts read it, kept with text_
};

} // namespace engine
