/*
 * Stateless helpers for the set pieces: some match a contact by tag or object name, others turn
 * scene-data fields into an axis or an object. The lookups log a failure and return 0 or nullptr,
 * so callers must test the result before using it.
 */
#include "world/SetPieceSupport.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace game::setpiece {

using namespace platform;

namespace {
// Names the culprit in warnings as type and object, for example "Rotateto on Bridge".
std::string Who(const Component& self) {
    return self.Type().name + " on " + self.gameObject().name();
}
} // namespace

bool IsFrontWheelTag(const Collider& other) {
    return other.gameObject().CompareTag("Frontwheel");
}

bool IsNamed(const Collider& other, const std::string& name) {
    return other.gameObject().name() == name;
}

bool IsWheelByName(const Collider& other) {
    return IsNamed(other, "front wheel") || IsNamed(other, "rear wheel");
}

// Either pointer may be null, so each is tested before its name is read; with both null the answer
// is false.
bool CollidedWith(const Collision& collision, const std::string& name) {
    return (collision.gameObject && collision.gameObject->name() == name) ||
           (collision.collider && collision.collider->gameObject().name() == name);
}

uint8_t AxisNamed(const Component& self, const std::string& axis, const char* field) {
    if (axis == "x" || axis == "X") {
        return kAxisX;
    }
    if (axis == "y" || axis == "Y") {
        return kAxisY;
    }
    if (axis == "z" || axis == "Z") {
        return kAxisZ;
    }
    LogWarning(Who(self) + ": " + field + " \"" + axis + "\" is not an axis (x, y or z); nothing moves");
    return 0;
}

// The axis is read as bits: kAxisY with 90 gives {0, 90, 0}, and 0 gives a zero vector.
Vec3 OnAxis(uint8_t axis, float value) {
    return {axis & kAxisX ? value : 0, axis & kAxisY ? value : 0, axis & kAxisZ ? value : 0};
}

GameObject* Need(const Component& self, const Ref<GameObject>& ref, const char* field) {
    GameObject* o = ref.get();
    if (!o) {
        LogWarning(Who(self) + ": " + field + " is not set; that part of the set piece is skipped");
    }
    return o;
}

GameObject* FindNamed(const Component& self, const std::string& name) {
    GameObject* o = GameObject::Find(name);
    if (!o) {
        LogWarning(Who(self) + ": no active object named \"" + name + "\" in the scene");
    }
    return o;
}

} // namespace game::setpiece
