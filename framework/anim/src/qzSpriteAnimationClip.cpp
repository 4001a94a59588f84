// qzSpriteAnimationClip.cpp — frames, events and the clip's two caches.
#include "framework/anim/qzSpriteAnimationClip.h"

#include "platform/engine/EngineMath.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <limits>

namespace qz2D {

// Needs the list in ascending frame order. A miss answers the complement of the insertion point,
// which is always negative: for frames 2, 5, 9 and a search for 6, lo ends at 2 and the answer is
// ~2 = -3. An empty list gives -1. When several events share the frame, the index may be that of
// any of them.
int qzSpriteAnimationClip::EventInfo::SearchComparer::BinarySearch(
    const std::vector<std::shared_ptr<EventInfo>>& list, int frame) {
    int lo = 0;
    int hi = int(list.size()) - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        // A none entry counts as earlier than every frame.
        const int at =
            list[std::size_t(mid)] ? list[std::size_t(mid)]->frame : std::numeric_limits<int>::min();
        if (at == frame)
            return mid;
        if (at < frame)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return ~lo;
}

void qzSpriteAnimationClip::frameRate(float value) {
    // The comparison uses the value as given, before it is raised to at least 1 and rounded.
    if (value == frameRate_)
        return;
    frameRate_ = engine::math::roundToEven(std::max(value, 1.0f));
}

int qzSpriteAnimationClip::GetTotalFrames() const {
    int total = 0;
    for (const FrameInfo& info : frameInfos)
        total += info.frames;
    return total;
}

// Running totals, built on the first call and then shared: durations 3, 2, 4 become 3, 5, 9. A
// state takes its total from the last entry and finds the info for a frame with an upper-bound
// search, so frame 3 falls in the second info.
std::shared_ptr<const std::vector<int>> qzSpriteAnimationClip::GetFrameInfoFrames() {
    if (!frameInfoFrames) {
        auto frames = std::make_shared<std::vector<int>>();
        frames->reserve(frameInfos.size());
        int total = 0;
        for (const FrameInfo& info : frameInfos)
            frames->push_back(total += info.frames);
        frameInfoFrames = std::move(frames);
    }
    return frameInfoFrames;
}

// Seconds at speed 1: 9 frames at a rate of 12 last 0.75.
float qzSpriteAnimationClip::GetLength() const {
    return float(GetTotalFrames()) / frameRate_;
}

void qzSpriteAnimationClip::AddFrame(qzTextureInfo* info, int frames) {
    frameInfos.push_back({info, frames});
}

void qzSpriteAnimationClip::AddFrameAt(int idx, qzTextureInfo* info, int frames) {
    InsertFrameInfo(idx, {info, frames});
}

void qzSpriteAnimationClip::InsertFrameInfo(int idx, FrameInfo frameInfo) {
    // An index equal to the size is valid and appends. The sign is tested first because the cast
    // would turn a negative index into a huge one.
    if (idx < 0 || std::size_t(idx) > frameInfos.size()) {
        engine::log::error("clip " + name() + ": no frame index " + std::to_string(idx) + " to insert at (" +
                               std::to_string(frameInfos.size()) + " frame infos)",
                           this);
        return;
    }
    frameInfos.insert(frameInfos.begin() + idx, std::move(frameInfo));
}

void qzSpriteAnimationClip::RemoveFrame(const FrameInfo& frameInfo) {
    // Only the first equal entry goes; later duplicates stay.
    const auto it = std::find(frameInfos.begin(), frameInfos.end(), frameInfo);
    if (it != frameInfos.end())
        frameInfos.erase(it);
}

qzSpriteAnimationClip::EventInfo& qzSpriteAnimationClip::AddEmptyEvent(int frame) {
    auto event = std::make_shared<EventInfo>();
    event->frame = frame;
    // The reference is taken before the pointer is moved away. It stays valid because the list
    // then owns the same heap object.
    EventInfo& ref = *event;
    AddEvent(std::move(event));
    return ref;
}

void qzSpriteAnimationClip::AddEvent(std::shared_ptr<EventInfo> eventInfo) {
    if (!eventInfo)
        return;
    const int frame = eventInfo->frame;
    // A none entry compares as equal to the new frame, so it never stops the search by itself.
    const auto frameAt = [&](std::size_t i) { return eventInfos[i] ? eventInfos[i]->frame : frame; };
    std::size_t at = eventInfos.size();
    // Keeps the list ordered by frame, with a new event placed after those already on its frame:
    // adding 5 to 2, 5, 5, 9 inserts at index 3. If no gap fits, the event goes to the end.
    if (!eventInfos.empty() && frame < frameAt(0))
        at = 0;
    else
        for (std::size_t i = 1; i < eventInfos.size(); ++i)
            if (frameAt(i - 1) <= frame && frame < frameAt(i)) {
                at = i;
                break;
            }
    eventInfos.insert(eventInfos.begin() + std::ptrdiff_t(at), std::move(eventInfo));
}

void qzSpriteAnimationClip::RemoveEvent(const EventInfo& eventInfo) {
    // Matches by address, so another event with equal fields is left alone.
    const auto it = std::find_if(eventInfos.begin(), eventInfos.end(),
                                 [&](const std::shared_ptr<EventInfo>& e) { return e.get() == &eventInfo; });
    if (it != eventInfos.end())
        eventInfos.erase(it);
}

std::shared_ptr<const qzSpriteAnimationClip::FrameToEventDict> qzSpriteAnimationClip::GetFrameToEventDict() {
    if (!frameToEventDict) {
        // Events on one frame keep their list order, which is the order they fire in when played
        // forwards.
        auto dict = std::make_shared<FrameToEventDict>();
        for (const auto& event : eventInfos)
            if (event)
                (*dict)[event->frame].push_back(event);
        frameToEventDict = std::move(dict);
    }
    return frameToEventDict;
}

} // namespace qz2D
