/*
 * Filters entering colliders by object name, then looks the rival up afresh at each accepted
 * entry, so a rival created later can still be found. A failed lookup is logged once per trigger.
 */
#include "ship/AiTrigger.h"

#include "platform/physics/Collider.h"
#include "ship/BoatController.h"

namespace game {

using namespace platform;

void AiTrigger::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name().find("Player") == std::string::npos) {
        return;
    }
    GameObject* rival = GameObject::Find("AIShip");
    BoatController* controller = rival ? rival->GetComponent<BoatController>() : nullptr;
    if (!controller) {
        if (!warnedNoRival_) {
            warnedNoRival_ = true;
            LogWarning("AiTrigger on " + gameObject().name() + ": no AIShip with a BoatController to wake");
        }
        return;
    }
    controller->SetEnabled(true);
}

} // namespace game
