// A waypoint mover for lifts and platforms; it holds still from its first frame until
// something enables it.
#pragma once

#include <vector>

#include "platform/Behaviours.h"

namespace game {

class Loopmove : public platform::Behaviour {
public:
    std::vector<platform::Ref<platform::Transform>> waypoints;
    float waypointRadius = 1;
    bool loop = false;
    float speed = 2;
    int targetwaypoint = 0;

    static void Reflect(platform::Registrar<Loopmove>& r);

    void Start() override;
};

} // namespace game
