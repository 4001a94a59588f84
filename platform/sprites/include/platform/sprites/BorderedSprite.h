// BorderedSprite.h — a nine-slice sprite of the package: its frame's borders keep their size while the
// sprite is resized (only the edges' middles and the centre stretch). Width and height are the panel's.
//
// The borders come from the frame (qz2D::qzTextureInfo::borderLeft … borderTop); everything else is as
// Sprite.h says.
#pragma once

#include "platform/sprites/Sprite.h"

namespace sprites {

class BorderedSprite : public engine::Copyable<BorderedSprite, Sprite> {
protected:
    qz2D::qzSpriteType spriteType() const override { return qz2D::qzSpriteType::Sliced; }
};

} // namespace sprites
