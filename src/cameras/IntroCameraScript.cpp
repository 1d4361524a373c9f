/*
 * Ends the intro shot in two steps: showEyesBlink starts the HUD's blink and the switchCam
 * coroutine, which waits and then swaps cameras or switches off its own object.
 */
#include "cameras/IntroCameraScript.h"

#include "level_ui/IngameUiManager.h"

namespace game {

using namespace platform;

void IntroCameraScript::Reflect(Registrar<IntroCameraScript>& r) {
    r.Field<&IntroCameraScript::camObj>("camObj")
        .Method<&IntroCameraScript::showEyesBlink>("showEyesBlink")
        .Method<&IntroCameraScript::switchCam>("switchCam");
}

void IntroCameraScript::showEyesBlink() {
    if (IngameUiManager* hud = IngameUiManager::instance.get()) {
        hud->screenEyesBlinkEffect();
    } else {
        LogWarning("IntroCameraScript on " + gameObject().name() + ": no HUD manager to blink the screen");
    }
    // Started by the name given in Reflect, so the two strings must match. It runs without a HUD
    // too, so the view still changes over.
    StartCoroutine("switchCam");
}

Routine IntroCameraScript::switchCam() {
    co_await WaitForSeconds(kBlackAfterSeconds);
    if (gameObject().name() != "IntroCam") {
        gameObject().SetActive(false);
        co_return;
    }
    // The length is checked before indexing, and if either entry is missing neither camera is
    // touched.
    GameObject* intro = camObj.size() > 0 ? camObj[0].get() : nullptr;
    GameObject* playing = camObj.size() > 1 ? camObj[1].get() : nullptr;
    if (!intro || !playing) {
        LogError("IntroCameraScript on IntroCam: camObj needs the intro camera (0) and the playing camera (1)");
        co_return;
    }
    // The playing camera first: the intro may be this very object, and its routine ends with it.
    playing->SetActive(true);
    intro->SetActive(false);
}

} // namespace game
