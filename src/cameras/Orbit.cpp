#include "cameras/Orbit.h"

namespace game {

using namespace platform;

void Orbit::Reflect(Registrar<Orbit>& r) {
    r.Field<&Orbit::player>("player")
        .Field<&Orbit::startPos>("startPos")
        .Field<&Orbit::sidePos>("sidePos")
        .Field<&Orbit::height>("height")
        .Field<&Orbit::distance>("distance")
        .Field<&Orbit::damp_height>("damp_height")
        .Field<&Orbit::damp_rotation>("damp_rotation")
        .Field<&Orbit::rot_offset>("rot_offset")
        .Field<&Orbit::transformEulerAngles>("transformEulerAngles");
}

void Orbit::Start() {
}

void Orbit::LateUpdate() {
}

float Orbit::ShortestTurn(float from, float to) { return 0; }

} // namespace game
