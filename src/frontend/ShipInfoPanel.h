// One ship's information panel in the garage: its name, a line about it, and four bars (speed,
// acceleration, handling, hull), each placed between the slowest and the best of the fleet, so
// the bars compare the ships rather than show raw numbers. Speed, acceleration and handling
// come from the measured figures, the hull from the mass the ship's template gives its body.
#pragma once

#include "platform/Behaviours.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace game {

class ShipInfoPanel : public platform::Behaviour {
public:
    int ship = 0; // index 0 … 8
    platform::Ref<platform::Text> nameText;
    platform::Ref<platform::Text> lineText;
    platform::Ref<platform::Image> speedBar, accelerationBar, handlingBar, hullBar; // filled images

    static void Reflect(platform::Registrar<ShipInfoPanel>& r);

    void Start() override;

    // Where `value` lies between the fleet's worst and best, as a bar's fill: never empty, so
    // the weakest ship still shows a sliver.
    static float Fill(float value, float worst, float best);
};

} // namespace game
