// Rain running down a screen-space view (the cabin's windows): thin streaks that fall across
// the element's rectangle in game time, slanted by the wind, and start again at the top. The
// element should stretch over its canvas; the streaks are made as its children when it wakes.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Behaviours.h"
#include "platform/ui/Image.h"

namespace game {

class ScreenRain : public platform::Behaviour {
public:
    int streakCount = 70;
    float fallSpeed = 1.6f;    // rectangle heights per second
    float streakLength = 90;   // interface units
    float streakWidth = 3;
    float slantDegrees = 10;   // the wind blows the streaks towards +x as they fall
    platform::Color color{0.8f, 0.86f, 0.95f, 0.35f};
    int seed = 7;

    static void Reflect(platform::Registrar<ScreenRain>& r);

    int streaks() const { return static_cast<int>(streaks_.size()); }

    void Awake() override;
    void Update() override;

private:
    struct Streak {
        platform::Ref<platform::GameObject> object;
        float u, v, speed; // place as fractions of the rectangle; speed factor
    };
    float Random();

    std::vector<Streak> streaks_;
    uint32_t rng_ = 1;
};

} // namespace game
