/*
 * Maintains a tree of positions, rotations and scales, and derives world values from the local
 * ones. Setters store local values, then mark the cached world matrix dirty here and below;
 * localToWorld rebuilds it on the next read. Separately, stamps from a counter in the world record
 * when each transform last changed, which lets hasChanged answer without visiting descendants.
 * Detached children may leave null holes in the child list, so code walking it must skip nulls or
 * pack first.
 */
#include "platform/engine/Transform.h"

#include "platform/engine/EngineMath.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Transform::Transform(Object& owner) : object_(&owner), changeStamp_(++owner.world().transformStamp_) {}

Transform::~Transform() {
    detachFromParent();
    for (Transform* c : children_)
        if (c)
            c->parent_ = nullptr;
}

// Closes the holes and renumbers the rest. After B leaves [A, B, C] the list is [A, null, C] with
// C still in slot 2; packing gives [A, C] and slot 1.
void Transform::packChildrenNow() const {
    std::erase(children_, nullptr);
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->siblingSlot_ = i;
    childHoles_ = false;
}

// The stamp is renewed even if the matrix is already dirty, because hasChanged must notice changes
// made between two matrix reads.
void Transform::markDirty() {
    changeStamp_ = ++object_->world().transformStamp_;
    markMatrixDirty();
}

// Listeners hear only the step from clean to dirty. Further changes stay silent until a matrix
// read cleans the transform again.
void Transform::markMatrixDirty() {
    if (worldDirty_)
        return; // a dirty matrix implies dirty matrices below it
    worldDirty_ = true;
    if (listener_)
        listener_(listenerContext_);
    for (Transform* c : children_)
        if (c)
            c->markMatrixDirty();
}

// Unlike markMatrixDirty, this reaches the whole subtree whatever the dirty flags say, since
// setHasChanged leaves the matrices alone.
void Transform::tellSubtree() {
    if (listener_)
        listener_(listenerContext_);
    for (Transform* c : children_)
        if (c)
            c->tellSubtree();
}

void Transform::setChangeListener(ChangeListener listener, void* context) {
    listener_ = listener;
    listenerContext_ = listener ? context : nullptr;
}

// A moved ancestor moves this transform too, so stamps up the chain are compared with this one's
// last seen stamp. If that is 5 and the parent was stamped 8, the answer is true; clearing at
// counter 8 makes it false until stamp 9.
bool Transform::hasChanged() const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t->changeStamp_ > seenStamp_)
            return true;
    return false;
}

void Transform::setHasChanged(bool changed) {
    if (changed) {
        changeStamp_ = ++object_->world().transformStamp_;
        tellSubtree();
    } else
        seenStamp_ = object_->world().transformStamp_;
}

void Transform::detachFromParent() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    // The stored slot is trusted only if it points back at this transform; otherwise the list is
    // packed and searched.
    if (siblingSlot_ >= siblings.size() || siblings[siblingSlot_] != this) {
        parent_->packChildren();
        siblingSlot_ = std::size_t(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
    }
    if (siblingSlot_ < siblings.size()) {
        if (siblingSlot_ + 1 == siblings.size())
            siblings.pop_back(); // the last child leaves no hole
        else {
            // A hole keeps the slots of later siblings valid, so detaching need not shift or
            // renumber them.
            siblings[siblingSlot_] = nullptr;
            parent_->childHoles_ = true;
        }
    }
    parent_ = nullptr;
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    // isChildOf counts the transform itself, so this also refuses making it its own parent. A
    // cycle would make the walks up the parents endless.
    if (parent && parent->isChildOf(*this)) {
        log::error("Cannot make a transform a child of itself or of its own descendant", &object());
        return;
    }
    // World values must be read before detaching, while the old parent still contributes to them.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    detachFromParent();
    parent_ = parent;
    if (parent_) {
        siblingSlot_ = parent_->children_.size();
        parent_->children_.push_back(this);
    }
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->inverseTransformPoint(worldPos) : worldPos;
        localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * worldRot) : worldRot;
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        // World scale 6 under a parent scale of 2 gives local 3. A zero parent scale cannot be
        // divided out, so the world value is kept as the local one.
        auto divide = [](float w, float p) { return p != 0 ? w / p : w; };
        localScale_ = {divide(worldScale.x, ps.x), divide(worldScale.y, ps.y), divide(worldScale.z, ps.z)};
    }
    worldDirty_ = false; // the cached matrix belongs to the old parent: force the walk below
    markDirty();
    object().refreshActivity();
}

Transform* Transform::findChild(std::string_view name) const {
    packChildren();
    for (Transform* c : children_)
        if (c->object().name() == name)
            return c;
    return nullptr;
}

std::size_t Transform::siblingIndex() const {
    if (!parent_)
        return 0;
    parent_->packChildren();
    return siblingSlot_;
}

