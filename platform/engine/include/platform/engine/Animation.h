// Animation.h — named clips over transform tracks, played by an Animation component, with clip events.
//
// A clip holds tracks (a descendant found by a path of names, one property of its local transform, a curve
// over clip time) and events (a handler name called on the animated object when the play head crosses their
// time). The Animation component keeps one AnimationState per clip; play(name) restarts that clip from 0 and
// stops the others.
//
// Stepping (in Update, by the frame's game time × the state's speed): the play head moves, the tracks are
// sampled at it and written to the transforms, then the events it crossed fire in the order crossed. An
// event fires once per crossing; the first step after play() includes the start, so an event at 0 fires
// then. What happens at the end follows the state's wrap mode:
//   Default, Once, Clamp  the last pose is written, the events up to the end (included) fire, and the clip
//                         stops in that same frame: isPlaying() is false once Update returns;
//   Loop                  the head wraps to 0 and events fire again every cycle;
//   PingPong              the head runs back and forth; events fire when crossed in either direction;
//   ClampForever          the last pose holds and the clip keeps playing.
// Zero-length clips behave as Once, or as ClampForever when they were to loop.
//
// Event handlers may play, stop, add or remove clips or destroy the object: the rest of that frame's
// stepping is then dropped, so a clip played from an event begins to advance in the next frame.
// Tracks whose path finds no object are skipped.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Curve.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Message.h"
#include "platform/engine/Types.h"
#include "platform/engine/WrapMode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Transform;

enum class AnimatedProperty {
    PositionX,
    PositionY,
    PositionZ,
    RotationX, // local Euler angles, degrees
    RotationY,
    RotationZ,
    ScaleX,
    ScaleY,
    ScaleZ,
};
inline constexpr std::size_t kAnimatedPropertyCount = 9;

struct AnimationTrack {
    std::string path; // "" is the animated object itself, "a/b" its descendant by names
    AnimatedProperty property = AnimatedProperty::PositionX;
    AnimationCurve curve; // value over clip time in seconds
};

struct AnimationEvent {
    float time = 0;       // seconds into the clip
    std::string function; // handler name, sent to the animated object
    MessageArg argument;
    SendOptions options = SendOptions::RequireReceiver; // a missing handler logs an error
};

class AnimationClip : public EngineObject {
public:
    explicit AnimationClip(std::string name = {}, float length = 0, WrapMode wrapMode = WrapMode::Default);

    float length() const { return length_; } // seconds
    void setLength(float seconds) { length_ = seconds > 0 ? seconds : 0; }
    // Copied into a state when the clip is added to an Animation.
    WrapMode wrapMode() const { return wrapMode_; }
    void setWrapMode(WrapMode mode) { wrapMode_ = mode; }

    // The length grows to cover the track's last key.
    void addTrack(std::string path, AnimatedProperty property, AnimationCurve curve);
    std::span<const AnimationTrack> tracks() const { return tracks_; }
    // Kept in time order; events at one time fire in the order added. The length grows to cover it.
    void addEvent(AnimationEvent event);
    void addEvent(float time, std::string function, MessageArg argument = {},
                  SendOptions options = SendOptions::RequireReceiver);
    std::span<const AnimationEvent> events() const { return events_; }

    // Raised by every change of the tracks, so players know to bind them again.
    std::uint64_t revision() const { return revision_; }

private:
    float length_; // seconds
    WrapMode wrapMode_;
    std::vector<AnimationTrack> tracks_;
    std::vector<AnimationEvent> events_; // sorted by time
    std::uint64_t revision_ = 0;
};

// The playback of one clip inside an Animation. Pointers to it stay valid until its clip is removed or
// replaced.
class AnimationState {
public:
    const std::string& name() const { return name_; }
    // None once the clip asset is destroyed (the state then stops at its next step).
    AnimationClip* clip() const { return clip_.get(); }
    float length() const; // seconds; 0 without a clip

