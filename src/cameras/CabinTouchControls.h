// The cabin view's lever, stop and horn, handled from raw touches with their own hit tests
// so that several fingers work at once: one finger holds the lever while another presses
// stop or the horn. The canvas is taken to fill the screen.
#pragma once

#include <vector>

#include "platform/Behaviours.h"
#include "platform/input/Touch.h"
#include "platform/ui/Button.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace game {

class CabinTouchControls : public platform::Behaviour {
public:
    platform::Ref<platform::Button> stopBtn;
    platform::Ref<platform::Button> hornBtn;
    platform::Ref<platform::Scrollbar> throttle;
    platform::Ref<platform::RectTransform> root;
    int throttleFinger = -1;
    std::vector<platform::Vec3> corners = std::vector<platform::Vec3>(4);

    static void Reflect(platform::Registrar<CabinTouchControls>& r);

    void Init(platform::Button* stop, platform::Button* horn, platform::Scrollbar* lever);
    void Update() override;
    void OnDisable() override;
    void Release();

private:
    void HandleTouch(const platform::Touch& touch);
    // A widget's rectangle as fractions of the canvas (0 … 1 from the bottom left).
    platform::Rect NormalisedRect(const platform::Transform& widget);
    bool Hits(const platform::Component* widget, platform::Vec2 screenPoint, float margin);
    void Press(platform::Button& button);
    void SetLeverFrom(platform::Vec2 screenPoint);
};

} // namespace game
