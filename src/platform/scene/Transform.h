// Where an object is: local position, rotation and scale relative to its parent, and the
// world placement derived from them. Every scene object has exactly one.
#pragma once

#include <string>
#include <vector>

#include "platform/math/Mat4.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/scene/Component.h"

namespace platform {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Moved();
    }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) {
        localRotation_ = q.Normalized();
        Moved();
    }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 e) {
        localRotation_ = Quat::Euler(e);
        Moved();
    }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Moved();
    }

    Vec3 position() const;
    void SetPosition(Vec3 p);
    Quat rotation() const;
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 e) { SetRotation(Quat::Euler(e)); }
    Vec3 lossyScale() const;
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return rotation().Inverse() * d; }
    Vec3 TransformVector(Vec3 v) const;
    Vec3 InverseTransformVector(Vec3 v) const;

    void Translate(Vec3 delta, Space space = Space::Self);
    void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void LookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::Up());
    void LookAt(const Transform& target, Vec3 worldUp = Vec3::Up()) { LookAt(target.position(), worldUp); }

    Transform* parent() const { return parent_; }
    // Keeps the world placement by default; false keeps the local values instead.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    const Transform& root() const { return const_cast<Transform*>(this)->root(); }
    const std::vector<Transform*>& Children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const; // nullptr when out of range
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // A direct child by name, or a path "Child/Grandchild"; inactive children included.
    Transform* Find(const std::string& nameOrPath) const;
    bool IsChildOf(const Transform& other) const;

    // Interest in this object's placement, for a service that leaves still things alone until
    // they move: while anything at or below an object is watched, its moves (and its parents')
    // are noted for World::TakeMovedObjects. One UnwatchMoves per WatchMoves, while the object
    // is alive; a tree that is destroyed takes its watches with it.
    void WatchMoves() { ChangeWatches(1); }
    void UnwatchMoves() { ChangeWatches(-1); }
    // Whether anything at or below this transform is watched.
    bool movesWatched() const { return watches_ > 0; }

private:
    friend class World;
    friend class GameObject;

    // Tells the world once, until it takes the note, when a watcher cares.
    void Moved() {
        if (watches_ > 0 && !moveNoted_) {
            NoteMove();
        }
    }
    void NoteMove();
    void ChangeWatches(int delta); // here and on every parent

    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::One();
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    int watches_ = 0; // watched things at or below
    bool moveNoted_ = false;
};

} // namespace platform
