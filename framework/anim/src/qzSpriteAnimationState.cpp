// qzSpriteAnimationState.cpp — sampling a clip at a time and firing the events of the frames passed.
#include "framework/anim/qzSpriteAnimationState.h"

#include "framework/util/qzMath.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace qz2D {
namespace {

// Clips with more events than this look them up by frame instead of scanning the list.
constexpr std::size_t kEventScanLimit = 8;

// |x| truncated to a whole number, saturated to the int range (NaN gives 0) so that no time converts out
// of range.
int truncatedMagnitude(float x) {
    const float a = std::fabs(x);
    if (std::isnan(a))
        return 0;
    return a < 2147483648.0f ? int(a) : INT_MAX;
}

} // namespace

qzSpriteAnimationState::qzSpriteAnimationState(qzSpriteAnimationClip& source)
    : qzSpriteAnimationState(source.name(), source) {}

qzSpriteAnimationState::qzSpriteAnimationState(std::string stateName, qzSpriteAnimationClip& source)
    : clip(source), name(std::move(stateName)), wrapMode(source.wrapMode), stopAction(source.stopAction),
      frameInfoFrames(source.GetFrameInfoFrames()) {
    totalFrames = frameInfoFrames->empty() ? 0 : frameInfoFrames->back();
    length = float(totalFrames) / source.frameRate_;
    speed = source.speed;
    if (source.eventInfos.size() > kEventScanLimit)
        frameToEventDict = source.GetFrameToEventDict();
}

float qzSpriteAnimationState::timeOfFrame(int frame, float frameRate) {
    if (!(frameRate > 0) || frame == 0)
        return 0.0f;
    float t = float(frame) / frameRate;
    const float away = frame > 0 ? INFINITY : -INFINITY;
    const int want = frame > 0 ? frame : -frame;
    while (truncatedMagnitude(t * frameRate) < want && std::isfinite(t))
        t = std::nextafter(t, away);
    return t;
}

int qzSpriteAnimationState::GetCurrentIndex() {
    const qzSpriteAnimationClip* c = clip.get();
    if (!c)
        return -1;
    if (totalFrames == 1)
        return 0;
    if (totalFrames <= 0)
        return -1;
    const int f = truncatedMagnitude(time * c->frameRate_);
    frame = f;
    int w;
    if (wrapMode == engine::WrapMode::PingPong) {
        const bool backward = (f / totalFrames) % 2 != 0;
        w = backward ? totalFrames - 1 - f % totalFrames : f % totalFrames;
    } else {
        w = qzMath::Wrap(f, totalFrames - 1, wrapMode);
    }
    const std::vector<int>& cumulative = *frameInfoFrames;
    if (cachedIndex >= 1 && std::size_t(cachedIndex) < cumulative.size() &&
        cumulative[std::size_t(cachedIndex) - 1] <= w && w < cumulative[std::size_t(cachedIndex)])
        return cachedIndex;
    // Frame w belongs to the first frame info whose cumulative count exceeds w.
    cachedIndex = int(std::upper_bound(cumulative.begin(), cumulative.end(), w) - cumulative.begin());
    return cachedIndex;
}

void qzSpriteAnimationState::TriggerEvents(engine::Object& target, int start, int end) {
    if (!clip || clip->eventInfos.empty())
        return;
    const engine::Ref<engine::Object> alive(target);
    const std::int64_t n = totalFrames;
    // 64-bit: the unwrapped frames may reach the int range's end.
    for (std::int64_t i = start; i <= end && alive && clip; ++i) {
        if (n == 0) {
            TriggerEvents(target, 0, false);
        } else if (wrapMode == engine::WrapMode::Loop) {
            const int w = int(i % n);
            if (i >= 1 && w == 0)
                TriggerEvents(target, int(n), false); // the end of the cycle comes before its restart
            if (alive)
                TriggerEvents(target, w, false);
        } else if (wrapMode == engine::WrapMode::PingPong) {
            const std::int64_t cycle = i / n;
            if (cycle % 2 != 0)
                TriggerEvents(target, int(n * (cycle + 1) - i), true);
            else
                TriggerEvents(target, int(i % n), false);
        } else {
            TriggerEvents(target, int(i), false);
        }
    }
}

void qzSpriteAnimationState::TriggerEvents(engine::Object& target, int wrappedIndex, bool reversed) {
    using EventList = qzSpriteAnimationClip::EventList;
    const engine::Ref<engine::Object> alive(target);
    const auto dict = frameToEventDict; // the map never changes; this copy keeps it through the walk
    const EventList* fixed = nullptr;
    if (dict) {
        const auto it = dict->find(wrappedIndex);
        if (it == dict->end())
            return;
        fixed = &it->second;
    }
    // Without the map the clip's own list is walked by index and looked up again at every step: a handler
    // may add or remove events, or destroy the clip.
    const auto list = [&]() -> const EventList* {
        return fixed ? fixed : clip ? &clip->eventInfos : nullptr;
    };
    const EventList* events = list();
    const std::size_t n = events ? events->size() : 0;
    for (std::size_t k = 0; k < n && alive; ++k) {
        events = list();
        if (!events)
            return;
        const std::size_t i = reversed ? n - 1 - k : k;
        if (i >= events->size())
            continue;
        const std::shared_ptr<EventInfo> event = (*events)[i]; // kept alive through its handler
        if (event && event->frame == wrappedIndex)
            Trigger(*alive, *event);
    }
}

void qzSpriteAnimationState::Trigger(engine::Object& target, const EventInfo& event) {
    if (event.methodName.empty())
        return;
    using P = qzSpriteAnimationClip::ParamType;
    const std::string_view method = event.methodName;
    switch (event.paramType) {
    case P::None:
        target.sendMessage(method, {}, event.msgOptions);
        break;
    case P::String:
        target.sendMessage(method, event.stringParam, event.msgOptions);
        break;
    case P::Float:
        target.sendMessage(method, event.floatParam, event.msgOptions);
        break;
    case P::Int:
        target.sendMessage(method, event.intParam, event.msgOptions);
        break;
    case P::Bool:
        target.sendMessage(method, event.boolParam(), event.msgOptions);
        break;
    case P::Object:
        target.sendMessage(method, event.objectParam, event.msgOptions);
        break;
    default:
        break;
    }
}

} // namespace qz2D
