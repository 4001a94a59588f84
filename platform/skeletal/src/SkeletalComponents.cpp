// SkeletalComponents.cpp — the package's component declaration.
#include "platform/skeletal/SkeletalComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/skeletal/SkeletonPlayer.h"

namespace skeletal {

// Declares SkeletonPlayer and its document fields to the registry. The cast picks the setter,
// since skeleton names both a getter and a setter, and playOnStart is written as "clip" in
// documents, so renaming either side needs care.
void registerComponents(engine::ComponentRegistry& registry) {
    registry.add<SkeletonPlayer>("SkeletonPlayer")
        .resource("skeleton", static_cast<void (SkeletonPlayer::*)(SkeletonData*)>(&SkeletonPlayer::skeleton))
        .field("clip", &SkeletonPlayer::playOnStart)
        .enumField("repeat", &SkeletonPlayer::repeat,
                   {{"AsAuthored", Repeat::AsAuthored}, {"Once", Repeat::Once}, {"Loop", Repeat::Loop}})
        .field("depth", &SkeletonPlayer::depth)
        .field("speed", &SkeletonPlayer::speed);
}

} // namespace skeletal
