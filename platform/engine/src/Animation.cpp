/*
 * Plays keyframe clips on an object: it keeps one state per clip name, moves the play heads, poses
 * the transforms and sends the clips' timed events as messages. Update hands the enabled states in
 * order to advance, which finds the new time, has writePose apply the curves and collectCrossings
 * gather the events passed, then sends those. Handlers may call back into the component, so play,
 * stop and edits to the clip list bump changes_, which advance compares after each message. A
 * clip's revision_ plays the same part for its tracks: writePose binds them again when it differs.
 */
#include "platform/engine/Animation.h"

#include "platform/engine/EngineMath.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// How a state moves once its wrap mode and length are known.
enum class Playback { Once, Loop, PingPong, Hold };

// A clip of length 0 cannot cycle, so Loop and PingPong become Hold; the period that
// collectCrossings divides by is therefore above 0.
Playback playbackFor(WrapMode mode, float length) {
    switch (mode) {
    case WrapMode::Loop:
        return length > 0 ? Playback::Loop : Playback::Hold;
    case WrapMode::PingPong:
        return length > 0 ? Playback::PingPong : Playback::Hold;
    case WrapMode::ClampForever:
        return Playback::Hold;
    default:
        return Playback::Once; // Default, Once and Clamp
    }
}

// Where the play head stands in the clip for a state time that has already been wrapped.
float headFor(Playback mode, float time, float length) {
    switch (mode) {
    case Playback::Loop:
        return math::repeat(time, length);
    case Playback::PingPong:
        return math::pingPong(time, length);
    default:
        return std::clamp(time, 0.0f, length);
    }
}

// overrideAxes adds 0, 1 and 2 to these, so the X, Y and Z properties of each kind must stay
// consecutive in AnimatedProperty.
constexpr int kPositionTracks = int(AnimatedProperty::PositionX);
constexpr int kRotationTracks = int(AnimatedProperty::RotationX);
constexpr int kScaleTracks = int(AnimatedProperty::ScaleX);

// Replaces the components of v that have a track among the three starting at `first`; false when none has.
bool overrideAxes(const std::array<int, kAnimatedPropertyCount>& track,
                  std::span<const AnimationTrack> tracks, int first, float t, Vec3& v) {
    bool any = false;
    for (int axis = 0; axis < 3; ++axis)
        if (int i = track[std::size_t(first + axis)]; i >= 0) {
            v[axis] = tracks[std::size_t(i)].curve.evaluate(t);
            any = true;
        }
    return any;
}

} // namespace

// ---------------------------------------------------------------- clips

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrapMode)
    : EngineObject(std::move(name)), length_(length > 0 ? length : 0), wrapMode_(wrapMode) {}

void AnimationClip::addTrack(std::string path, AnimatedProperty property, AnimationCurve curve) {
    if (curve.length() > 0)
        length_ = std::max(length_, curve.keys().back().time);
    tracks_.push_back({std::move(path), property, std::move(curve)});
    // Makes states already bound to this clip rebuild their bindings at the next pose. addEvent
    // needs no such mark, since events are read from the clip at every step.
    ++revision_;
}

void AnimationClip::addEvent(AnimationEvent event) {
    event.time = std::max(event.time, 0.0f);
    length_ = std::max(length_, event.time);
    // upper_bound puts an event after those with the same time, so simultaneous events keep the
    // order they were added in.
    auto at = std::upper_bound(events_.begin(), events_.end(), event.time,
                               [](float t, const AnimationEvent& e) { return t < e.time; });
    events_.insert(at, std::move(event));
}

void AnimationClip::addEvent(float time, std::string function, MessageArg argument, SendOptions options) {
    addEvent(AnimationEvent{time, std::move(function), std::move(argument), options});
}

float AnimationState::length() const {
    return clip_ ? clip_->length() : 0.0f;
}

// ---------------------------------------------------------------- clip management

Animation::Animation(const Animation& other)
    : Copyable(other), defaultClip_(other.defaultClip_), playAutomatically_(other.playAutomatically_) {
    // The time, enabled flag and fresh mark are not carried over, so a copy does not take up the
    // original's playback midway.
    for (const auto& s : other.states_) {
        auto copy = std::make_unique<AnimationState>();
        copy->name_ = s->name_;
        copy->clip_ = s->clip_;
        copy->owned_ = s->owned_;
        copy->speed = s->speed;
        copy->wrapMode = s->wrapMode;
        states_.push_back(std::move(copy)); // bound to the copy's own transforms at its first step
    }
}

AnimationState* Animation::addClip(Ref<AnimationClip> clip) {
    if (!clip) {
        log::error("Animation cannot add a missing clip", &object());
        return nullptr;
    }
    return add(clip, nullptr);
}

