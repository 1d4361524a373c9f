#include "world/FPSDisplay.h"

#include "platform/ui/DebugLabel.h"

#include <cmath>
#include <cstdio>

namespace game {

using namespace platform;

void FPSDisplay::Reflect(Registrar<FPSDisplay>& r) {
    r.Field<&FPSDisplay::deltaTime>("deltaTime");
}

void FPSDisplay::Update() {
    deltaTime += (Time::unscaledDeltaTime() - deltaTime) * kSmoothing;
}

std::string FPSDisplay::Text(float seconds) {
    // Before the first measured frame there is no rate to show, and 1 / 0 must not print "inf".
    const double fps = seconds > 0 ? std::round(1.0 / seconds) : 0;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", seconds * 1000.0, fps);
    return text;
}

void FPSDisplay::LateUpdate() {
    const Input& input = GetInput();
    const int w = input.ScreenWidth();
    const int h = input.ScreenHeight();
    const int height = h * 2 / 100;
    // Label rectangles count from the bottom of the screen: this one hugs the top edge.
    DebugLabel::Draw(
        Rect{0, static_cast<float>(h - height), static_cast<float>(w), static_cast<float>(height)},
        Text(deltaTime), Color{1, 0, 0, 1}, static_cast<float>(h * 2 / 50));
}

} // namespace game
