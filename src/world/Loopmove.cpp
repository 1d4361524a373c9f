#include "world/Loopmove.h"

namespace game {

using namespace platform;

void Loopmove::Reflect(Registrar<Loopmove>& r) {
    r.Field<&Loopmove::waypoints>("waypoints")
        .Field<&Loopmove::waypointRadius>("waypointRadius")
        .Field<&Loopmove::loop>("loop")
        .Field<&Loopmove::speed>("speed")
        .Field<&Loopmove::targetwaypoint>("targetwaypoint");
}

void Loopmove::Start() {
    targetwaypoint = 0;
    SetEnabled(false);
}

} // namespace game
