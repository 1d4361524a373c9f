/*
 * Eases the garage camera towards the view at camIndex in every frame. Start takes the index from
 * the stored ship, and the garage then shifts it through the shared instance as the player
 * browses, so a new target is picked up in the next Update.
 */
#include "frontend/upgradeCameraScript.h"

#include "frontend/UpgradeScript.h"

#include <algorithm>

namespace game {

using namespace platform;

void upgradeCameraScript::Reflect(Registrar<upgradeCameraScript>& r) {
    r.Field<&upgradeCameraScript::camPos>("camPos")
        .Field<&upgradeCameraScript::camIndex>("camIndex")
        .Static<&upgradeCameraScript::instance>("instance");
}

void upgradeCameraScript::Start() {
    instance = this;
    // Clamped as the garage clamps it, so that a bad stored value still shows the ship on screen.
    camIndex = std::clamp(Prefs().GetInt(UpgradeScript::kSelectedShip, 0), 0, UpgradeScript::kLastShip);
}

void upgradeCameraScript::Update() {
    GameObject* view =
        camIndex >= 0 && camIndex < static_cast<int>(camPos.size()) ? camPos[camIndex].get() : nullptr;
    if (!view) {
        if (!warned_) {
            warned_ = true;
            LogError(World::PathOf(gameObject()) + ": upgradeCameraScript.camPos[" +
                     std::to_string(camIndex) + "] is not set; the camera stays where it is");
        }
        return;
    }
    // At 60 frames a second this covers about 8% of the remaining distance per frame; from 0.2
    // seconds upwards the clamp makes it a full jump, never past the target.
    const float t = Mathf::Clamp01(5 * Time::deltaTime());
    Transform& self = transform();
    const Transform& target = view->transform();
    self.SetPosition(Vec3::Lerp(self.position(), target.position(), t));
    self.SetRotation(Quat::Slerp(self.rotation(), target.rotation(), t));
}

} // namespace game
