#include "frontend/CameraMove.h"

#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace game {

using namespace platform;

namespace {

// xSpeed and ySpeed are fiftieths of a degree per pixel, pinchSpeed tenths of a unit per pixel,
// so that scene values stay readable whole numbers.
constexpr float kDragScale = 0.02f;
constexpr float kPinchScale = 0.1f;
// Waits for the scene to finish placing things before the garage's opening view is set.
constexpr double kOpeningViewDelay = 0.3;

} // namespace

void CameraMove::Reflect(Registrar<CameraMove>& r) {
    r.Field<&CameraMove::target>("target")
        .Field<&CameraMove::distance>("distance")
        .Field<&CameraMove::cameraSpeed>("cameraSpeed")
        .Field<&CameraMove::xSpeed>("xSpeed")
        .Field<&CameraMove::ySpeed>("ySpeed")
        .Field<&CameraMove::pinchSpeed>("pinchSpeed")
        .Field<&CameraMove::yMinLimit>("yMinLimit")
        .Field<&CameraMove::yMaxLimit>("yMaxLimit")
        .Field<&CameraMove::minDistance>("minDistance")
        .Field<&CameraMove::maxDistance>("maxDistance")
        .Field<&CameraMove::canDrag>("canDrag")
        .Field<&CameraMove::newXValue>("newXValue")
        .Field<&CameraMove::yOffset>("yOffset")
        .Method<&CameraMove::StartRoutine>("StartRoutine");
}

void CameraMove::Start() {
    StartCoroutine("StartRoutine");
}

Routine CameraMove::StartRoutine() {
    // Carry on from wherever the scene put the camera rather than jumping on the first drag.
    const Vec3 angles = transform().eulerAngles();
    x = angles.y;
    y = angles.x;
    // A physics body on the camera must not tumble it between our placements.
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        body->constraints = body->constraints | RigidbodyConstraints::FreezeRotation;
    }
    co_await WaitForSeconds(kOpeningViewDelay);
    distance = minDistance;
    x = newXValue;
}

void CameraMove::LateUpdate() {
    if (!canDrag || !target || !GetComponent<Camera>()) {
        return;
    }
    Input& input = GetInput();
    Zoom(input);
    Turn(input);
    Pinch(input);
    Place();
}

void CameraMove::Zoom(Input& input) {
    distance += input.GetAxis("Mouse ScrollWheel") * distance;
    // This is also where a pinch that went past a bound is brought back, on the frame after it.
    distance = Mathf::Clamp(distance, minDistance, maxDistance);
}

void CameraMove::Turn(Input& input) {
    if (input.TouchCount() == 1 && input.GetTouch(0).phase == TouchPhase::Moved) {
        touch = input.GetTouch(0);
        x += touch.deltaPosition.x * xSpeed * kDragScale;
        y -= touch.deltaPosition.y * ySpeed * kDragScale;
    }
    // With two fingers the turn follows the pointer, leaving the fingers' spread to the pinch.
    if (input.TouchCount() == 2) {
        x += input.GetAxis("Mouse X") * xSpeed * kDragScale;
        y -= input.GetAxis("Mouse Y") * ySpeed * kDragScale;
    }
}

void CameraMove::Pinch(Input& input) {
    if (input.TouchCount() < 2) {
        return;
    }
    const Touch& a = input.GetTouch(0);
    const Touch& b = input.GetTouch(1);
    if (a.phase != TouchPhase::Moved && b.phase != TouchPhase::Moved) {
        return;
    }
    curDist = Vec2::Distance(a.position, b.position);
    const float moved = Vec2::Distance(a.deltaPosition, b.deltaPosition);
    // lastDist is kept between pinches, so the first move of a new pinch compares against
    // where the previous one ended.
    if (curDist > lastDist) {
        distance += moved * pinchSpeed * kPinchScale;
    } else {
        distance -= moved * pinchSpeed * kPinchScale;
    }
    lastDist = curDist;
}

void CameraMove::Place() {
    if (y < -360) {
        y += 360;
    }
    if (y > 360) {
        y -= 360;
    }
    y = Mathf::Clamp(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    const Quat rotation = Quat::Euler({y, x, 0});
    const Vec3 centre = target->position() + Vec3{0, yOffset, 0};
    const Vec3 wanted = rotation * Vec3{0, 0, -distance} + centre;
    const float follow = Mathf::Clamp01(static_cast<float>(cameraSpeed));
    transform().SetPosition(Vec3::Lerp(transform().position(), wanted, follow));
    transform().SetRotation(rotation);
}

} // namespace game
