/*
 * Turns pointer events and held keys into one steering angle, shown as the object's z rotation. A
 * press stores a reference angle, and each drag or release by the same finger adds the change
 * since then through Follow. While no finger holds the wheel, Update turns it by keys or moves it
 * back to zero. Both paths end in Show, so the picture follows angle_.
 */
#include "platform/ui/SteeringWheel.h"

#include "platform/engine/Services.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/ElementSpace.h"

#include <cmath>

namespace platform {
namespace {

Ref<SteeringWheel>& CurrentWheel() {
    static Ref<SteeringWheel> wheel;
    return wheel;
}

// NaN, infinite and negative settings become 0, so Limit never hands Clamp a reversed range and a
// step never runs backwards.
float NonNegative(float v) {
    return std::isfinite(v) && v > 0 ? v : 0.0f;
}

} // namespace

void SteeringWheel::Reflect(Registrar<SteeringWheel>& r) {
    r.Field<&SteeringWheel::maximumSteeringAngle>("maximumSteeringAngle")
        .Field<&SteeringWheel::wheelReleasedSpeed>("wheelReleasedSpeed")
        .Field<&SteeringWheel::deadZone>("deadZone");
}

SteeringWheel* SteeringWheel::Current() {
    return CurrentWheel().get();
}

// A limit of 0 reads as 0 instead of dividing by it; at a limit of 200, an angle of −50 reads as
// −0.25.
float SteeringWheel::Value() const {
    const float limit = Limit();
    return limit > 0 ? angle_ / limit : 0.0f;
}

float SteeringWheel::Limit() const {
    return NonNegative(maximumSteeringAngle);
}

void SteeringWheel::OnEnable() {
    CurrentWheel() = this;
}

void SteeringWheel::OnDisable() {
    // A finger held through a disable would otherwise keep the wheel from ever springing back.
    held_ = false;
    // A wheel enabled later may have taken the slot, so only the current holder clears it.
    if (CurrentWheel().get() == this) {
        CurrentWheel() = nullptr;
    }
}

void SteeringWheel::Update() {
    if (!held_) {
        const Input& input = GetInput();
        // Opposite keys held together cancel to 0, which lets the wheel spring back.
        const int turn = (input.GetKey("right") || input.GetKey("d") ? 1 : 0) -
                         (input.GetKey("left") || input.GetKey("a") ? 1 : 0);
        const float step = NonNegative(wheelReleasedSpeed) * Time::deltaTime();
        if (turn != 0) {
            angle_ = Mathf::Clamp(angle_ + turn * step, -Limit(), Limit());
        } else if (angle_ != 0) {
            // MoveTowards stops at 0: with a step of 4, an angle of 3 lands on 0, not −1.
            angle_ = Mathf::MoveTowards(angle_, 0, step);
        }
    }
    Show();
}

Vec2 SteeringWheel::ScreenCentre() const {
    ElementSpace space = ComputeElementSpace(transform());
    return space.toScreen.Apply(space.local.center());
}

float SteeringWheel::PointerAngle(Vec2 screenPoint) const {
    const Vec2 v = screenPoint - ScreenCentre();
    if (!(v.Magnitude() > 0)) {
        return 0;
    }
    // x goes first, so straight up is 0 and (1, 0) is 90.
    return std::atan2(v.x, v.y) * Mathf::Rad2Deg;
}

void SteeringWheel::Follow(Vec2 screenPoint) {
    const float pointerAngle = PointerAngle(screenPoint);
    if (Vec2::Distance(screenPoint, ScreenCentre()) > deadZone) {
        // From 170 to −170 this adds +20, not −340.
        angle_ += Mathf::DeltaAngle(previousPointerAngle_, pointerAngle);
    }
    // Turn beyond the limit is dropped, so turning back takes effect at once.
    angle_ = Mathf::Clamp(angle_, -Limit(), Limit());
    // Stored inside the dead zone too; otherwise the first move out of it would add the whole
    // jump.
    previousPointerAngle_ = pointerAngle;
    Show();
}

void SteeringWheel::OnPointerDown(const PointerEvent& e) {
    if (held_) {
        return;
    }
    held_ = true;
    finger_ = e.fingerId;
    previousPointerAngle_ = PointerAngle(e.position);
}

void SteeringWheel::OnDrag(const PointerEvent& e) {
    if (held_ && e.fingerId == finger_) {
        Follow(e.position);
    }
}

void SteeringWheel::OnPointerUp(const PointerEvent& e) {
    if (held_ && e.fingerId == finger_) {
        Follow(e.position);
        held_ = false;
    }
}

void SteeringWheel::Show() {
    Transform& t = transform();
    const Vec3 euler = t.localEulerAngles();
    t.SetLocalEulerAngles({euler.x, euler.y, -angle_});
}

} // namespace platform
