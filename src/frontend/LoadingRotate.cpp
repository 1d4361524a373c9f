/*
 * Turns the object about its z axis, scaling by frame time to keep the speed independent of frame
 * rate.
 */
#include "frontend/LoadingRotate.h"

namespace game {

using namespace platform;

void LoadingRotate::Update() {
    transform().Rotate({0, 0, Time::deltaTime() * -100});
}

} // namespace game
