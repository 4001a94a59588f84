// qzSpriteAnimation.h — the frame animation player of a layered sprite (qzSprite) on the same object.
//
// Everything it does is described in anim/detail/qzSpriteAnimationPlayer.h; events go to its own object.
#pragma once

#include "framework/anim/detail/qzSpriteAnimationPlayer.h"
#include "framework/render/qzSprite.h"

namespace qz2D {

extern template class Detail::qzSpriteAnimationPlayer<qzSprite>;

class qzSpriteAnimation : public Detail::qzSpriteAnimationPlayer<qzSprite> {};

} // namespace qz2D
