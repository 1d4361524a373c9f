// A steering wheel the player turns with a finger: the finger's turn about the wheel's
// on-screen centre turns the wheel, up to ± maximumSteeringAngle degrees, and the wheel springs
// back to 0 at wheelReleasedSpeed degrees per second once let go. Positive angles are clockwise
// (steer to starboard). It draws by turning its own object (an Image on it shows the wheel), so
// the picture's local z rotation is −angle.
//
// The finger's angle about the centre is measured clockwise from the screen's up (−180 … 180),
// and each move turns the wheel by the change of that angle, taken the short way round, so a
// thumb that crosses the top or the bottom between two frames keeps turning the same way.
// Within deadZone pixels of the centre the angle jumps wildly for tiny moves, so those moves
// only update the reference angle. Only the finger that pressed the wheel turns it.
//
// Keys "right"/"d" and "left"/"a" turn it at wheelReleasedSpeed while no finger holds it, so
// the desktop answers the keyboard too; letting go of the keys lets it spring back.
#pragma once

#include "platform/math/Vec2.h"
#include "platform/reflect/Registrar.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class SteeringWheel : public Component, public IPointerHandler {
public:
    float maximumSteeringAngle = 200;
    float wheelReleasedSpeed = 200;
    float deadZone = 20;

    static void Reflect(Registrar<SteeringWheel>& r);

    // The most recently enabled wheel; nullptr once it is disabled or removed.
    static SteeringWheel* Current();

    float Angle() const { return angle_; }
    // angle / maximumSteeringAngle: −1 … +1, positive to starboard.
    float Value() const;
    // Held by a finger (keys do not count).
    bool IsHeld() const { return held_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

private:
    Vec2 ScreenCentre() const;
    float PointerAngle(Vec2 screenPoint) const;
    void Follow(Vec2 screenPoint);
    float Limit() const;
    void Show();

    float angle_ = 0;
    float previousPointerAngle_ = 0;
    bool held_ = false;
    int finger_ = 0;
};

} // namespace platform
