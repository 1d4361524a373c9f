#include "cameras/Orbit.h"

#include "level_ui/IngameUiManager.h"

namespace game {

using namespace platform;

namespace {
// The side views look at the ship from 35 degrees off its "SidePos" anchor.
constexpr float kSideYawOffset = -35;

Transform* FindAnchor(const char* name, const Component& camera) {
    GameObject* anchor = GameObject::Find(name);
    if (!anchor) {
        LogError("Orbit on " + camera.gameObject().name() + ": no active object named \"" + name +
                 "\", so the camera stays where the scene put it");
        return nullptr;
    }
    return &anchor->transform();
}
} // namespace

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
    Transform* follow = FindAnchor("CamPos", *this);
    Transform* side = FindAnchor("SidePos", *this);
    startPos = follow;
    sidePos = side;
    // The camera's feel is fixed for every level, whatever a scene holds.
    height = 3.5f;
    distance = 10;
    damp_height = 10;
    damp_rotation = 3;
    // Without both anchors there is nothing sensible to follow in every view.
    if (follow && side) {
        player = follow;
    }
}

void Orbit::LateUpdate() {
    if (!player) {
        return;
    }
    if (IngameUiManager* hud = IngameUiManager::instance.get()) {
        const int view = hud->camCount;
        if (view == 0 || view == 3) {
            player = startPos;
            rot_offset.y = 0;
        } else if (view == 1 || view == 2) {
            player = sidePos;
            rot_offset.y = kSideYawOffset;
        }
    }
    // A destroyed anchor halts the camera until the view picks one that still exists.
    Transform* anchor = player.get();
    if (!anchor) {
        return;
    }

    const float dt = Time::deltaTime();
    const Vec3 target = anchor->position();
    const float wantedYaw = anchor->eulerAngles().y - rot_offset.y;
    transformEulerAngles = transform().eulerAngles();
    const float yaw = transformEulerAngles.y +
                      ShortestTurn(transformEulerAngles.y, wantedYaw) * Mathf::Clamp01(damp_rotation * dt);
    const float oldHeight = transform().position().y;

    Vec3 position = target + Quat::Euler(0, yaw, 0) * Vec3{0, 0, -distance};
    position.y = oldHeight + (target.y + height - oldHeight) * Mathf::Clamp01(damp_height * dt);
    transform().SetPosition(position);
    transform().LookAt(target, Vec3::Up());
}

float Orbit::ShortestTurn(float from, float to) {
    return Mathf::DeltaAngle(from, to);
}

} // namespace game
