// Skeletal.h — bone animation: what the game gets for its heart and any other jointed figure.
//
// A skeleton (SkeletonData.h) is a tree of bones with a setup pose, package sprites attached to bones,
// and clips that key each bone's rotation, translation and scale over time and fire named events at key
// times. Skeletons are data files read once at start (SkeletonFile.h) and held by the world as resources
// "skeletal/<name>". The SkeletonPlayer component (SkeletonPlayer.h) plays one clip at a time on
// its object, moves the attached sprites after each frame's updates and raises the clip's events; the
// documents set it up through the fields of SkeletalComponents.h. The pose arithmetic is BonePose.h.
//
// Ownership: the world owns the skeletons; a component refers to one and owns the objects it makes for
// the attachments (children of its own object, gone with it).
//
// Providers: one, this package over the sprite package; nothing here needs a network or a device.
//
// Failures are quiet: a skeleton file that breaks a rule is refused with one error line naming the file
// and the field; a clip index or name the skeleton lacks logs one warning and changes nothing. Nothing
// here throws; main thread only.
#pragma once

#include "platform/skeletal/BonePose.h"
#include "platform/skeletal/SkeletalComponents.h"
#include "platform/skeletal/SkeletonData.h"
#include "platform/skeletal/SkeletonFile.h"
#include "platform/skeletal/SkeletonPlayer.h"
