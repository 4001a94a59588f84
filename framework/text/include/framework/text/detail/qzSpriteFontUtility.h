// qzSpriteFontUtility.h — the text-sprite factories used by layout documents, beside the sprite factories
// of qzSpriteUtility (reachable through this class too). They live with the text sprites because the
// render library stands below the text library and must not know them.
#pragma once

#include "framework/render/detail/qzSpriteUtility.h"
#include "platform/engine/Font.h"
#include "platform/engine/Types.h"

#include <string_view>

namespace engine {
class Object;
}

namespace qz2D {
class qzBitmapFont;
class qzSpriteFont;
} // namespace qz2D

namespace qz2D::Detail {

class qzSpriteFontUtility : public qzSpriteUtility {
public:
    // The object's qzSpriteFont (added when missing) set up through its setters: an unset shader becomes
    // "qz2D/Alpha Blended (Use Vertex Color)" (the glyph texture gives only alpha), then the font, the
    // size, the colour and the text.
    static qzSpriteFont& NewSpriteFont(engine::Object& object, engine::Font* dynamicFont, int fontSize,
                                       engine::Color color, std::u16string_view text);
    // The same with a bitmap font, whose glyphs have their own size and colours: an unset shader becomes
    // "qz2D/Alpha Blended".
    static qzSpriteFont& NewSpriteFont(engine::Object& object, qzBitmapFont* bitmapFont, engine::Color color,
                                       std::u16string_view text);
};

} // namespace qz2D::Detail
