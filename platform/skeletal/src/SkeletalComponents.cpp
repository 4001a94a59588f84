// SkeletalComponents.cpp — the package's component declaration.
#include "platform/skeletal/SkeletalComponents.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/skeletal/SkeletonAnimation.h"

namespace skeletal {

void registerComponents(engine::ComponentRegistry& registry) {
    registry.add<SkeletonAnimation>("SkeletonAnimation")
        .resource("skeleton",
                  static_cast<void (SkeletonAnimation::*)(SkeletonData*)>(&SkeletonAnimation::skeleton))
        .field("clip", &SkeletonAnimation::playOnStart)
        .enumField("repeat", &SkeletonAnimation::repeat,
                   {{"AsAuthored", Repeat::AsAuthored}, {"Once", Repeat::Once}, {"Loop", Repeat::Loop}})
        .field("depth", &SkeletonAnimation::depth)
        .field("speed", &SkeletonAnimation::speed);
}

} // namespace skeletal
