// Brings a hidden obstacle back every 3 s (the first time at once); whatever hides it again
// (a hit, an animation, a button in the scene data calling "Deactive") sets the rhythm.
#pragma once

#include "platform/Behaviours.h"

namespace game {

class flashobstacle : public platform::Behaviour {
public:
    static constexpr float kRepeatSeconds = 3;

    platform::Ref<platform::GameObject> child;

    static void Reflect(platform::Registrar<flashobstacle>& r);

    void Start() override;
    void Active();
    void Deactive();
};

} // namespace game
