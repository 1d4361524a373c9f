#include "cameras/Orbit.h"

#include "level_ui/IngameUiManager.h"

#include <algorithm>
#include <cmath>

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
        .Field<&Orbit::transformEulerAngles>("transformEulerAngles")
        .Field<&Orbit::shakeMetres>("shakeMetres")
        .Field<&Orbit::shakeDecay>("shakeDecay")
        .Method<&Orbit::AddShake>("AddShake")
        .Static<&Orbit::instance>("instance");
}

void Orbit::Shake(float strength) {
    if (Orbit* camera = instance.get()) {
        camera->AddShake(strength);
    }
}

void Orbit::AddShake(float strength) {
    if (!(strength > 0)) {
        return;
    }
    shake_ = std::min(1.0f, shake_ + strength);
}

// Sums of unrelated sines read as a rough jolt rather than a wobble, and cost nothing.
Vec3 Orbit::ShakeOffset() {
    const float dt = Time::deltaTime();
    shake_ = std::max(0.0f, shake_ - shakeDecay * dt);
    if (shake_ <= 0) {
        return {};
    }
    shakeClock_ += dt;
    const float t = shakeClock_;
    const float amount = shakeMetres * shake_ * shake_;
    return Vec3{std::sin(t * 37.0f) + 0.5f * std::sin(t * 71.0f + 1.3f),
                std::sin(t * 43.0f + 2.1f) + 0.5f * std::sin(t * 89.0f),
                0.6f * std::sin(t * 29.0f + 0.7f)} *
           (amount / 1.5f);
}

void Orbit::Start() {
    instance = this;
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
    // The height eases from where the camera would be without last frame's shake.
    const float oldHeight = transform().position().y - offset_.y;

    Vec3 position = target + Quat::Euler(0, yaw, 0) * Vec3{0, 0, -distance};
    position.y = oldHeight + (target.y + height - oldHeight) * Mathf::Clamp01(damp_height * dt);
    transform().SetPosition(position);
    transform().LookAt(target, Vec3::Up());
    // Moved after aiming, so the whole picture jolts instead of the camera swinging round the ship.
    offset_ = transform().rotation() * ShakeOffset();
    transform().SetPosition(position + offset_);
}

float Orbit::ShortestTurn(float from, float to) {
    return Mathf::DeltaAngle(from, to);
}

} // namespace game
