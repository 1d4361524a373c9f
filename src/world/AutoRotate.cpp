/*
 * Turns the object a little each frame and can restore the local rotation saved at start.
 */
#include "world/AutoRotate.h"

namespace game {

using namespace platform;

void AutoRotate::Reflect(Registrar<AutoRotate>& r) {
    r.Field<&AutoRotate::x_speed>("x_speed")
        .Field<&AutoRotate::y_speed>("y_speed")
        .Field<&AutoRotate::z_speed>("z_speed")
        .Method<&AutoRotate::ResetPosition>("ResetPosition");
}

void AutoRotate::Start() {
    startRotation_ = transform().localRotation();
}

void AutoRotate::Update() {
    const float dt = Time::deltaTime();
    // Scaling by frame time keeps the rate steady: 90 at a 0.02 s frame turns 1.8 degrees.
    transform().Rotate({x_speed * dt, y_speed * dt, z_speed * dt}, Space::Self);
}

void AutoRotate::ResetPosition() {
    transform().SetLocalRotation(startRotation_);
}

} // namespace game
