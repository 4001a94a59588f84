// qzUIEvent.h — the records the UI manager dispatches, and the listener that receives them.
//
// Records are plain values: the manager and the controls build them on the stack for one dispatch and
// hand listeners a reference, so a dispatch allocates nothing. A listener may keep what it reads but not
// the record itself. A point event holds at most kMaxPoints point infos (the ten touch points).
//
// qzUIEventFunc is a callable with an identity, so a slot can tell a second registration of the same
// handler from a new one: two functions are equal when they were made for the same owner and the same key
// (Method: the same member function on the same object). A function made from a bare callable has no
// identity and equals no other function.
#pragma once

#include "platform/engine/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace qz2D {

class qzUIControl;

enum class qzUIEventPhase { Capture = 0, Target = 1, Bubble = 2 };

class qzUIEvent {
public:
    virtual ~qzUIEvent() = default;

    bool bubbles = true;
    bool cancelable = true; // carried, never read
    qzUIControl* target = nullptr;
    qzUIControl* currentTarget = nullptr;
    qzUIEventPhase eventPhase = qzUIEventPhase::Target;

    bool isPropagationStopped() const { return isPropagationStopped_; }
    void StopPropagation() { isPropagationStopped_ = true; }
    // Clears the propagation flag, target and currentTarget.
    void Reset() {
        isPropagationStopped_ = false;
        target = nullptr;
        currentTarget = nullptr;
    }

protected:
    bool isPropagationStopped_ = false;
};

// A copy of one hot point.
struct qzUIPointInfo {
    int id = 0;
    engine::Vec2 pos{0, 0};
    engine::Vec2 delta{0, 0};
    engine::Vec3 worldPos{0, 0, 0};
    engine::Vec3 worldDelta{0, 0, 0};
};

class qzUIPointEvent : public qzUIEvent {
public:
    static constexpr std::size_t kMaxPoints = 10;

    bool altKey = false, ctrlKey = false, metaKey = false; // never set by the manager
    bool isMouse = false;

    bool isTouch() const { return !isMouse; }
    std::span<const qzUIPointInfo> pointInfos() const { return {points_.data(), count_}; }
    // Appends a point info; beyond kMaxPoints nothing is added.
    void AddPoint(const qzUIPointInfo& info) {
        if (count_ < kMaxPoints)
            points_[count_++] = info;
    }
    void ClearPoints() { count_ = 0; }
    // The first point info (a zero one when there is none).
    const qzUIPointInfo& mainPoint() const { return points_[0]; }
    bool GetMouseButton(int id) const {
        if (!isMouse)
            return false;
        for (const qzUIPointInfo& p : pointInfos())
            if (p.id == id)
                return true;
        return false;
    }

private:
    std::array<qzUIPointInfo, kMaxPoints> points_{};
    std::size_t count_ = 0;
};

class qzUIFocusEvent : public qzUIEvent {
public:
    qzUIControl* relatedTarget = nullptr;
};

class qzUIWheelEvent : public qzUIEvent {
public:
    float delta = 0; // the wheel axis value
};

class qzUIRatioEvent : public qzUIEvent {
public:
    float ratio = 0;
};

class qzUIEventFunc {
public:
    using Call = std::function<void(qzUIEvent&)>;

    qzUIEventFunc() = default;
    // No identity: equal to no other function.
    qzUIEventFunc(Call call) : call_(std::make_shared<const Call>(std::move(call))) {}
    // Equal to every function made with the same owner and key.
    qzUIEventFunc(const void* owner, const void* key, Call call)
        : call_(std::make_shared<const Call>(std::move(call))), owner_(owner) {
        std::memcpy(key_.data(), &key, sizeof key);
    }
    // `method` of `object`; equal to another Method of the same object and member function.
    template <class T> static qzUIEventFunc Method(T& object, void (T::*method)(qzUIEvent&)) {
        qzUIEventFunc f([&object, method](qzUIEvent& e) { (object.*method)(e); });
        f.owner_ = &object;
        static_assert(sizeof method <= sizeof(Key));
        std::memcpy(f.key_.data(), &method, sizeof method);
        return f;
    }

    // Copies share the callable, so copying a function never allocates.
    void operator()(qzUIEvent& event) const {
        if (call_ && *call_)
            (*call_)(event);
    }
    explicit operator bool() const { return call_ && *call_; }
    friend bool operator==(const qzUIEventFunc& a, const qzUIEventFunc& b) {
        return a.owner_ && a.owner_ == b.owner_ && a.key_ == b.key_;
    }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    std::shared_ptr<const Call> call_;
    const void* owner_ = nullptr;
    Key key_{};
};

struct qzUIEventListener {
    bool capturePhase = false;
    qzUIEventFunc func;
    // Increasing along its list (qzUIControl::AddEventListener numbers them; 0 is numbered at the next
    // dispatch), so a dispatch can call exactly the listeners present when it began.
    std::uint64_t order = 0;
};

} // namespace qz2D

namespace qz2D {
// A slot's listeners, in the order added.
using qzUIEventListenerList = std::vector<qzUIEventListener>;
} // namespace qz2D
