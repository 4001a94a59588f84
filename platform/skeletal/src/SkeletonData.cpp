// SkeletonData.cpp — key sampling and clip poses.
#include "platform/skeletal/SkeletonData.h"

#include <algorithm>

namespace skeletal {

// Samples keyed channels and lays them over the bones' setup poses to give a clip's local pose.
// ClipData::pose calls sampleKeys once per timeline; outside the keyed span the nearest end key's
// value holds, which also leaves the search a key on both sides. The index lookups answer the
// first match or -1.
engine::Vec2 sampleKeys(std::span<const Key> keys, float time) {
    if (keys.empty())
        return {0, 0};
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // The first key after `time`; the one before it starts the segment.
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& from = *(next - 1);
    const Key& to = *next;
    float u = (time - from.time) / (to.time - from.time);
    // The curve is the starting key's, so one on the last key shapes nothing. Smooth turns u =
    // 0.25 into 0.0625 * 2.5 = 0.15625.
    if (from.curve == KeyCurve::Smooth)
        u = u * u * (3 - 2 * u);
    return from.value + (to.value - from.value) * u;
}

void ClipData::pose(std::span<const BoneData> bones, float time, std::span<BonePose> local) const {
    // Starting from the setup pose resets the channels that this clip does not key.
    for (std::size_t i = 0; i < bones.size(); ++i)
        local[i] = bones[i].setup;
    for (const Timeline& line : timelines) {
        BonePose& p = local[std::size_t(line.bone)];
        const BonePose& setup = bones[std::size_t(line.bone)].setup;
        const engine::Vec2 v = sampleKeys(line.keys, time);
        switch (line.channel) {
        case Channel::Rotation:
            p.rotation = setup.rotation + v.x;
            break;
        case Channel::Translation:
            p.position = setup.position + v;
            break;
        case Channel::Scale:
            // Scale multiplies where the others add: setup 2 with key 1.1 gives 2.2, while setup
            // rotation 10 with key 5 gives 15.
            p.scale = setup.scale * v;
            break;
        }
    }
}

int SkeletonData::boneIndex(std::string_view name) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name)
            return int(i);
    return -1;
}

int SkeletonData::clipIndex(std::string_view name) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == name)
            return int(i);
    return -1;
}

void SkeletonData::setupPose(std::span<BonePose> local) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        local[i] = bones[i].setup;
}

} // namespace skeletal
