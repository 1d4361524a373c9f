/*
 * Turns the object each frame by its three rates times the frame's duration, so the spin keeps its
 * speed at any frame rate.
 */
#include "world/StarRotation.h"

namespace game {

using namespace platform;

void StarRotation::Reflect(Registrar<StarRotation>& r) {
    r.Field<&StarRotation::x_rot>("x_rot").Field<&StarRotation::y_rot>("y_rot").Field<&StarRotation::z_rot>(
        "z_rot");
}

void StarRotation::Update() {
    const float dt = Time::deltaTime();
    transform().Rotate({x_rot * dt, y_rot * dt, z_rot * dt}, Space::Self);
}

} // namespace game
