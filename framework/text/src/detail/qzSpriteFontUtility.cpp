// qzSpriteFontUtility.cpp — text sprites made for layout documents.
#include "framework/text/detail/qzSpriteFontUtility.h"

#include "framework/text/qzSpriteFont.h"
#include "platform/engine/Object.h"
#include "platform/engine/Shader.h"

namespace qz2D::Detail {

namespace {

// The object's text sprite, added when missing, with `shader` when it has none.
qzSpriteFont& spriteFontOn(engine::Object& object, std::string_view shader) {
    qzSpriteFont* sprite = object.getComponent<qzSpriteFont>();
    // A second call on the same object reuses its sprite and overwrites the settings instead of
    // adding another component.
    if (!sprite)
        sprite = &object.addComponent<qzSpriteFont>();
    // A shader already set is kept, even when the new font is of the other kind.
    if (!sprite->shader())
        sprite->shader(engine::findShader(shader));
    return *sprite;
}

} // namespace

qzSpriteFont& qzSpriteFontUtility::NewSpriteFont(engine::Object& object, engine::Font* dynamicFont,
                                                 int fontSize, engine::Color color,
                                                 std::u16string_view text) {
    qzSpriteFont& sprite = spriteFontOn(object, "qz2D/Alpha Blended (Use Vertex Color)");
    // The font goes in before the size, because fontSize() writes through font_ and would change
    // the asset of a bitmap font still set there.
    sprite.SetFont(dynamicFont);
    sprite.fontSize(fontSize);
    sprite.color(color);
    sprite.text(text);
    return sprite;
}

// Takes no size, since a bitmap font carries its own and setting one here would rewrite it for
// other users of the asset.
qzSpriteFont& qzSpriteFontUtility::NewSpriteFont(engine::Object& object, qzBitmapFont* bitmapFont,
                                                 engine::Color color, std::u16string_view text) {
    qzSpriteFont& sprite = spriteFontOn(object, "qz2D/Alpha Blended");
    sprite.SetFont(bitmapFont);
    sprite.color(color);
    sprite.text(text);
    return sprite;
}

} // namespace qz2D::Detail
