// An on-screen stick: dragging the knob moves it up to MovementRange pixels from where it
// started, along the allowed axes, and publishes how far it is pushed in `delta` (−1 … +1 on
// each axis; x is positive when pushed left). Letting go snaps it home. No virtual axis is
// written; the axis names are kept for scene data.
//
// Positions are screen pixels, origin bottom left, the pixels touches arrive in: m_StartPos and
// the knob's position are where the knob's pivot is on screen (z is the transform's world z,
// unused). The knob is moved by shifting its anchored position by the matching amount in its
// parent's interface units, so the stick keeps to the finger under any canvas scaling.
#pragma once

#include "platform/Behaviours.h"
#include "platform/reflect/EnumNames.h"
#include "platform/ui/PointerHandler.h"

#include <string>
#include <vector>

namespace game {

enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

class JoystickMobile : public platform::Behaviour, public platform::IPointerHandler {
public:
    int MovementRange = 100;
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";
    platform::Vec3 m_StartPos;
    bool m_UseX = false;
    bool m_UseY = false;

    // Shared by every stick: the one the player last moved.
    static inline platform::Vec2 delta;

    static void Reflect(platform::Registrar<JoystickMobile>& r);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void OnDrag(const platform::PointerEvent& e) override;
    void OnPointerUp(const platform::PointerEvent& e) override;

    // The knob's pivot on screen.
    platform::Vec2 KnobScreenPosition() const;

private:
    void MoveKnobTo(platform::Vec2 screenPoint);
    void GoHome();

    bool dragged_ = false;
};

} // namespace game

template <> struct platform::EnumNames<game::AxisOption> {
    static const std::vector<std::string>& Get() {
        static const std::vector<std::string> names = {"Both", "OnlyHorizontal", "OnlyVertical"};
        return names;
    }
};
