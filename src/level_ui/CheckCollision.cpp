/*
 * Splits the reveal of the HUD between the trigger hook, which shows the throttle group from a
 * stored reference, and a delayed call that reads the rest from the tutorial overlay at the moment
 * it runs. Start and each entry of the boat refresh the stored reference while the overlay is
 * there, so the first stage works without it, while the second then does nothing.
 */
#include "level_ui/CheckCollision.h"

#include "cameras/CamSwitchManager.h"
#include "core/SoundManager.h"
#include "level_ui/HelpManager.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"

namespace game {

using namespace platform;

namespace {

void Show(const Ref<GameObject>& object) {
    if (GameObject* o = object.get()) {
        o->SetActive(true);
    }
}

} // namespace

void CheckCollision::Reflect(Registrar<CheckCollision>& r) {
    // Invoke names the method by this string, so the two spellings have to match.
    r.Method<&CheckCollision::displayUI>("displayUI");
}

void CheckCollision::Start() {
    if (HelpManager* help = HelpManager::instance.get()) {
        throttle_ = help->Throttle;
    }
}

void CheckCollision::OnTriggerEnter(Collider& other) {
    if (other.gameObject().name() != "SpeedBoat") {
        return;
    }
    // A missing overlay leaves the earlier reference in place instead of clearing it.
    if (HelpManager* help = HelpManager::instance.get()) {
        throttle_ = help->Throttle;
    }
    if (GameObject* throttle = throttle_.get()) {
        throttle->SetActive(true);
    }
    Invoke("displayUI", 2);
}

void CheckCollision::displayUI() {
    HelpManager* help = HelpManager::instance.get();
    if (!help) {
        return;
    }
    if (Image* dim = help->faded.get()) {
        dim->SetEnabled(true);
    }
    Show(help->starBlankTray);
    Show(help->Camera);
    if (CamSwitchManager* views = CamSwitchManager::instance.get(); views && views->RadarCam) {
        views->RadarCam->gameObject().SetActive(true);
    }
    Show(help->PauseBtn);
    if (GameObject* horn = help->Horn.get()) {
        if (auto* face = horn->GetComponent<Image>()) {
            face->SetEnabled(true);
        }
    }
    Show(help->PauseHelp);
    Show(help->DamageHelp);
    SoundManager::Play(SoundManager::Sounds::Notification);
}

} // namespace game
