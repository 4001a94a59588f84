// Transform.h — placement of a scene object: local position, rotation and scale under an optional parent.
//
// Every Object owns exactly one Transform. World matrices are cached and rebuilt lazily behind a dirty
// flag. Re-parenting keeps the world placement (position, rotation and, as far as a scale vector can, the
// scale). Euler angles are degrees in the order z, then x, then y (rotation = Ry · Rx · Rz) and read back
// with x in [−90, 90] and y, z in (−180, 180], so an upward tilt of 10° reads as −10, never 350.
#pragma once

#include "platform/engine/Types.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(Object& owner);
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform();

    Object& object() const { return *object_; }

    // Hierarchy. A parent that is this transform or one of its descendants is refused (logged).
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool worldPositionStays = true);
    std::span<Transform* const> children() const {
        packChildren();
        return children_;
    }
    std::size_t childCount() const {
        packChildren();
        return children_.size();
    }
    Transform& child(std::size_t index) const {
        packChildren();
        return *children_[index];
    }
    Transform* findChild(std::string_view name) const; // a direct child by name, first in order
    std::size_t siblingIndex() const;
    void setSiblingIndex(std::size_t index); // clamped to the last place
    // True when this is `other` or lies below it.
    bool isChildOf(const Transform& other) const;
    Transform& root();

    // Local placement, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const;
    void setLocalPosition(Vec3 p);
    void setLocalRotation(Quat q);
    void setLocalScale(Vec3 s);
    void setLocalEulerAngles(Vec3 degrees);

    // World placement.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const;
    // Parent scale times local scale per axis; exact without rotated, non-uniformly scaled parents.
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees);

    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 inverseTransformPoint(Vec3 p) const;
    // Directions turn with the rotation only; vectors also scale.
    Vec3 transformDirection(Vec3 d) const;
    Vec3 inverseTransformDirection(Vec3 d) const;
    Vec3 transformVector(Vec3 v) const;

    Vec3 right() const { return transformDirection(kRight); }
    Vec3 up() const { return transformDirection(kUp); }
    Vec3 forward() const { return transformDirection(kForward); }

    // Moves by `delta`; in Space::Self the delta turns with the rotation (scale does not apply).
    void translate(Vec3 delta, Space space = Space::Self);
    // Turns by Euler angles (degrees): in Space::Self about the local axes, in Space::World about world axes.
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    // Turns position and rotation about a world point and a world axis by `degrees`.
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    // Points +z at `target` with +y as close to `up` as possible; nothing happens when target is here.
    void lookAt(Vec3 target, Vec3 up = kUp);

    // Raised by any change of this transform or an ancestor, by re-parenting and on creation; only
    // lowered by the reader.
    bool hasChanged() const;
    void setHasChanged(bool changed);

    // One listener told when this transform may have changed, so a reader can skip the unchanged: called
    // with `context` whenever the local-to-world matrix goes stale (this transform or an ancestor changed
    // while the matrix was up to date) and on setHasChanged(true). A reader must read localToWorld() when
    // it looks, or later changes go untold. Setting replaces the listener; none clears it.
    using ChangeListener = void (*)(void* context);
    void setChangeListener(ChangeListener listener, void* context);
    ChangeListener changeListener() const { return listener_; }
    void* changeListenerContext() const { return listenerContext_; }

private:
    void markDirty();
    void turn(Quat q, Space space);
    void markMatrixDirty();
    void tellSubtree();
    void detachFromParent();
    // A child that leaves leaves a hole (constant time, so many leaving stay linear); the next reader of
    // the list packs the holes out, keeping the order.
    void packChildren() const {
        if (childHoles_)
            packChildrenNow();
    }
    void packChildrenNow() const;

    Object* object_;
    Transform* parent_ = nullptr;
    mutable std::vector<Transform*> children_; // in sibling order; none entries are holes
    mutable bool childHoles_ = false;
    std::size_t siblingSlot_ = 0; // this transform's place in its parent's children_
    Vec3 localPosition_{0};
    Quat localRotation_ = kIdentityRotation;
    Vec3 localScale_{1};
    mutable Mat4 localToWorld_{1};
    mutable bool worldDirty_ = true;
    // The changed flag without walking the subtree on every move: a transform has changed when it or
    // an ancestor changed after its reader last looked (stamps from one increasing counter per world).
    std::uint64_t changeStamp_;
    std::uint64_t seenStamp_ = 0;
    ChangeListener listener_ = nullptr;
    void* listenerContext_ = nullptr;
};

} // namespace engine
