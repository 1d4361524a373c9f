// The loading screen between level selection and a level: a progress bar with a whole-number
// percentage, and the chosen level's scene requested once when the faster of two progress
// curves passes 90 %. The bar runs on its own slower curve, so it never shows 100 %.
#pragma once

#include "platform/Behaviours.h"
#include "platform/ui/Text.h"

namespace game {

class LoadingScript : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> fillBar; // carries the bar's filled image
    platform::Ref<platform::Text> loadingPercentage;
    platform::Ref<platform::GameObject> truck; // the ship picture; any motion of it is scene data

    static void Reflect(platform::Registrar<LoadingScript>& r);

    void Start() override;

private:
    void loaderFilling(float newValue);
    void truckRunning(float newValue);

    int temp = 0;  // the percentage shown
    int temp1 = 0; // the percentage of the level-switch curve
    bool onlyOnce = false;
    bool warnedNoBar_ = false;
};

} // namespace game
