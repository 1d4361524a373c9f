/*
 * Turns a finger's drag into a clamped knob position and a shared steering value. Start records
 * the knob's resting place, which OnDrag measures from and GoHome returns to, so it has to be
 * recorded before the first drag. The value published in delta comes from the clamped knob, not
 * from the finger.
 */
#include "ship/JoystickMobile.h"

#include "platform/ui/ElementSpace.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using platform::Vec2;
using platform::Vec3;

// The finger's offset along one axis, truncated towards zero as whole pixels.
int Offset(float pointer, float start, int range) {
    // Limiting the float first matters because converting one that does not fit an int is
    // undefined. With a range of 100, an offset of 250.7 becomes 101 and then 100, and -3.9
    // becomes -3.
    const float d = pointer - start;
    if (!std::isfinite(d)) {
        return 0;
    }
    const float bound = static_cast<float>(range) + 1;
    return platform::Mathf::Clamp(static_cast<int>(std::clamp(d, -bound, bound)), -range, range);
}

} // namespace

void JoystickMobile::Reflect(platform::Registrar<JoystickMobile>& r) {
    r.Field<&JoystickMobile::MovementRange>("MovementRange")
        .Field<&JoystickMobile::axesToUse>("axesToUse")
        .Field<&JoystickMobile::horizontalAxisName>("horizontalAxisName")
        .Field<&JoystickMobile::verticalAxisName>("verticalAxisName")
        .Field<&JoystickMobile::m_StartPos>("m_StartPos")
        .Field<&JoystickMobile::m_UseX>("m_UseX")
        .Field<&JoystickMobile::m_UseY>("m_UseY")
        .Static<&JoystickMobile::delta>("delta");
}

// Replaces whatever MovementRange the scene data set: a screen 1080 pixels wide gives 135.
void JoystickMobile::OnEnable() {
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    // An eighth of the width keeps the throw a thumb's reach on any phone.
    MovementRange = platform::GetInput().ScreenWidth() / 8;
}

void JoystickMobile::Start() {
    const Vec2 knob = KnobScreenPosition();
    m_StartPos = {knob.x, knob.y, transform().position().z};
}

void JoystickMobile::OnDisable() {
    // Switched off mid-drag, the stick must not leave the boat turning.
    if (dragged_) {
        GoHome();
    }
}

Vec2 JoystickMobile::KnobScreenPosition() const {
    return platform::ComputeElementSpace(transform()).toScreen.origin;
}

void JoystickMobile::MoveKnobTo(Vec2 screenPoint) {
    platform::Transform& t = transform();
    const platform::ElementSpace parent = t.parent() ? platform::ComputeElementSpace(*t.parent())
                                                     : platform::ScreenElementSpace(platform::UiScreenSize());
    // A parent that cannot be inverted, such as one scaled to zero, has no matching local
    // position, so the knob stays put.
    if (!parent.toScreen.Invertible()) {
        return;
    }
    const Vec2 shift =
        parent.toScreen.InverseApply(screenPoint) - parent.toScreen.InverseApply(KnobScreenPosition());
    const Vec3 local = t.localPosition();
    t.SetLocalPosition({local.x + shift.x, local.y + shift.y, local.z});
}

void JoystickMobile::OnDrag(const platform::PointerEvent& e) {
    const int range = std::max(0, MovementRange);
    const int dx = m_UseX ? Offset(e.position.x, m_StartPos.x, range) : 0;
    const int dy = m_UseY ? Offset(e.position.y, m_StartPos.y, range) : 0;
    const Vec2 knob{m_StartPos.x + static_cast<float>(dx), m_StartPos.y + static_cast<float>(dy)};
    MoveKnobTo(knob);
    dragged_ = true;
    // Avoids dividing by zero; the knob is already back at its start.
    if (range == 0) {
        delta = {};
        return;
    }
    const float r = static_cast<float>(range);
    // With a range of 100, a knob 50 pixels to the right gives x = -0.5. Each axis is limited
    // separately, so a diagonal push can reach full deflection on both.
    delta = {(m_StartPos.x - knob.x) / r, (knob.y - m_StartPos.y) / r};
}

void JoystickMobile::OnPointerUp(const platform::PointerEvent& e) {
    GoHome();
}

void JoystickMobile::GoHome() {
    MoveKnobTo({m_StartPos.x, m_StartPos.y});
    delta = {};
    dragged_ = false;
}

} // namespace game
