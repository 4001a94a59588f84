// qzSpriteAnimationClip.h — a frame animation as data: an ordered list of texture regions, each shown for
// a whole number of frames at the clip's frame rate, and frame events that call a named method on the
// animated object when playback passes their frame.
//
// A data asset: its object name is the clip's name. Loaded ahead of time (anim/ClipFile.h) and mostly
// read at run time. Regions and object parameters are references, not owned: they read as none once
// destroyed.
//
// Caches. GetFrameInfoFrames and GetFrameToEventDict build their answer on first request and keep it for
// the clip's life: frames or events added or removed later are not seen in them (nor by the playback
// states that share them). Events are shared objects, so the caches, the list and every state see the
// same event.
//
// Main thread only.
#pragma once

#include "framework/render/qzTextureInfo.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Message.h"
#include "platform/engine/WrapMode.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qz2D {

class qzSpriteAnimationClip : public engine::EngineObject {
public:
    // What happens when a clip of a clamping wrap mode (Default, Once, ClampForever) ends. Stored numbers.
    enum class StopAction : std::int32_t {
        DoNothing = 0,
        DefaultSprite = 1, // restore the sprite's region from before playback
        Hide = 2,          // disable the sprite component
        Destroy = 3,       // destroy the animated object
    };

    // Which parameter an event passes. Stored numbers.
    enum class ParamType : std::int32_t { None = 0, String = 1, Float = 2, Int = 3, Bool = 4, Object = 5 };

    struct FrameInfo {
        engine::Ref<qzTextureInfo> textureInfo; // the picture shown
        int frames = 1;                         // how many frames it is shown

        friend bool operator==(const FrameInfo&, const FrameInfo&) = default;
    };

    struct EventInfo {
        int frame = 0;          // the (unwrapped) frame at which the event fires
        std::string methodName; // the handler called on the animated object; empty: the event does nothing
        ParamType paramType = ParamType::None;
        std::string stringParam;                       // for String
        float floatParam = 0;                          // for Float
        int intParam = -1;                             // for Int; also the storage of boolParam
        engine::Ref<engine::EngineObject> objectParam; // for Object
        // RequireReceiver (0): a missing handler is logged as an error; DontRequireReceiver (1): it is fine.
        engine::SendOptions msgOptions = engine::SendOptions::RequireReceiver;

        // intParam != 0, so the default (−1) reads true.
        bool boolParam() const { return intParam != 0; }
        void boolParam(bool value) { intParam = value ? 1 : 0; }

        // Binary search of an event list sorted by frame.
        struct SearchComparer {
            // The index of an event of that frame, or the bitwise complement of the index where one would
            // be inserted.
            static int BinarySearch(const std::vector<std::shared_ptr<EventInfo>>& list, int frame);
        };
    };

    using EventList = std::vector<std::shared_ptr<EventInfo>>;
    using FrameToEventDict = std::map<int, EventList>;

    explicit qzSpriteAnimationClip(std::string name = {}) : EngineObject(std::move(name)) {}

    // ---- frame rate: frames per second, a whole number ≥ 1 once set here
    float frameRate() const { return frameRate_; }
    // A value other than the current one stores round(max(value, 1)), halves to even.
    void frameRate(float value);

    // ---- frames
    // The sum of every frame info's frames, counted on each call.
    int GetTotalFrames() const;
    // Element i: the frames of infos 0 … i. Built on the first call, then cached (see the banner).
    std::shared_ptr<const std::vector<int>> GetFrameInfoFrames();
    // GetTotalFrames() / frame rate, seconds.
    float GetLength() const;
    void AddFrame(qzTextureInfo* info, int frames);
    // An index outside 0 … frameInfos.size() logs an error and changes nothing.
    void AddFrameAt(int idx, qzTextureInfo* info, int frames);
    void InsertFrameInfo(int idx, FrameInfo frameInfo);
    // Removes the first frame info equal to this one (same region, same frames).
    void RemoveFrame(const FrameInfo& frameInfo);

    // ---- events
    // A new event with the defaults and this frame, added with AddEvent.
    EventInfo& AddEmptyEvent(int frame);
    // Inserts so that eventInfos stays sorted by frame, after the events of the same frame. None is
    // ignored.
    void AddEvent(std::shared_ptr<EventInfo> eventInfo);
    // Removes this very event (not an equal one).
    void RemoveEvent(const EventInfo& eventInfo);
    // The events grouped by frame, in list order. Built on the first call, then cached (see the banner).
    std::shared_ptr<const FrameToEventDict> GetFrameToEventDict();

    engine::WrapMode wrapMode = engine::WrapMode::Once;
    StopAction stopAction = StopAction::DoNothing;
    float frameRate_ = 60; // see frameRate()
    std::vector<FrameInfo> frameInfos;
    EventList eventInfos; // sorted by frame (AddEvent keeps it so)
    float speed = 1;      // playback speed multiplier copied into each state

private:
    std::shared_ptr<const std::vector<int>> frameInfoFrames;  // cache of GetFrameInfoFrames
    std::shared_ptr<const FrameToEventDict> frameToEventDict; // cache of GetFrameToEventDict
};

} // namespace qz2D
