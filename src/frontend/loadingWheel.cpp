/*
 * Scales the turn by frame time, keeping its speed steady.
 */
#include "frontend/loadingWheel.h"

namespace game {

using namespace platform;

void loadingWheel::Update() {
    transform().Rotate({0, 0, Time::deltaTime() * -300});
}

} // namespace game