    float time = 0;  // seconds into the current cycle; a PingPong cycle (there and back) lasts 2 · length
    float speed = 1; // play-rate factor; negative plays backwards
    WrapMode wrapMode = WrapMode::Default; // from the clip when added; set it to override
    bool enabled = false;                  // playing

private:
    friend class Animation;

    // The tracks of one target, with the last Euler angles written to it: reading angles back from a
    // quaternion may give an equivalent triple (x beyond ±90), which would throw unanimated axes off.
    struct Binding {
        std::string path;
        std::array<int, kAnimatedPropertyCount> track; // index into the clip's tracks per property, −1 none
        Vec3 eulerHint{0};                             // degrees, as last written
        Quat written = kIdentityRotation;              // the rotation that hint produced
        bool hinted = false;
    };

    std::string name_;
    Ref<AnimationClip> clip_;
    std::shared_ptr<AnimationClip> owned_; // set when the Animation keeps the clip alive
    std::vector<Binding> bindings_;
    std::uint64_t boundRevision_ = ~std::uint64_t(0);
    bool fresh_ = false; // no step since play(): the start point counts as crossed
};

class Animation : public Copyable<Animation> {
public:
    Animation() = default;
    // A copy (World::instantiate) takes the clips (shared with the original), the default clip, play
    // automatically and each state's speed and wrap mode; nothing plays in it until played or started.
    Animation(const Animation& other);

    // Adds a clip under its name, replacing a clip of that name; the first clip added becomes the default.
    // A clip owned elsewhere (a world asset) must outlive its use; a shared one is kept alive here.
    // Returns the clip's state, none (and logs an error) for a missing clip.
    AnimationState* addClip(Ref<AnimationClip> clip);
    AnimationState* addClip(std::shared_ptr<AnimationClip> clip);
    void removeClip(std::string_view name);
    std::size_t clipCount() const { return states_.size(); }

    // Empty when there is no clip.
    const std::string& defaultClipName() const { return defaultClip_; }
    // An unknown name logs a warning and changes nothing.
    bool setDefaultClip(std::string_view name);
    // Plays the default clip at Start unless something already plays.
    bool playAutomatically() const { return playAutomatically_; }
    void setPlayAutomatically(bool play) { playAutomatically_ = play; }

    // Restarts the clip from its beginning (its end when its speed is negative) and stops every other;
    // an unknown name (or no default clip) logs a warning and returns false, leaving what plays alone.
    bool play();
    bool play(std::string_view name);
    // Stopping rewinds the clip to 0 and leaves the pose as it is.
    void stop();
    void stop(std::string_view name);
    bool isPlaying() const;
    bool isPlaying(std::string_view name) const;

    AnimationState* state(std::string_view name);
    const AnimationState* state(std::string_view name) const;

    // Writes the pose of every playing clip at its current time; no time passes and no event fires.
    void sample();

protected:
    void Start() override;
    void Update() override;

private:
    struct Crossing {
        float at;            // position along the play head's path, seconds
        std::int64_t cycle;  // the end of one cycle comes before the start of the next at one position
        std::uint32_t event; // index into the clip's events
    };

    AnimationState* add(Ref<AnimationClip> clip, std::shared_ptr<AnimationClip> owned);
    AnimationState* find(std::string_view name) const;
    // Advances one state; false when an event handler changed the player (stop stepping this frame).
    bool advance(AnimationState& s, float delta);
    void writePose(AnimationState& s, float clipTime);
    void bind(AnimationState& s);
    Transform* resolve(std::string_view path) const;
    // Appends the events the head crosses moving over [lo, hi] (its path unwrapped), in either direction.
    void collectCrossings(const AnimationClip& clip, WrapMode mode, float lo, float hi, bool forward);

    std::vector<std::unique_ptr<AnimationState>> states_; // in the order added
    std::string defaultClip_;
    std::vector<Crossing> crossings_; // scratch for one step; kept to avoid allocating per frame
    std::uint64_t changes_ = 0;       // raised by play, stop, add and remove
    bool playAutomatically_ = true;
};

} // namespace engine
