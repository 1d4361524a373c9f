/*
 * Drives the loading screen with two tweens started together: one requests the level's scene, the
 * other moves the bar and its label. The bar shows elapsed time, not real loading progress.
 */
#include "frontend/LoadingScript.h"

#include "core/GameManager.h"
#include "frontend/LevelSelectionScript.h"
#include "platform/ui/Image.h"

namespace game {

using namespace platform;

namespace {

constexpr float kSwitchCurveSeconds = 7;
constexpr float kBarCurveSeconds = 8;
constexpr int kSwitchAbovePercent = 90;

} // namespace

void LoadingScript::Reflect(Registrar<LoadingScript>& r) {
    r.Field<&LoadingScript::fillBar>("fillBar")
        .Field<&LoadingScript::loadingPercentage>("loadingPercentage")
        .Field<&LoadingScript::truck>("truck")
        .Method<&LoadingScript::loaderFilling>("loaderFilling")
        .Method<&LoadingScript::truckRunning>("truckRunning");
}

void LoadingScript::Start() {
    Tween::Value(gameObject(), 0, 1, kSwitchCurveSeconds).setEase("easeOutQuad").setOnUpdate("truckRunning");
    Tween::Value(gameObject(), 0, 1, kBarCurveSeconds).setEase("easeOutQuad").setOnUpdate("loaderFilling");
}

// The value is cut to a whole percentage, so 0.905 gives 90 and waits, while 0.915 gives 91 and
// switches. On this easing 91 % comes about 4.9 seconds into the 7, when the bar's slower curve is
// near 84 %. The tween goes on calling after that, and onlyOnce stops a second request.
void LoadingScript::truckRunning(float newValue) {
    temp1 = static_cast<int>(newValue * 100);
    if (temp1 > kSwitchAbovePercent && !onlyOnce) {
        onlyOnce = true;
        GameManager::ChangeScene("Level" + std::to_string(LevelSelectionScript::levelIndexNo));
    }
}

void LoadingScript::loaderFilling(float newValue) {
    Image* bar = fillBar ? fillBar->GetComponent<Image>() : nullptr;
    if (bar) {
        bar->fillAmount = newValue;
    } else if (!warnedNoBar_) {
        // This runs on every tween update, so the flag keeps a missing Image from logging each
        // time.
        warnedNoBar_ = true;
        LogError(World::PathOf(gameObject()) + ": LoadingScript.fillBar has no Image; the bar does not fill");
    }
    temp = static_cast<int>(newValue * 100);
    if (Text* label = loadingPercentage.get()) {
        label->text = std::to_string(temp) + "%";
    }
}

} // namespace game