// The index counts positions after this transform has been taken out, and larger values mean last.
// Moving A to 2 in [A, B, C, D] gives [B, C, A, D].
void Transform::setSiblingIndex(std::size_t index) {
    if (!parent_)
        return;
    parent_->packChildren();
    auto& s = parent_->children_;
    s.erase(s.begin() + std::ptrdiff_t(siblingSlot_));
    const std::size_t to = std::min(index, s.size());
    s.insert(s.begin() + std::ptrdiff_t(to), this);
    // Entries before both the old and the new place have not moved, so their slots still hold.
    for (std::size_t i = std::min(to, siblingSlot_); i < s.size(); ++i)
        s[i]->siblingSlot_ = i;
}

bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other)
            return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Vec3 Transform::localEulerAngles() const {
    return math::quatToEuler(localRotation_);
}

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    markDirty();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    markDirty();
}

void Transform::setLocalEulerAngles(Vec3 degrees) {
    setLocalRotation(math::eulerToQuat(degrees));
}

Vec3 Transform::position() const {
    return Vec3(localToWorld()[3]);
}

Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

Vec3 Transform::eulerAngles() const {
    return math::quatToEuler(rotation());
}

// Multiplies scales axis by axis up the chain and ignores rotations, so it cannot express the skew
// that a rotated child of an unevenly scaled parent gets.
Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::setPosition(Vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

// World rotation is parent times local, so the inverse of the parent's rotation on the left leaves
// the local part.
void Transform::setRotation(Quat q) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::setEulerAngles(Vec3 degrees) {
    setRotation(math::eulerToQuat(degrees));
}

// Returns a reference to the cache, whose contents change when the matrix is next rebuilt; copy it
// to keep an old value.
const Mat4& Transform::localToWorld() const {
    if (!worldDirty_)
        return localToWorld_;
    // Translation · rotation · scale, then the parent's matrix times that, written column by column and
    // summed in the order of the general product; the terms of the local matrix's zeros are left out.
    const bool translationOnly = localRotation_ == kIdentityRotation && localScale_ == Vec3(1);
    Mat4& w = localToWorld_;
    const Vec3& t = localPosition_;
    if (!parent_) {
        w = Mat4(1);
        if (!translationOnly) {
            const glm::mat3 r = glm::mat3_cast(localRotation_);
            for (int j = 0; j < 3; ++j)
                w[j] = Vec4(r[j] * localScale_[j], 0);
        }
        w[3] = Vec4(t, 1);
    } else {
        // This call cleans the ancestors first. markMatrixDirty relies on that: it stops at a
        // dirty transform because those below are dirty as well.
        const Mat4& p = parent_->localToWorld();
        // Without rotation or scale the axes equal the parent's, so only the position column needs
        // computing.
        if (translationOnly) {
            w[0] = p[0];
            w[1] = p[1];
            w[2] = p[2];
        } else {
            const glm::mat3 r = glm::mat3_cast(localRotation_);
            for (int j = 0; j < 3; ++j) {
                const Vec3 axis = r[j] * localScale_[j];
                w[j] = p[0] * axis.x + p[1] * axis.y + p[2] * axis.z;
            }
        }
        // With a parent at x = 10 scaled by 2, a local x of 3 lands at 10 + 2 * 3 = 16.
        w[3] = (p[0] * t.x + p[1] * t.y) + (p[2] * t.z + p[3]);
    }
    worldDirty_ = false;
    return localToWorld_;
}

Mat4 Transform::worldToLocal() const {
    return glm::inverse(localToWorld());
}

Vec3 Transform::transformPoint(Vec3 p) const {
    return Vec3(localToWorld() * Vec4(p, 1));
}

Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    return Vec3(worldToLocal() * Vec4(p, 1));
}

Vec3 Transform::transformDirection(Vec3 d) const {
    return rotation() * d;
}

Vec3 Transform::inverseTransformDirection(Vec3 d) const {
    return glm::inverse(rotation()) * d;
}

// The zero fourth component drops the translation but keeps scale, whereas transformDirection
// applies rotation alone.
Vec3 Transform::transformVector(Vec3 v) const {
    return Vec3(localToWorld() * Vec4(v, 0));
}

// In Self space the delta is rotated but not scaled, so its length is in world units even under a
// scaled parent.
void Transform::translate(Vec3 delta, Space space) {
    setPosition(position() + (space == Space::Self ? transformDirection(delta) : delta));
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    turn(math::eulerToQuat(eulerDegrees), space);
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    turn(math::angleAxis(degrees, axis), space);
}

// Multiplying on the right turns about the transform's own axes, on the left about the world's.
void Transform::turn(Quat q, Space space) {
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

// The offset from the point is turned, then the orientation by the same amount. A half turn about
// y around x = 1 takes x = 3 to x = -1.
void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = math::angleAxis(degrees, axis);
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(Vec3 target, Vec3 up) {
    Vec3 dir = target - position();
    // A target within about a millionth of a unit gives no usable direction, so the rotation stays
    // as it is.
    if (glm::dot(dir, dir) < 1e-12f)
        return;
    setRotation(math::lookRotation(dir, up));
}

} // namespace engine
