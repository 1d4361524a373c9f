// What the set pieces share: recognising the vehicle's parts that set them off, and turning an
// axis named in scene data ("x", "y", "z") into a tween's axis.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Behaviours.h"

namespace platform {
class Collider;
struct Collision;
} // namespace platform

namespace game::setpiece {

// The part of the vehicle tagged "Frontwheel" touched the volume.
bool IsFrontWheelTag(const platform::Collider& other);

// The touching collider's object carries this name ("front wheel", "rear wheel", "Flashend").
bool IsNamed(const platform::Collider& other, const std::string& name);
bool IsWheelByName(const platform::Collider& other);

// A collision counts as coming from `name` when the other body's object has that name, or the
// collider that touched does (a named part of a compound body).
bool CollidedWith(const platform::Collision& collision, const std::string& name);

// The tween axis bit for "x", "y" or "z" (either case); 0, logged with the behaviour's object
// and the field, for anything else.
uint8_t AxisNamed(const platform::Component& self, const std::string& axis, const char* field);
// `value` on the one component that `axis` selects, zero elsewhere.
platform::Vec3 OnAxis(uint8_t axis, float value);

// The object a reference field points at; nullptr, logged with the behaviour's object and the
// field, when it is unset or gone.
platform::GameObject* Need(const platform::Component& self, const platform::Ref<platform::GameObject>& ref,
                           const char* field);

// An active object found by name on the first frame; nullptr, logged, when there is none.
platform::GameObject* FindNamed(const platform::Component& self, const std::string& name);

} // namespace game::setpiece
