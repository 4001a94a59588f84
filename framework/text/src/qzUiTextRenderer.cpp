#include "framework/text/qzUiTextRenderer.h"

#include "framework/text/qzBitmapFont.h"
#include "framework/text/qzTextUtility.h"
#include "platform/engine/Font.h"
#include "platform/engine/UiText.h"

#include <algorithm>
#include <limits>

namespace qz2D {

namespace {

// Pixels per font pixel: a bitmap font scales from its own size, a dynamic one renders at the size.
float scaleOf(const qzFont& font, int pixelSize) {
    const qzBitmapFont* bitmap = font.bitmapFont();
    return bitmap && bitmap->size > 0 ? float(pixelSize) / float(bitmap->size) : 1.0f;
}

// The top of "j" above the baseline at the font's size, as BuildTextLine takes it for a dynamic font.
float jTop(const engine::Font& font, int size) {
    engine::CharacterInfo info;
    return font.getCharacterInfo(u'j', info, size) ? std::max(info.vert.yMin(), info.vert.yMax()) : 0.0f;
}

} // namespace

qzUiTextRenderer::qzUiTextRenderer() = default;
qzUiTextRenderer::~qzUiTextRenderer() = default;

qzFont& qzUiTextRenderer::fontFor(const engine::UiText& text, int pixelSize) const {
    qzFont* font = &default_;
    engine::EngineObject* named = text.font.get();
    auto* bitmap = dynamic_cast<qzBitmapFont*>(named);
    auto* dynamic = dynamic_cast<engine::Font*>(named);
    if (bitmap || dynamic) {
        std::unique_ptr<qzFont>& slot = named_[named->instanceId()];
        if (!slot || (!slot->bitmapFont() && !slot->dynamicFont())) {
            slot = std::make_unique<qzFont>();
            if (bitmap)
                slot->Set(bitmap);
            else
                slot->Set(dynamic);
        }
        font = slot.get();
    }
    // Setting the size of a bitmap font would write the shared asset; it is scaled instead.
    if (!font->bitmapFont() && font->dynamicFont())
        font->fontSize(pixelSize);
    return *font;
}

void qzUiTextRenderer::prepare(const engine::UiText& text, std::u16string_view line, int pixelSize) {
    fontFor(text, pixelSize).RequestCharactersInTexture(line);
}

engine::UiLineMetrics qzUiTextRenderer::metrics(const engine::UiText& text, int pixelSize) const {
    const qzFont& font = fontFor(text, pixelSize);
    if (const qzBitmapFont* bitmap = font.bitmapFont()) {
        const float k = scaleOf(font, pixelSize);
        return {float(bitmap->baseLine) * k, -float(bitmap->lineHeight - bitmap->baseLine) * k,
                float(bitmap->lineHeight) * k};
    }
    if (const engine::Font* dynamic = font.dynamicFont())
        return {dynamic->ascent(pixelSize), dynamic->descent(pixelSize), dynamic->lineHeight(pixelSize)};
    return {};
}

float qzUiTextRenderer::lineWidth(const engine::UiText& text, std::u16string_view line, int pixelSize) const {
    const qzFont& font = fontFor(text, pixelSize);
    float width = 0;
    int next = 0;
    builder_.clear();
    qzTextUtility::CalcTextLine(width, next, builder_, line, 0, std::numeric_limits<float>::max(), font, 0, 0,
                                false, false, false);
    return width * scaleOf(font, pixelSize);
}

void qzUiTextRenderer::drawLine(const engine::UiText& text, std::u16string_view line, int pixelSize,
                                engine::Vec2 pen, engine::Color32 color, const engine::Rect* clip,
                                engine::DrawList2D& out) const {
    qzFont& font = fontFor(text, pixelSize);
    const engine::Texture2D* texture = font.texture();
    if (!texture || line.empty())
        return;
    corners_.assign(line.size() * 4, engine::Vec3(0));
    uvs_.assign(line.size() * 4, engine::Vec2(0));
    // Both layouts run y down from a reference line: the line's top for a bitmap font, the top of "j"
    // plus the size for a dynamic one. `baseline` is where the pen's baseline lies in that frame.
    float baseline = 0;
    if (const qzBitmapFont* bitmap = font.bitmapFont()) {
        qzTextUtility::BuildTextLine(corners_, uvs_, line, *bitmap, 0, pixelSize, 0, 0);
        baseline = float(bitmap->baseLine);
    } else if (engine::Font* dynamic = font.dynamicFont()) {
        qzTextUtility::BuildTextLine(corners_, uvs_, line, *dynamic, 0, pixelSize, 0, 0);
        baseline = jTop(*dynamic, pixelSize) + float(pixelSize);
    } else {
        return;
    }
    const float k = scaleOf(font, pixelSize);
    for (std::size_t i = 0; i < line.size(); ++i) {
        const engine::Vec3* v = &corners_[i * 4];
        const engine::Vec2* uv = &uvs_[i * 4];
        float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
        for (int c = 1; c < 4; ++c) {
            x0 = std::min(x0, v[c].x), x1 = std::max(x1, v[c].x);
            y0 = std::min(y0, v[c].y), y1 = std::max(y1, v[c].y);
        }
        if (x1 <= x0 || y1 <= y0)
            continue; // a line feed, a space or a character the font lacks
        // Each corner's texture coordinates go to the corner it sits at: top left, top right, bottom
        // right, bottom left (y down).
        engine::DrawList2D::CornerUvs corners;
        for (int c = 0; c < 4; ++c) {
            int slot = v[c].y == y0 ? (v[c].x == x0 ? 0 : 1) : (v[c].x == x0 ? 3 : 2);
            corners[std::size_t(slot)] = uv[c];
        }
        engine::Rect pixels{pen.x + x0 * k, pen.y + (y0 - baseline) * k, (x1 - x0) * k, (y1 - y0) * k};
        out.addQuad(pixels, corners, color, texture, clip);
    }
}

} // namespace qz2D