AnimationState* Animation::addClip(std::shared_ptr<AnimationClip> clip) {
    if (!clip) {
        log::error("Animation cannot add a missing clip", &object());
        return nullptr;
    }
    // The reference must be taken before the shared pointer is moved into the state, which then
    // keeps the clip alive.
    Ref<AnimationClip> ref(clip.get());
    return add(ref, std::move(clip));
}

AnimationState* Animation::add(Ref<AnimationClip> clip, std::shared_ptr<AnimationClip> owned) {
    ++changes_;
    auto s = std::make_unique<AnimationState>();
    s->name_ = clip->name();
    s->clip_ = clip;
    s->owned_ = std::move(owned);
    s->wrapMode = clip->wrapMode();
    AnimationState* result = s.get();
    // A clip with a name already in use replaces that state, so pointers to the old state dangle
    // from here on.
    auto same = std::find_if(states_.begin(), states_.end(), [&](auto& st) { return st->name_ == s->name_; });
    if (same != states_.end())
        *same = std::move(s); // keeps the clip's place in the order
    else
        states_.push_back(std::move(s));
    if (defaultClip_.empty())
        defaultClip_ = result->name_;
    return result;
}

void Animation::removeClip(std::string_view name) {
    auto it = std::find_if(states_.begin(), states_.end(), [&](auto& st) { return st->name_ == name; });
    if (it == states_.end())
        return;
    ++changes_;
    // Read before the erase, which destroys the state's name. When the default goes, the first
    // remaining clip takes its place.
    bool wasDefault = (*it)->name_ == defaultClip_;
    states_.erase(it);
    if (wasDefault)
        defaultClip_ = states_.empty() ? std::string() : states_.front()->name_;
}

bool Animation::setDefaultClip(std::string_view name) {
    if (!find(name)) {
        log::warning("Animation has no clip named " + std::string(name), &object());
        return false;
    }
    defaultClip_ = std::string(name);
    return true;
}

AnimationState* Animation::find(std::string_view name) const {
    for (const auto& s : states_)
        if (s->name_ == name)
            return s.get();
    return nullptr;
}

AnimationState* Animation::state(std::string_view name) {
    return find(name);
}

const AnimationState* Animation::state(std::string_view name) const {
    return find(name);
}

// ---------------------------------------------------------------- playing

bool Animation::play() {
    if (defaultClip_.empty()) {
        log::warning("Animation has no default clip to play", &object());
        return false;
    }
    return play(std::string_view(defaultClip_));
}

bool Animation::play(std::string_view name) {
    AnimationState* target = find(name);
    if (!target || !target->clip_) {
        log::warning("Animation has no clip named " + std::string(name), &object());
        return false;
    }
    // Reached only once the target is known to be playable, so a failed play leaves whatever is
    // running untouched.
    ++changes_;
    for (auto& s : states_) {
        s->enabled = false;
        s->time = 0;
        s->fresh_ = false;
    }
    // A clip that plays backwards starts from its end.
    target->time = target->speed < 0 ? target->length() : 0.0f;
    target->enabled = true;
    // Asks the first advance to fire events lying exactly at the starting point, which a normal
    // step leaves out.
    target->fresh_ = true;
    return true;
}

// Rewinds the states without writing a pose, so the object stays as the last step left it.
void Animation::stop() {
    ++changes_;
    for (auto& s : states_) {
        s->enabled = false;
        s->time = 0;
        s->fresh_ = false;
    }
}

void Animation::stop(std::string_view name) {
    if (AnimationState* s = find(name)) {
        ++changes_;
        s->enabled = false;
        s->time = 0;
        s->fresh_ = false;
    }
}

bool Animation::isPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](auto& s) { return s->enabled && s->clip_; });
}

bool Animation::isPlaying(std::string_view name) const {
    const AnimationState* s = find(name);
    return s && s->enabled && s->clip_;
}

// A clip already started by other code before this hook runs is left playing.
void Animation::Start() {
    if (playAutomatically_ && !defaultClip_.empty() && !isPlaying())
        play();
}

void Animation::Update() {
    float dt = world().time().deltaTime;
    // By index: event handlers may add clips.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        AnimationState& s = *states_[i];
        // False means a handler may have destroyed this component or changed its states, so the
        // loop must leave without touching another member.
        if (s.enabled && !advance(s, dt * s.speed))
            return;
    }
}

