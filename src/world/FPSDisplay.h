// A frame-time read-out in the top left corner: "16.7 ms (60 fps)" in red, smoothed over
// about ten frames. It measures real time, so a paused game (time scale 0) still shows how
// fast frames are drawn. Developer scenes place it; the game adds one for `--show-fps`.
#pragma once

#include "platform/Behaviours.h"

#include <string>

namespace game {

class FPSDisplay : public platform::Behaviour {
public:
    static constexpr float kSmoothing = 0.1f;

    float deltaTime = 0; // smoothed real frame time, seconds

    static void Reflect(platform::Registrar<FPSDisplay>& r);

    void Update() override;
    void LateUpdate() override;

    // The read-out for a smoothed frame time, e.g. "16.7 ms (60 fps)".
    static std::string Text(float seconds);
};

} // namespace game
