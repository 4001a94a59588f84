// qzSpriteFontBase.cpp — the shared setters of both text sprites and their update bits.
#include "framework/text/detail/qzSpriteFontBase.h"

#include "framework/util/qzSetter.h"
#include "platform/engine/Log.h"
#include "platform/engine/Utf8.h"

#include <string>

namespace qz2D::Detail {

// Stores the settings shared by the text sprites and records what each change makes stale. Text
// asks for a new layout, Vertex for new positions and Color for new colours, so a setter raises
// the narrowest bit that covers its change. Font changes go through font_ and end in
// UpdateTexture(), which the concrete sprite supplies. Between OnEnable() and OnDisable() the
// sprite also listens for texture rebuilds of its font.
template <class Base> void qzSpriteFontBase<Base>::text(std::u16string_view value) {
    if (value == text_)
        return;
    if (value.size() >= std::size_t(kMaxCharacterCount)) {
        engine::log::error("Too many character on one sprite: " + std::to_string(value.size()), this);
        std::size_t keep = std::size_t(kMaxCharacterCount);
        // A cut between the two halves of a surrogate pair would leave a lone surrogate.
        if (engine::utf8::decode(value, keep - 1).length == 2)
            --keep;
        value = value.substr(0, keep);
    }
    // Read before the assignment. Replacing "abc" with "xyz" keeps the length, so only the Text
    // bit is raised and OnTextLengthChanged() is not called.
    const std::size_t oldLength = text_.size();
    text_.assign(value);
    if (text_.size() != oldLength)
        OnTextLengthChanged();
    setBits(qzUpdateFlags::Text);
}

template <class Base> void qzSpriteFontBase<Base>::fontSize(int value) {
    if (font_.fontSize() == value)
        return;
    font_.fontSize(value);
    setBits(qzUpdateFlags::Text);
}

template <class Base> void qzSpriteFontBase<Base>::fontStyle(engine::FontStyle value) {
    if (font_.fontStyle() == value)
        return;
    font_.fontStyle(value);
    setBits(qzUpdateFlags::Text);
}

template <class Base> void qzSpriteFontBase<Base>::wrapWord(bool value) {
    this->setRaising(wrapWord_, value, qzUpdateFlags::Text);
}

template <class Base> void qzSpriteFontBase<Base>::lineHeight(int value) {
    // An equal number counts as no change only while the custom height is on. With lineHeight_ at
    // 20 and the flag off, lineHeight(20) must still switch the flag on.
    if (customLineHeight_ && lineHeight_ == value)
        return;
    lineHeight_ = value;
    customLineHeight_ = true;
    setBits(qzUpdateFlags::Vertex);
}

template <class Base> void qzSpriteFontBase<Base>::customLineHeight(bool value) {
    if (!setIfChanged(customLineHeight_, value))
        return;
    // Switching off falls back to the font size, while switching on keeps the stored height.
    if (!value)
        lineHeight_ = font_.fontSize();
    setBits(qzUpdateFlags::Vertex);
}

template <class Base> void qzSpriteFontBase<Base>::letterSpacing(int value) {
    // Wrapped text goes through the full Text pass, unwrapped text only has its glyphs moved.
    if (setIfChanged(letterSpacing_, value))
        setBits(wrapWord_ ? qzUpdateFlags::Text : qzUpdateFlags::Vertex);
}

template <class Base> void qzSpriteFontBase<Base>::wordSpacing(int value) {
    if (setIfChanged(wordSpacing_, value))
        setBits(wrapWord_ ? qzUpdateFlags::Text : qzUpdateFlags::Vertex);
}

template <class Base> void qzSpriteFontBase<Base>::textAlign(TextAlignment value) {
    this->setRaising(textAlign_, value, qzUpdateFlags::Vertex);
}

template <class Base> void qzSpriteFontBase<Base>::useKerning(bool value) {
    this->setRaising(useKerning_, value, qzUpdateFlags::Vertex);
}

template <class Base> void qzSpriteFontBase<Base>::topColor(engine::Color value) {
    this->setRaising(topColor_, value, qzUpdateFlags::Color);
}

template <class Base> void qzSpriteFontBase<Base>::botColor(engine::Color value) {
    this->setRaising(botColor_, value, qzUpdateFlags::Color);
}

template <class Base> void qzSpriteFontBase<Base>::SetFont(qzBitmapFont* value) {
    // The font must be in place first, because UpdateTexture() reads font_.texture() to decide
    // whether to hide the sprite.
    font_.Set(value);
    UpdateTexture();
}

template <class Base> void qzSpriteFontBase<Base>::SetFont(engine::Font* value) {
    font_.Set(value);
    UpdateTexture();
}

template <class Base> void qzSpriteFontBase<Base>::customSize(bool /*value*/) {
    // The argument is ignored, so a caller cannot turn the custom size off on a text sprite.
    Base::customSize(true);
}

template <class Base> void qzSpriteFontBase<Base>::width(float value) {
    this->width_ = value;
    if (wrapWord_)
        setBits(qzUpdateFlags::Text);
}

template <class Base> void qzSpriteFontBase<Base>::OnEnable() {
    // The callback captures this, so OnDisable() has to remove it again. It is attached before the
    // base is enabled and removed after the base is disabled, which covers rebuilds that happen
    // during either step.
    font_.AddTextureRebuildCallback([this] { OnFontTextureRebuilt(); });
    Base::OnEnable();
}

template <class Base> void qzSpriteFontBase<Base>::OnDisable() {
    Base::OnDisable();
    font_.RemoveTextureRebuildCallback();
}

// The member definitions live in this source file, so a further base class needs its own
// instantiation here to link.
template class qzSpriteFontBase<qzLayeredSprite>;
template class qzSpriteFontBase<qzStandaloneSprite>;

} // namespace qz2D::Detail