// Applies the enabled states at their current times, moving no clock and sending no events. Where
// two states drive the same property, the later one in the list wins.
void Animation::sample() {
    for (auto& s : states_)
        if (AnimationClip* clip = s->clip(); s->enabled && clip) {
            float length = clip->length();
            writePose(*s, headFor(playbackFor(s->wrapMode, length), s->time, length));
        }
}

// ---------------------------------------------------------------- stepping

bool Animation::advance(AnimationState& s, float delta) {
    AnimationClip* clip = s.clip();
    if (!clip) {
        s.enabled = false;
        return true;
    }
    float length = clip->length();
    Playback mode = playbackFor(s.wrapMode, length);
    bool fresh = s.fresh_;
    s.fresh_ = false;

    // `from` and `to` are positions along the head's unwrapped path, so crossings can be counted per cycle.
    float from = s.time;
    // With a looping clip of length 2 at time 1.75 and a delta of 0.5, `to` is 2.25 and the stored
    // time becomes 0.25. The events are still looked up between 1.75 and 2.25, so the seam at 2 is
    // not missed.
    float to = from + delta;
    bool ends = false;
    switch (mode) {
    case Playback::Once:
    case Playback::Hold:
        from = std::clamp(from, 0.0f, length);
        to = std::clamp(to, 0.0f, length);
        // A step of zero, as with a speed of 0, never ends the clip, even when it rests on either
        // end.
        if (mode == Playback::Once)
            ends = delta > 0 ? to >= length : delta < 0 && to <= 0;
        s.time = to;
        break;
    case Playback::Loop:
        s.time = math::repeat(to, length);
        break;
    case Playback::PingPong:
        s.time = math::repeat(to, 2 * length);
        break;
    }
    // The pose is written before any event is sent, so handlers see the object where this step
    // puts it.
    writePose(s, headFor(mode, s.time, length));

    crossings_.clear();
    bool forward = delta >= 0;
    // A loop played backwards starts at its length, which wrapping would turn into 0 and so pick
    // the wrong events; hence a start within the clip is used unwrapped.
    if (fresh) {
        // The start of play counts as crossed, once, at the head's own clip time (not as the end of some
        // earlier cycle that never played).
        float start = from >= 0 && from <= length ? from : headFor(mode, from, length);
        std::span<const AnimationEvent> events = clip->events();
        for (std::size_t i = 0; i < events.size(); ++i)
            if (std::min(events[i].time, length) == start)
                crossings_.push_back({from, 0, std::uint32_t(i)});
    }
    collectCrossings(*clip, s.wrapMode, std::min(from, to), std::max(from, to), forward);
    // Crossings go in the order the head meets them. At a loop's seam the cycle decides: running
    // forward, events at the end of one cycle come before those at 0 of the next. Events at one
    // time within a cycle keep their stored order in both directions.
    std::sort(crossings_.begin(), crossings_.end(), [forward](const Crossing& a, const Crossing& b) {
        if (a.at != b.at)
            return forward ? a.at < b.at : a.at > b.at;
        if (a.cycle != b.cycle)
            return forward ? a.cycle < b.cycle : a.cycle > b.cycle;
        return a.event < b.event;
    });

    if (!crossings_.empty()) {
        // Handlers may destroy this component or rearrange its clips; both end this frame's stepping.
        Ref<Animation> self(this);
        // Held locally because a handler may destroy `s`, after which neither it nor its clip may
        // be read.
        Ref<AnimationClip> clipRef = s.clip_;
        std::uint64_t mark = changes_;
        for (std::size_t i = 0; i < crossings_.size(); ++i) {
            AnimationClip* c = clipRef.get();
            if (!c)
                break;
            std::span<const AnimationEvent> events = c->events();
            if (crossings_[i].event >= events.size())
                continue;
            // Copies: the handler may change the clip's events while it runs.
            const AnimationEvent& e = events[crossings_[i].event];
            std::string function = e.function;
            MessageArg argument = e.argument;
            SendOptions options = e.options;
            object().sendMessage(function, argument, options);
            // `self` is tested first, since changes_ belongs to the component. Leaving here also
            // skips the ending below, so a handler that restarts the clip at its last event does
            // not have it switched off again.
            if (!self || changes_ != mark)
                return false;
        }
    }
    if (ends)
        s.enabled = false;
    return true;
}

