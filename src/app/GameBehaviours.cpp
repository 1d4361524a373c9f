/*
 * Gathers the registration of components and behaviours behind one call, which runs each module's
 * own register function in a fixed sequence. The platform's groups come first, then the game's.
 */
#include "app/App.h"
#include "ads/AdBehaviours.h"
#include "cameras/CameraBehaviours.h"
#include "core/CoreBehaviours.h"
#include "frontend/FrontendBehaviours.h"
#include "level_ui/LevelUiBehaviours.h"
#include "platform/audio/AudioComponents.h"
#include "platform/anim/AnimComponents.h"
#include "platform/motion/MotionComponents.h"
#include "platform/physics/PhysicsRegistration.h"
#include "platform/water/WaterRegistration.h"
#include "ship/ControlBehaviours.h"
#include "ship/ShipBehaviours.h"
#include "world/WorldBehaviours.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UiComponents.h"

namespace app {

void RegisterGameBehaviours() {
    // These seven belong to the platform layer and bring in nothing from the game namespace.
    platform::RegisterRenderComponents();
    platform::RegisterAudioComponents();
    platform::RegisterUiComponents();
    platform::RegisterAnimComponents();
    platform::RegisterPhysicsComponents();
    platform::RegisterWaterComponents();
    platform::RegisterMotionComponents();
    // The game's own groups follow once the platform's calls have returned; a new group needs its
    // header included above and a call in this list.
    game::RegisterCoreBehaviours();
    game::RegisterShipBehaviours();
    game::RegisterControlBehaviours();
    game::RegisterCameraBehaviours();
    game::RegisterLevelUiBehaviours();
    game::RegisterWorldBehaviours();
    game::RegisterFrontendBehaviours();
    game::RegisterAdBehaviours();
}

} // namespace app
