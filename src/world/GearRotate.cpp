/*
 * Turns its object each frame by rate times frame time: -2 degrees over 0.1 s.
 */
#include "world/GearRotate.h"

namespace game {

using namespace platform;

void GearRotate::Reflect(Registrar<GearRotate>&) {}

void GearRotate::Update() {
    transform().Rotate({0, 0, kDegreesPerSecond * Time::deltaTime()}, Space::Self);
}

} // namespace game
