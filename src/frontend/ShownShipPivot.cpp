/*
 * Copies the shown ship's model position each frame in LateUpdate, after the frame's Update calls;
 * without a garage or model the pivot stays put.
 */
#include "frontend/ShownShipPivot.h"

#include "frontend/UpgradeScript.h"

namespace game {

using namespace platform;

void ShownShipPivot::LateUpdate() {
    const UpgradeScript* garage = UpgradeScript::instance.get();
    if (!garage || garage->truckIndex < 0 ||
        garage->truckIndex >= static_cast<int>(garage->truckModel.size())) {
        return;
    }
    if (const GameObject* model = garage->truckModel[garage->truckIndex].get()) {
        transform().SetPosition(model->transform().position());
    }
}

} // namespace game