void Animation::collectCrossings(const AnimationClip& clip, WrapMode wrapMode, float lo, float hi,
                                 bool forward) {
    float length = clip.length();
    Playback mode = playbackFor(wrapMode, length);
    std::span<const AnimationEvent> events = clip.events();
    // The head's starting point is never part of the step: it was reached by the one before.
    auto inside = [&](float at) { return forward ? at > lo && at <= hi : at >= lo && at < hi; };
    auto consider = [&](float at, std::int64_t cycle, std::size_t event) {
        if (inside(at))
            crossings_.push_back({at, cycle, std::uint32_t(event)});
    };

    // advance has clamped both ends to the clip, so a state resting at its end has `lo` equal to
    // `hi` and crosses nothing.
    if (mode == Playback::Once || mode == Playback::Hold) {
        for (std::size_t i = 0; i < events.size(); ++i)
            consider(std::min(events[i].time, length), 0, i);
        return;
    }
    // One pass per cycle the step touches; a cycle before the first catches events at the very end.
    float period = mode == Playback::Loop ? length : 2 * length;
    // Running backwards from 0.5 to 0 in a loop of length 2, `lo` lies in cycle 0, but an event at
    // time 2 of cycle -1 also stands at 0 and is due.
    auto first = std::int64_t(std::floor(lo / period)) - 1;
    auto last = std::int64_t(std::floor(hi / period));
    // A long step sends an event once per crossing: in a loop of length 1, going from 0.5 to 3.5
    // meets an event at time 0 three times, at 1, 2 and 3.
    for (std::int64_t n = first; n <= last; ++n) {
        float base = float(n) * period;
        for (std::size_t i = 0; i < events.size(); ++i) {
            float t = std::min(events[i].time, length);
            // For a ping-pong of length 2 the period is 4, so an event at 0.5 is met at 0.5 and
            // again at 3.5, while one at 2 is met only at 2.
            consider(base + t, n, i);
            // On the way back; the turning points are crossed once, on the way there.
            if (mode == Playback::PingPong && t > 0 && t < length)
                consider(base + period - t, n, i);
        }
    }
}

// Groups the tracks by path, so that writePose looks up each target once and sets its axes
// together. The state's clip must exist. Clearing the bindings also drops the remembered angles.
void Animation::bind(AnimationState& s) {
    AnimationClip& clip = *s.clip();
    s.bindings_.clear();
    std::span<const AnimationTrack> tracks = clip.tracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        auto it = std::find_if(s.bindings_.begin(), s.bindings_.end(),
                               [&](const AnimationState::Binding& b) { return b.path == tracks[i].path; });
        if (it == s.bindings_.end()) {
            AnimationState::Binding b;
            b.path = tracks[i].path;
            b.track.fill(-1);
            s.bindings_.push_back(std::move(b));
            it = s.bindings_.end() - 1;
        }
        it->track[std::size_t(tracks[i].property)] = int(i); // a later track of the same property wins
    }
    s.boundRevision_ = clip.revision();
}

// Walks down one name at a time: "arm/hand" finds "arm", then "hand" under it. An empty path is
// this object itself, empty parts are skipped, and a missing child gives none. It runs at every
// pose, so renamed or moved children are noticed.
Transform* Animation::resolve(std::string_view path) const {
    Transform* t = &transform();
    while (t && !path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        if (!name.empty())
            t = t->findChild(name);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return t;
}

void Animation::writePose(AnimationState& s, float clipTime) {
    AnimationClip* clip = s.clip();
    if (!clip)
        return;
    if (s.boundRevision_ != clip->revision())
        bind(s);
    std::span<const AnimationTrack> tracks = clip->tracks();
    for (AnimationState::Binding& b : s.bindings_) {
        Transform* t = resolve(b.path);
        if (!t)
            continue;
        // Starting from the current position keeps the axes that have no track as they are.
        if (Vec3 p = t->localPosition(); overrideAxes(b.track, tracks, kPositionTracks, clipTime, p))
            t->setLocalPosition(p);
        // Our own last angles while nobody else turned the target; otherwise what it reads now.
        bool turns = b.track[kRotationTracks] >= 0 || b.track[kRotationTracks + 1] >= 0 ||
                     b.track[kRotationTracks + 2] >= 0;
        // One rotation can be described by several sets of angles, so reading them back each frame
        // could make an axis without a track jump. The remembered set avoids that.
        Vec3 e{0};
        if (turns)
            e = b.hinted && t->localRotation() == b.written ? b.eulerHint : t->localEulerAngles();
        if (turns && overrideAxes(b.track, tracks, kRotationTracks, clipTime, e)) {
            t->setLocalEulerAngles(e);
            b.eulerHint = e;
            // Read back from the transform rather than computed, because the exact comparison at
            // the next pose needs the rotation as it is stored.
            b.written = t->localRotation();
            b.hinted = true;
        }
        if (Vec3 sc = t->localScale(); overrideAxes(b.track, tracks, kScaleTracks, clipTime, sc))
            t->setLocalScale(sc);
    }
}

} // namespace engine
