// qzSpriteFontOverlap.h — keeps two layered text sprites showing the same text, the overlap drawn just
// above the original (0.1 deeper in its layer's order), e.g. a highlight over a shadowed caption.
//
// Both sprites are references, not owned; either may be none or destroyed, and is then left out.
#pragma once

#include "framework/text/qzSpriteFont.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

#include <string>
#include <string_view>

namespace qz2D {

class qzSpriteFontOverlap : public engine::Component {
public:
    // Depth of the overlap above the original.
    static constexpr float kOverlapDepth = 0.1f;

    const std::u16string& text() const { return text_; }
    // When different: stored, then given to the original and to the overlap.
    void text(std::u16string_view value);
    float depth() const { return depth_; }
    // When different: stored; the original gets the depth, the overlap the depth + kOverlapDepth.
    void depth(float value);

    engine::Ref<qzSpriteFont> overlap;  // drawn above
    engine::Ref<qzSpriteFont> original; // drawn below

private:
    std::u16string text_;
    float depth_ = 0;
};

} // namespace qz2D
