// The sea's volume around the ships: its collider is made a trigger, so that hulls pass into
// it rather than rest on it. The wave and drag numbers are carried as scene data; nothing here
// reads them.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class WaterSurface : public platform::Behaviour {
public:
    float waveFreq1 = 0;
    float waveXMotion1 = 0.08f;
    float waveYMotion1 = 0.015f;
    float waveFreq2 = 1.3f;
    float waveXMotion2 = 0.025f;
    float waveYMotion2 = 0.1f;
    float waveFreq3 = 0.3f;
    float waveXMotion3 = 0.125f;
    float waveYMotion3 = 0.03f;
    int waterDragFactor = 8;

    static void Reflect(platform::Registrar<WaterSurface>& r);

    void Start() override;
};

} // namespace game
