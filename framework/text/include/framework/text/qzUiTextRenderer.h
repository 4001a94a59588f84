// qzUiTextRenderer.h — the framework's fonts for the texts of the engine's retained UI: the game installs
// one on its canvases (engine::UiCanvas::textRenderer) so UI texts read as the framework's text sprites do.
//
// A text whose font is a qzBitmapFont or an engine::Font uses that font; any other text uses the default
// font (the application font, set through defaultFont()). Lines are measured with
// qzTextUtility::CalcTextLine (advances in whole pixels, the bitmap font's kerning) and laid out with
// qzTextUtility::BuildTextLine. A bitmap font keeps its glyphs' proportions and is scaled from its own size
// to the pixel size asked for; its lines are lineHeight apart with the baseline baseLine below the line's
// top. A dynamic font renders at the pixel size asked for. Without any font a text measures zero and draws
// nothing.
//
// Fonts are references, not owned (each reads as none once destroyed). Main thread only; measuring and
// drawing allocate nothing once warm.
#pragma once

#include "framework/text/qzFont.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/UiTextRenderer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qz2D {

class qzUiTextRenderer final : public engine::UiTextRenderer {
public:
    qzUiTextRenderer();
    ~qzUiTextRenderer() override;

    qzFont& defaultFont() { return default_; }

    void prepare(const engine::UiText& text, std::u16string_view line, int pixelSize) override;
    engine::UiLineMetrics metrics(const engine::UiText& text, int pixelSize) const override;
    float lineWidth(const engine::UiText& text, std::u16string_view line, int pixelSize) const override;
    void drawLine(const engine::UiText& text, std::u16string_view line, int pixelSize, engine::Vec2 pen,
                  engine::Color32 color, const engine::Rect* clip, engine::DrawList2D& out) const override;

private:
    // The font a text reads, its dynamic size set to `pixelSize`.
    qzFont& fontFor(const engine::UiText& text, int pixelSize) const;

    mutable qzFont default_;
    // Wrappers of the fonts texts name, by the font's id; one whose font died is made again.
    mutable std::map<engine::InstanceId, std::unique_ptr<qzFont>> named_;
    mutable std::u16string builder_;            // scratch for line measuring
    mutable std::vector<engine::Vec3> corners_; // scratch for line layout: four per character
    mutable std::vector<engine::Vec2> uvs_;
};

} // namespace qz2D
