// The switch between the garage's buttons and its orbit camera: interface events call
// EnableDrag(true) when the model is on show and EnableDrag(false) when a panel covers it, so
// that touches meant for the panel do not turn the camera. Scenes may leave `cm` unset; it is
// then taken from the object named "Camera-4-Orbit", and without one this behaviour switches
// itself off.
#pragma once

#include "frontend/CameraMove.h"
#include "platform/Behaviours.h"

namespace game {

class DragCamera : public platform::Behaviour {
public:
    static constexpr const char* kOrbitCameraName = "Camera-4-Orbit";

    platform::Ref<CameraMove> cm;

    static void Reflect(platform::Registrar<DragCamera>& r);

    void Start() override;
    void EnableDrag(bool state);

private:
    platform::Routine FindCamera();
};

} // namespace game
