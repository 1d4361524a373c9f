/*
 * Computes world placement on demand from the local values along the parent chain, and converts
 * world values back to local ones when they are set. Nothing derived is cached, so a moved parent
 * needs no update of its children, and each world read costs a walk to the root. Changes end in
 * Moved, which notes the object with the world while something at or below it is watched.
 * Reparenting must keep the child lists, the watch counts and the activation of the tree in step.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

Vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Moved();
}

// Another layer changes what an object collides with, which watchers treat as they treat a move.
void GameObject::SetLayer(int layer) {
    layer_ = layer;
    transform_->Moved();
}

// Each count covers a whole subtree, so a change here has to reach every ancestor. Reparenting
// passes the subtree's full count as delta, not just one.
void Transform::ChangeWatches(int delta) {
    for (Transform* t = this; t; t = t->parent_) {
        t->watches_ += delta;
    }
}

// Only this object is noted, not its children, although they move with it in the world. An object
// without a world leaves the flag clear.
void Transform::NoteMove() {
    GameObject& o = gameObject();
    if (o.world_) {
        moveNoted_ = true;
        o.world_->NoteMoved(o);
    }
}

Quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// Solves world = parent * local for local. With a parent turned 90 degrees about Y, a world turn
// of 120 about Y is stored as 30.
void Transform::SetRotation(Quat q) {
    q = q.Normalized();
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * q).Normalized() : q;
    Moved();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    SetPosition(p);
    SetRotation(q);
}

// A product per axis that leaves rotations out, so it is exact only while no rotated, unevenly
// scaled parent skews the axes.
Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) {
        s = Vec3::Scale(s, t->localScale_);
    }
    return s;
}

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}

// Scale, then rotation, then offset, then the same in the parent. With offset (10,0,0), scale 2
// and no rotation or parent, (1,0,0) becomes (12,0,0).
Vec3 Transform::TransformPoint(Vec3 p) const {
    Vec3 local = localPosition_ + localRotation_ * Vec3::Scale(localScale_, p);
    return parent_ ? parent_->TransformPoint(local) : local;
}

namespace {
Vec3 DivideScale(Vec3 v, Vec3 s) {
    // An axis scaled to zero has no inverse; it gives 0 instead of an infinity or NaN that would
    // spread into positions.
    auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}
} // namespace

// Undoes TransformPoint in reverse: the outermost parent first, then offset, rotation and scale.
Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(p) : p;
    return DivideScale(localRotation_.Inverse() * (inParent - localPosition_), localScale_);
}

Vec3 Transform::TransformVector(Vec3 v) const {
    Vec3 local = localRotation_ * Vec3::Scale(localScale_, v);
    return parent_ ? parent_->TransformVector(local) : local;
}

Vec3 Transform::InverseTransformVector(Vec3 v) const {
    Vec3 inParent = parent_ ? parent_->InverseTransformVector(v) : v;
    return DivideScale(localRotation_.Inverse() * inParent, localScale_);
}

void Transform::Translate(Vec3 delta, Space space) {
    if (space == Space::Self) {
        // The delta is turned by the rotation but not scaled, so one unit stays one world unit on
        // a scaled object.
        SetPosition(position() + TransformDirection(delta));
    } else {
        SetPosition(position() + delta);
    }
}

void Transform::Rotate(Vec3 eulerDegrees, Space space) {
    Quat q = Quat::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) {
        localRotation_ = (localRotation_ * q).Normalized();
        Moved();
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = Quat::AngleAxis(degrees, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
    Vec3 dir = worldTarget - position();
    // The limit is on the squared length, so targets closer than 1e-6 units leave the rotation as
    // it was: they give no usable direction.
    if (dir.SqrMagnitude() < 1e-12f) {
        return;
    }
    SetRotation(Quat::LookRotation(dir, worldUp));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) {
        t = t->parent_;
    }
    return *t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) {
        return nullptr;
    }
    return children_[index];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) {
        return 0;
    }
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        return;
    }
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the erase, so the index counts positions among the other siblings. Moving A in
    // A, B, C to index 5 clamps to 2 and gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

Transform* Transform::Find(const std::string& nameOrPath) const {
    auto slash = nameOrPath.find('/');
    std::string first = nameOrPath.substr(0, slash);
    for (Transform* child : children_) {
        if (child->gameObject().removed()) {
            continue;
        }
        if (child->gameObject().name() == first) {
            if (slash == std::string::npos) {
                return child;
            }
            // Siblings may share a name, so a failed search below one goes on with the next: "A/B"
            // is found even if only the second A has a B.
            if (Transform* deeper = child->Find(nameOrPath.substr(slash + 1))) {
                return deeper;
            }
        }
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) {
        return;
    }
    // A cycle would make every walk up the parents endless.
    if (newParent && newParent->IsChildOf(*this)) {
        LogError("cannot make " + gameObject().name() + " a child of its own descendant " +
                 newParent->gameObject().name());
        return;
    }
    // World values are taken before the link changes, since they are derived from the old parent.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
        parent_->ChangeWatches(-watches_);
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->ChangeWatches(watches_);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        localScale_ = parent_ ? DivideScale(worldScale, parent_->lossyScale()) : worldScale;
    }
    Moved();
    GameObject& o = gameObject();
    if (o.world_) {
        o.world_->OnParentChanged(o);
    }
}

} // namespace platform
