// qzSpriteFontOverlap.cpp — one text on two layered text sprites, one drawn above the other.
#include "framework/text/qzSpriteFontOverlap.h"

namespace qz2D {

void qzSpriteFontOverlap::text(std::u16string_view value) {
    if (value == text_)
        return;
    text_.assign(value);
    if (qzSpriteFont* s = original.get())
        s->text(text_);
    if (qzSpriteFont* s = overlap.get())
        s->text(text_);
}

void qzSpriteFontOverlap::depth(float value) {
    if (value == depth_)
        return;
    depth_ = value;
    if (qzSpriteFont* s = original.get())
        s->depth(value);
    if (qzSpriteFont* s = overlap.get())
        s->depth(value + kOverlapDepth);
}

} // namespace qz2D
