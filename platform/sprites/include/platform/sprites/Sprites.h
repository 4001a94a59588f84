// Sprites.h — the sprite package: what the game screens draw with.
//
// Components (namespace sprites), each on a scene object:
//   Sprite           an atlas frame at its own or a custom size (Sprite.h)
//   BorderedSprite   a nine-slice frame resized with its borders kept (BorderedSprite.h)
//   TextSprite       a text in a bitmap or dynamic font, with its lines' drawn widths (TextSprite.h)
//   SpriteAnimation  frame clips of the Sprite on its object (SpriteAnimation.h)
//   ClippingPlane    a rectangle that clips what is added to it (ClippingPlane.h)
// and, for all of them, the placement (in the layer above, or stand-alone in a perspective world) and
// hiding (Element.h); every text sprite of a world (TextSprites.h); the baked bitmap fonts as resources
// "font/<name>" (Fonts.h) and the packed atlases as "atlas/<atlas>" (Atlases.h); the components' fields
// for screen documents (SpriteComponents.h). Atlases and bitmap fonts are the framework's (qz2D::qzAtlas,
// qz2D::qzBitmapFont).
//
// Ownership: each component adds its framework parts to its own object at creation; the object owns them
// and they go with it. Assets (atlases, regions, fonts, clips) are referred to, never owned: the world
// holds them. There is one provider, the framework; nothing here needs a network or a device.
//
// Failures are quiet: a missing frame, a sprite animation without a sprite, a font file that cannot load
// log one line each and leave things as they were. Nothing here throws; main thread only.
#pragma once

#include "platform/sprites/Atlases.h"
#include "platform/sprites/BorderedSprite.h"
#include "platform/sprites/ClippingPlane.h"
#include "platform/sprites/Element.h"
#include "platform/sprites/Fonts.h"
#include "platform/sprites/Sprite.h"
#include "platform/sprites/SpriteAnimation.h"
#include "platform/sprites/SpriteComponents.h"
#include "platform/sprites/TextSprite.h"
#include "platform/sprites/TextSprites.h"
