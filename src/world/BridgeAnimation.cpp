#include "world/BridgeAnimation.h"

namespace game {

using namespace platform;

void BridgeAnimation::Reflect(Registrar<BridgeAnimation>& r) {
    r.Method<&BridgeAnimation::StartAnimation>("StartAnimation").Static<&BridgeAnimation::is_animating>("is_animating");
}

} // namespace game
