#include "frontend/DragCamera.h"

namespace game {

using namespace platform;

void DragCamera::Reflect(Registrar<DragCamera>& r) {
    r.Field<&DragCamera::cm>("cm")
        .Method<&DragCamera::EnableDrag>("EnableDrag")
        .Method<&DragCamera::FindCamera>("FindCamera");
}

void DragCamera::Start() {
    StartCoroutine("FindCamera");
}

Routine DragCamera::FindCamera() {
    // Objects woken in the same frame as this one (the camera among them) are all in place by
    // the end of it.
    co_await EndOfFrame();
    if (cm) {
        co_return;
    }
    if (GameObject* camera = GameObject::Find(kOrbitCameraName)) {
        cm = camera->GetComponent<CameraMove>();
    }
    if (!cm) {
        LogWarning(World::PathOf(gameObject()) + ": DragCamera finds no CameraMove on an object named \"" +
                   kOrbitCameraName + "\"; the buttons cannot turn the garage camera on");
        SetEnabled(false);
    }
}

void DragCamera::EnableDrag(bool state) {
    if (CameraMove* camera = cm.get()) {
        camera->canDrag = state;
    }
}

} // namespace game
