#include "app/App.h"
#include "core/CoreBehaviours.h"
#include "platform/audio/AudioComponents.h"
#include "platform/render/RenderComponents.h"

namespace app {

void RegisterGameBehaviours() {
    platform::RegisterRenderComponents();
    platform::RegisterAudioComponents();
    game::RegisterCoreBehaviours();
}

} // namespace app
